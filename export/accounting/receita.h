// The revenue family: the forecast, the revenue collected into bank accounts and into the
// cash, their cancellations, the reimbursements of the ledger; the conversion of the entity's
// revenue codes into the court's codes; and the reconciliations of the budget modules with
// the ledger that may stop a run before its files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "export/accounting/exportador.h"
#include "export/accounting/niveis_receita.h"
#include "export/engine/export_run.h"

namespace aplicmt::engine {
class RunDriver;
}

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

// The prefix of the deduction codes the export run found ("95" when it found none), to be
// bound where a query tells deductions from revenue.
Value codRecDeduz(const engine::ExportRun& run);

void PREVISAO_RECEITA(engine::ExportRun& run);
void RECEITA_ARRECADADA_BCO(engine::ExportRun& run);
void RECEITA_ARRECADADA_OUTROS(engine::ExportRun& run);
void ANULACAO_ESTORNO_REC_ARREC_BCO(engine::ExportRun& run);
void ANULACAO_ESTORNO_REC_ARREC_OTR(engine::ExportRun& run);
void RECEITA_RESSARCIMENTO(engine::ExportRun& run);

// Rewrites the deduction codes stored in the court's 16-character form in the entity's
// 13-character form (in one transaction, committed only when it succeeds) and logs the
// entity's deductions that have no court code. The one write of an exporter.
void FazAnaliseDeducao(engine::ExportRun& run);

// Logs, once, the month's negative revenue postings of the entity that do not name the
// posting they cancel: in bank accounts for "BANCO", in the cash for anything else.
void VerificaReceitaAnulacaoDesconto(engine::ExportRun& run, std::string_view tipo);

// The reconciliations of the budget module with the ledger over a period (dd.mm.yyyy) for
// the run's entity. When the totals differ they show both in a warning box and return false:
// the run stops.
bool CONFRONTA_RECEITA_CONTAS_CONDIA_TCE(engine::ExportRun& run, const std::string& inicio,
                                         const std::string& fim);
bool CONFRONTA_DESPESA_CONTAS_CONDIA_TCE(engine::ExportRun& run, const std::string& inicio,
                                         const std::string& fim);
// Gives a run driver the two reconciliations; every front end calls it on its driver.
void instalaConfrontos(engine::RunDriver& driver);

// Adds the exporters above to the program's registry; once, however often it is called.
void registerReceita();

}  // namespace aplicmt::accounting
