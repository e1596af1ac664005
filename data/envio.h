// The send types of a generation and the sub-folder of the output folder each one writes to:
// the export run writes there and the justification editor edits the file the run keeps there,
// so both take the folder names from here.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace aplicmt {

// In the order of the send-type lists: Carga Inicial, Orçamento, Mensal, Tempestivos.
enum class TipoEnvio : int { CargaInicial = 0, Orcamento = 1, Mensal = 2, Tempestivo = 3 };

// "Carga Inicial", "Orçamento", "Mensal", "Tempestivos".
const std::array<const char*, 4>& itensTipoEnvio();

// The months of a monthly send: "01 - JANEIRO" ... "12 - DEZEMBRO".
const std::vector<std::string>& itensMes();

// The sub-folder of a send type, without separators: "CARGA_INICIAL", "ORCAMENTO",
// "TEMPESTIVO", and for a monthly send "MENSAL (" + the month item + ")" (`mes` 0-11; a month
// outside that range gives "MENSAL ()", as a run without a month does).
std::string pastaEnvio(TipoEnvio tipo, int mes);

}  // namespace aplicmt
