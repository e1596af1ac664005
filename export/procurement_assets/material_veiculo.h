// The stores and fleet files: the balance of the stock accounts, the stock movements by budget
// element and the requisitions that left the stores; the vehicles, their monthly use and their
// compulsory insurance.
#pragma once

#include <string>
#include <string_view>

#include "export/engine/export_run.h"

namespace aplicmt::procurement {

using engine::ExportRun;

void ALMOXARIFADO(ExportRun& run);
void MOVIMENTO_MATERIAL(ExportRun& run);
void MOVIMENTO_MATERIAL_REQUISICAO(ExportRun& run);
void SEGURO_OBRIGATORIO_VEICULO(ExportRun& run);
void USO_MENSAL_VEICULO(ExportRun& run);
void VEICULO(ExportRun& run);

// Adds the exporters above to the program's registry; once, however often it is called.
void registerMaterialVeiculo();

// A plate as the vehicle file writes it: seven characters as "ABC-1234", any other empty.
std::string placaFormatada(std::string_view placa);

}  // namespace aplicmt::procurement
