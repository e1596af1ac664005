/*
 * Holds the fixed list of manual-entry items, in the order the tree shows them, and finds the item
 * behind a node's text. The small builders fill each ItemLista with a level, an action kind and,
 * for the message kinds, the box to show. A level-1 entry hangs under the nearest group listed
 * above it, so the order of the vector is the shape of the tree. itemDoTexto compares a text's
 * first five characters with the codes, and group nodes never match.
 */
#include "registers/lista_manual.h"

namespace aplicmt::registers {

namespace {

// Groups are always top level and carry no message, as they only expand.
ItemLista grupo(const char* c, const char* l) {
    return {c, l, 0, AcaoItem::Grupo, {}};
}
// Level 1 places the register under the last group. Top-level registers such as "01.00" pass 0.
ItemLista cad(const char* c, const char* l, int nivel = 1) {
    return {c, l, nivel, AcaoItem::Cadastro, {}};
}
// Every such item shares the same information box, with kItemPosterior as its text.
ItemLista depois(const char* c, const char* l, int nivel = 1) {
    return {c, l, nivel, AcaoItem::Posterior, {"Atenção", BoxIcon::Information, kItemPosterior}};
}
// The message kind shows a warning box with the given text instead of opening a form.
ItemLista aviso(const char* c, const char* l, const char* texto, int nivel = 1) {
    return {c, l, nivel, AcaoItem::Mensagem, {"Atenção", BoxIcon::Warning, texto}};
}
ItemLista form(const char* c, const char* l, int nivel = 1) {
    return {c, l, nivel, AcaoItem::Formulario, {}};
}
// A shorthand for a level-1 warning item that carries the fixed "in development" text.
ItemLista emDesenvolvimento(const char* c, const char* l) {
    return aviso(c, l, "Em Desenvolvimento. Aguarde nova Versão!");
}

}  // namespace

// The static vector is built once, on the first call, and lives for the rest of the program.
// Returned references and pointers into it stay valid.
const std::vector<ItemLista>& itensListaManual() {
    // Entries must stay in tree order: moving a level-1 item below a different group moves it into
    // that group.
    static const std::vector<ItemLista> itens = {
        cad("01.00", "Lei", 0),
        grupo("02.00", "LRF"),
        cad("02.01", "Audiência Pública"),
        cad("02.02", "Publicação de Anexos"),
        cad("02.03", "Estimativa de Impacto"),
        cad("03.00", "Banco não Oficial", 0),
        grupo("05.00", "Conselho Municipal"),
        cad("05.01", "Cadastro"),
        cad("05.02", "Membros"),
        cad("05.03", "Reunião"),
        grupo("06.00", "Previdência"),
        cad("06.01", "Benefício"),
        cad("06.02", "Contribuição"),
        cad("06.03", "Despesa Realizada"),
        cad("06.04", "Folha Segurado"),
        cad("06.05", "Origem Recurso"),
        depois("07.00", "Undade Orçamentária", 0),
        aviso("08.00", "Diária", "Este Item foi Transferido para o Sistema Contas > Liquidação.",
              0),
        grupo("09.00", "Dívida Ativa"),
        cad("09.01", "Tributária (Inscrição - Baixa - Execução)"),
        cad("09.02", "NÃO Tributária (Inscrição - Baixa - Execução)"),
        grupo("10.00", "Controle Interno"),
        cad("10.01", "SCI"),
        cad("10.02", "Normas"),
        cad("10.03", "Plano"),
        grupo("11.00", "Responsáveis"),
        cad("11.01", "Cadastro"),
        cad("11.02", "Remuneração"),
        cad("11.03", "Periodo Atividade"),
        cad("11.04", "Declaração de Bens"),
        cad("11.05", "Saldo Dívida"),
        grupo("12.00", "Dívida Pública"),
        cad("12.01", "Inscrição"),
        cad("12.02", "Saldo da Dívida"),
        cad("13.00", "LDO - Passivo/Riscos", 0),
        grupo("14.00", "Licitação"),
        aviso("14.01", "Certidão de Participantes", "Item de Menu foi Desativado."),
        grupo("15.00", "Documentos"),
        cad("15.01", "Parametrização"),
        form("15.02", "Justificativa dos Documentos Não Enviados"),
        cad("15.03", "Documentos Diversos"),
        cad("15.04", "Acompanhamento de Contrato"),
        aviso("16.00", "Receita Inexistentes",
              "Item de Menu foi Desativado por não ser mais obrigatório a utilização.", 0),
        grupo("17.00", "PPA"),
        form("17.01", "Percentual Atualizado"),
        grupo("18.00", "RPPS (Investimento)"),
        cad("18.01", "Investimento"),
        emDesenvolvimento("18.02", "Documento"),
        emDesenvolvimento("18.03", "Movimentação"),
        emDesenvolvimento("18.04", "Politica Anual"),
        emDesenvolvimento("18.05", "Relatório de Avaliação"),
        emDesenvolvimento("18.06", "Responsável pela Gestão"),
        grupo("19.00", "RPPS (Titulos Públicos)"),
        emDesenvolvimento("19.01", "Titulos Públicos"),
        emDesenvolvimento("19.02", "Custodiante"),
        emDesenvolvimento("19.03", "Documento"),
        emDesenvolvimento("19.04", "Movimentação"),
        form("20.00", "Tipo de Baixa", 0),
        form("21.00", "Validar Chave NFe", 0),
    };
    // The same vector is returned on every call.
    return itens;
}

// Node texts take the form codigo + " - " + legenda, so the first five characters are the "NN.NN"
// code. A match on a group's code is skipped, so a group node yields nullptr just as an unknown
// text does.
const ItemLista* itemDoTexto(std::string_view texto) {
    // substr from position 0 never throws. A text shorter than five characters is kept whole and
    // cannot equal a five-character code.
    const std::string_view codigo = texto.substr(0, 5);
    for (const auto& i : itensListaManual())
        if (i.acao != AcaoItem::Grupo && i.codigo == codigo) return &i;
    return nullptr;
}

}  // namespace aplicmt::registers
