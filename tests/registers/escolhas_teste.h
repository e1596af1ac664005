// A look-up answered by the test: it sees what the dialog would show and picks a row.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "registers/registro.h"

namespace aplicmt::registers::testing {

struct EscolhasRoteiro : Escolhas {
    using Resposta = std::function<std::optional<packet::RowId>(const packet::Table&)>;
    Resposta resposta = [](const packet::Table&) { return std::nullopt; };
    std::vector<std::string> titulos;
    std::optional<packet::RowId> escolhe(TipoEscolha, const std::string& titulo,
                                         const packet::Table& linhas) override {
        titulos.push_back(titulo);
        return resposta(linhas);
    }
};

}  // namespace aplicmt::registers::testing
