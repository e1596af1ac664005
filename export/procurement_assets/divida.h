// The debt files: the active debt of the entity (tax and non-tax claims: their inscription,
// write-off and judicial execution), the public debt (the debts, their balances before the
// exercise and their movements in the month) and the debts the responsible officials declare.
// All but the movements read the program's own registers; every active-debt amount is reported
// under its revenue code and each ancestor code.
#pragma once

#include "export/engine/export_run.h"

namespace aplicmt::procurement {

using engine::ExportRun;

void BAIXA_DIV_ATIVA_NAO_TRIBUT(ExportRun& run);
void BAIXA_DIV_ATIVA_TRIBUT(ExportRun& run);
void DIVIDA_PUBLICA(ExportRun& run);
void DIVIDA_PUBLICA_SALDO(ExportRun& run);
void EXECUCAO_DIV_ATIVA_NAO_TRIBUT(ExportRun& run);
void EXECUCAO_DIV_ATIVA_TRIBUTARIA(ExportRun& run);
void INSCRICAO_DIV_ATIVA_NAO_TRIBUT(ExportRun& run);
void INSCRICAO_DIV_ATIVA_TRIBUT(ExportRun& run);
void MOVIMENTO_DIVIDA_PUBLICA(ExportRun& run);
void RESPONSAVEL_SALDO_DIVIDA(ExportRun& run);

// Adds the exporters above to the program's registry; once, however often it is called.
void registerDivida();

}  // namespace aplicmt::procurement
