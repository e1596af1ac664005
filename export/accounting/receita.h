// The revenue family: conversion of the entity's revenue codes into the court's codes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "export/engine/export_run.h"

namespace aplicmt::accounting {

// The conversion of revenue codes for one exporter: the court-chart accounts it checks
// against are read on first use and kept for the exporter's rows.
class ReceitaTCE {
  public:
    explicit ReceitaTCE(engine::ExportRun& run) : run_(run) {}

    // TDM.DEVOLVE_CODRE: the entity code (1112.02.00.00) becomes the court code
    // (1.1.1.2.02.00.00) when the court's chart holds its revenue account (41112020000);
    // deduction codes 951... and 95... map to the accounts 4972... and 497.... Not found,
    // the code becomes its own digits in the court's dotted form and the result is false.
    bool DEVOLVE_CODRE(std::string& codre);

    // The court code of an entity revenue code, logged as an error of the current file
    // when it cannot be converted or is not in the court's table ESPECIFICACAO_RECEITA.
    std::string ProcuraReceitaManual(std::string_view codre);

  private:
    engine::ExportRun& run_;
    std::optional<std::unordered_set<std::string>> contas_;  // CONPLA_TCE.BALCO LIKE '4%'
};

}  // namespace aplicmt::accounting
