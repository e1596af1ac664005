/*
 * Builds, on the first call, the column list of the justification file; every caller shares the
 * same static vector.
 */
#include "data/packet/justificativa.h"

#include <string>

namespace aplicmt::packet {

const std::vector<Field>& camposJustificativa() {
    static const std::vector<Field> campos = {
        Field::text(std::string(kJustNomeArqPdf), 30), Field::integer(std::string(kJustCodigo)),
        Field::text(std::string(kJustDescricao), 255), Field::text(std::string(kJustCpf), 20),
        Field::text(std::string(kJustPagina), 255)};
    return campos;
}

}  // namespace aplicmt::packet
