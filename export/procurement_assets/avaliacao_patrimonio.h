// The asset valuation and inventory files: the asset module's commissions (as inventory and as
// valuation commissions) and their members, the depreciation and revaluation acts with the
// assets they cover, and the yearly inventory of movable assets.
#pragma once

#include <string>

#include "export/engine/export_run.h"

namespace aplicmt::procurement {

using engine::ExportRun;

void COMISSAO_INV_BENS_MOVEIS(ExportRun& run);
void COMISSAO_REAVALIACAO_BENS(ExportRun& run);
void DEPRECIACAO_BENS_IMOVEIS(ExportRun& run);
void DEPRECIACAO_BENS_MOVEIS(ExportRun& run);
void INVENTARIO_BENS_MOVEIS(ExportRun& run);
void ITEM_DEPRECIACAO_BENS_IMOVEIS(ExportRun& run);
void ITEM_DEPRECIACAO_BENS_MOVEIS(ExportRun& run);
void ITEM_REAVALIACAO_BENS_IMOVEIS(ExportRun& run);
void ITEM_REAVALIACAO_BENS_MOVEIS(ExportRun& run);
void MEMBRO_COMISSAO_REAVALIAC_BENS(ExportRun& run);
void MEMBRO_INVENTARIO_BENS_MOVEIS(ExportRun& run);
void REAVALIACAO_BENS(ExportRun& run);

// Adds the exporters above to the program's registry; once, however often it is called.
void registerAvaliacaoPatrimonio();

// A commission's ordinance as every one of these files writes it: the number's digits to
// eleven places, "/", the year of its date (12 of 2014 -> 00000000012/2014).
std::string numeroPortariaComissao(std::string_view numero, std::string_view ano);

}  // namespace aplicmt::procurement
