// The item tree of the manual-entry list: codes, captions and what each item opens.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/interaction.h"

namespace aplicmt::registers {

enum class AcaoItem {
    Grupo,      // expands; opens nothing
    Cadastro,   // a register of the engine
    Mensagem,   // a message instead of a form
    Posterior,  // a form that a later version brings
    Formulario, // a form of its own (not a register of the engine)
};

struct ItemLista {
    std::string codigo;   // "05.01"
    std::string legenda;  // caption after the code
    int nivel = 0;        // 0: top level, 1: under the last group
    AcaoItem acao = AcaoItem::Cadastro;
    MessageBox mensagem;  // Mensagem
    std::string texto() const { return codigo + " - " + legenda; }
};

const std::vector<ItemLista>& itensListaManual();
// The item a node text opens: the first whose code equals the text's first five characters.
const ItemLista* itemDoTexto(std::string_view texto);

inline constexpr const char* kItemPosterior = "Função disponível em uma próxima versão.";

}  // namespace aplicmt::registers
