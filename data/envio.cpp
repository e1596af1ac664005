/*
 * Holds the fixed lists of send types and months and maps each send type to its output sub-folder
 * name.
 */
#include "data/envio.h"

namespace aplicmt {

// Function-local statics, built once on first call and shared by every caller.
const std::array<const char*, 4>& itensTipoEnvio() {
    static const std::array<const char*, 4> itens = {"Carga Inicial", "Orçamento", "Mensal",
                                                     "Tempestivos"};
    return itens;
}

const std::vector<std::string>& itensMes() {
    static const std::vector<std::string> itens = {
        "01 - JANEIRO",  "02 - FEVEREIRO", "03 - MARÇO",    "04 - ABRIL",
        "05 - MAIO",     "06 - JUNHO",     "07 - JULHO",    "08 - AGOSTO",
        "09 - SETEMBRO", "10 - OUTUBRO",   "11 - NOVEMBRO", "12 - DEZEMBRO"};
    return itens;
}

std::string pastaEnvio(TipoEnvio tipo, int mes) {
    switch (tipo) {
        case TipoEnvio::CargaInicial:
            return "CARGA_INICIAL";
        case TipoEnvio::Orcamento:
            return "ORCAMENTO";
        case TipoEnvio::Mensal:
            // Example: mes 4 gives "MENSAL (05 - MAIO)"; -1 or 12 gives "MENSAL ()".
            return "MENSAL (" + (mes >= 0 && mes < 12 ? itensMes()[mes] : std::string()) + ")";
        case TipoEnvio::Tempestivo:
            return "TEMPESTIVO";
    }
    // Reached only for a value outside the four enumerators, which gives an empty name.
    return {};
}

}  // namespace aplicmt
