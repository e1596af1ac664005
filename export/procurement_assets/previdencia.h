// The pension scheme's files: in January the benefits and contribution rates its laws set;
// every month the insured payroll and the resources received; and its investments. The nine
// investment and bond files without a register behind them carry one row of constant values
// per account, or per ledger entry, of the scheme's investment group 11114.
#pragma once

#include "export/engine/export_run.h"

namespace aplicmt::procurement {

using engine::ExportRun;

void PREVIDENCIA_BENEFICIO(ExportRun& run);
void PREVIDENCIA_CONTRIBUICAO(ExportRun& run);
void PREVIDENCIA_FOLHA_SEGURADO(ExportRun& run);
void PREVIDENCIA_ORIGEM_RECURSO(ExportRun& run);
void RPPS_INVESTIMENTO(ExportRun& run);

// One row per bank or cash account of the entity mapped to the group.
void RPPS_INVESTIMENTO_DOCUMENTO(ExportRun& run);
void RPPS_INVESTIMENTO_MOVIMENTACAO(ExportRun& run);
void RPPS_POLITICA_ANUAL_INVEST(ExportRun& run);
void RPPS_REL_AVALIACAO_INVEST(ExportRun& run);
void RPPS_RESPONSAVEL_INVESTIMENTO(ExportRun& run);
// One row per ledger entry of the entity on an account of the group marked 'P'.
void RPPS_TITULOS_PUBLICOS(ExportRun& run);
void RPPS_TITULOS_PUBL_CUSTODIANTE(ExportRun& run);
void RPPS_TITULOS_PUBL_DOCUMENTO(ExportRun& run);
void RPPS_TITULOS_PUBL_MOVIMENTACAO(ExportRun& run);

// Adds the exporters above to the program's registry; once, however often it is called.
void registerPrevidencia();

}  // namespace aplicmt::procurement
