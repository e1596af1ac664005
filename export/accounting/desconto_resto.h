// The deductions withheld from the payments and their payment to the creditors (taxes, social
// security, consignments), the cancellations of both, the consignment balances of the year, and
// the commitments carried over from earlier years: their inscription, their movement in the
// month and the items of the unprocessed ones.
#pragma once

#include <string>
#include <string_view>

#include "export/engine/export_run.h"

namespace aplicmt::accounting {

void DESCONTO_LIQUIDADO(engine::ExportRun& run);
void ANULACAO_ESTORNO_DESC_LIQUIDAD(engine::ExportRun& run);
void DESCONTO_LIQUIDADO_PAGO(engine::ExportRun& run);
void ANULACAO_ESTORNO_DESC_LIQ_PAGO(engine::ExportRun& run);
void CONSIGNACAO(engine::ExportRun& run);
void INSCRICAO_RESTO_PAGAR(engine::ExportRun& run);
void MOVIMENTO_RESTO_PAGAR(engine::ExportRun& run);
void ITEM_RESTO_PAGAR_NAO_PROCESSAD(engine::ExportRun& run);

// Which file the type of a deduction is worked out for: the files of deductions and of their
// payment know the accounts 2111301…, the two cancellation files do not, and the cancellation
// of a payment tests the account 21111060000 on the commitment rather than on the revenue.
enum class TipoDesconto { Desconto, EstornoLiquidacao, EstornoPagamento };

// The select-list expression of TDBG_Codigo: the court's type of a deduction by the revenue
// allocation (alias `receita`, its BALCO_TCE and CODRE) that receives it, the first line that
// matches winning, "98" for anything else; `empenho` is the commitment's DESPES alias.
std::string tipoDescontoSQL(TipoDesconto arquivo, std::string_view receita,
                            std::string_view empenho);
// The select-list expression of DLIQ_OrigemDesconto: "1" for payroll (element 11), "5" otherwise.
std::string origemDescontoSQL(std::string_view empenho);

// Adds the exporters above to the program's registry; once, however often it is called.
void registerDescontoResto();

}  // namespace aplicmt::accounting
