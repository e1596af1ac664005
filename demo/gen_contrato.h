// The demo's contracts as the contract files see them: contracts signed before 2014 and still
// valid (with apostilles and budget lines), the May events on the demo's date 15/05/2014
// (contracts signed, one from the homologated pregão and one carrying out a covenant, an
// amendment launched in March and inscribed that day, an apostille, an annulment and a
// stoppage, publications, supplier certificates, a follow-up report), routine contracts that
// grow with the scale, and the health fund's contract whose faults make the checks speak.
#pragma once

#include <filesystem>

#include "data/firebird.h"
#include "demo/generator.h"

namespace aplicmt::demo {

// Runs after the suppliers, the budget and the procurements exist.
void generateContratos(fb::Transaction& tr, GeneratorStats& stats, const GeneratorOptions& o);

// The follow-up report's PDF the demo's CONTRATOSACOMPANHAMENTO row names, written into
// `notas` (the data folder's NOTAS).
void writeContractReportPdfs(const std::filesystem::path& notas);

}  // namespace aplicmt::demo
