// The organisation and reference files: organs and their types, budget units, the managing
// units' expenditure and revenue, the register of suppliers and their partners, bank
// branches, non-official banks and the units of measure of the products.
#pragma once

#include "export/engine/export_run.h"

namespace aplicmt::accounting {

void ORGAO(engine::ExportRun& run);
void ORGAO_TIPO(engine::ExportRun& run);
void UNIDADE_ORCAMENTARIA(engine::ExportRun& run);
void UG_DESPESA(engine::ExportRun& run);
void UG_RECEITA(engine::ExportRun& run);
void CADASTRO_GERAL(engine::ExportRun& run);
void CADASTRO_GERAL_SOCIO(engine::ExportRun& run);
void AGENCIA(engine::ExportRun& run);
void BANCO_NAO_OFICIAL(engine::ExportRun& run);
void PRODUTO_UNIDADE_MEDIDA(engine::ExportRun& run);

// Adds the exporters above to the program's registry; once, however often it is called.
void registerOrganizacao();

}  // namespace aplicmt::accounting
