/*
 * Defines the justification file's column layout and maps a run's request to the folder that holds
 * its file.
 */
#include "registers/justificativa_doc.h"

#include <string>

namespace aplicmt::registers {

std::vector<packet::Field> camposJustificativa() {
    using packet::Field;
    return {Field::text("JNEDOC_NomeArqPDF", 30), Field::integer("JNEDOC_CodigoJustificativa"),
            Field::text("JNEDOC_DescJustificativa", 255), Field::text("CG_Identificacao", 20),
            Field::text("JNEDOC_PaginaInternet", 255)};
}

std::filesystem::path pastaJustificativa(const PedidoJustificativa& pedido) {
    std::filesystem::path pasta(pedido.caminho);
    // The sub-folder is written with the program's "\" separators.
    std::string parte;
    // The final "\" added here flushes the last part, and empty parts are skipped, so "MENSAL\03\"
    // and "\MENSAL\03" both give caminho/MENSAL/03.
    for (const char c : pedido.pasta + "\\") {
        if (c != '\\') {
            parte += c;
        } else if (!parte.empty()) {
            pasta /= parte;
            parte.clear();
        }
    }
    return pasta;
}

}  // namespace aplicmt::registers
