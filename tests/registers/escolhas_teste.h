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
    // The file the file chooser answers (empty: cancelled).
    std::string arquivo;
    std::optional<std::string> escolheArquivo(const std::string&) override {
        if (arquivo.empty()) return std::nullopt;
        return arquivo;
    }
    std::optional<packet::RowId> escolhe(TipoEscolha, const std::string& titulo,
                                         const packet::Table& linhas) override {
        titulos.push_back(titulo);
        return resposta(linhas);
    }
};

}  // namespace aplicmt::registers::testing
