/*
 * Wraps Registro::escolhe into look-ups that write one column of the chosen row into a form field,
 * and can set the label beside that field. Each named look-up fixes a title, a query and the
 * column it returns. confereAoSair is the exit check of a code field: a value that its query does
 * not find opens the field's look-up through Registro::pesquisar. inteiroDigitado turns a typed
 * code into an integer parameter, or into null when it is not a whole number.
 */
#include "registers/pesquisas.h"

#include "data/funcoes.h"

namespace aplicmt::registers {

// Cancelling the chooser returns false and leaves the field as it was. Registro::define switches a
// record in navigation into edit mode before writing. A `retorno` that is not a column of the
// result reads as a default Value through the map's operator[].
bool pesquisaEm(Registro& r, const std::string& coluna, TipoEscolha tipo,
                const std::string& titulo, std::string_view sql, const std::string& retorno,
                const fb::Params& params, const std::string& nome) {
    auto linha = r.escolhe(tipo, titulo, sql, params);
    if (!linha) return false;
    r.define(coluna, (*linha)[retorno]);
    if (!nome.empty()) r.defineRotulo(coluna, (*linha)[nome].asString());
    return true;
}

bool pesquisaResponsavel(Registro& r, const std::string& coluna) {
    return pesquisaEm(r, coluna, TipoEscolha::Responsavel, "Pesquisa Responsáveis",
                      "SELECT * FROM TCEMT_RESP ORDER BY NOME", "PESS_MATRICULA", {}, "NOME");
}

bool pesquisaOrgao(Registro& r, const std::string& coluna) {
    return pesquisaEm(r, coluna, TipoEscolha::Orgao, "Pesquisa Orgão",
                      "SELECT DISTINCT ORGAO,NOME FROM TABORGAO ORDER BY ORGAO", "ORGAO", {},
                      "NOME");
}

// Example: {"03","04"} gives "('03','04')". An empty list would give ")" alone, which is why
// pesquisaAtividade drops the WHERE clause when no types are given.
std::string tiposEmLista(const std::vector<std::string>& tipos) {
    std::string s;
    for (const auto& t : tipos) s += (s.empty() ? "('" : ",'") + t + "'";
    return s + ")";
}

bool pesquisaAtividade(Registro& r, const std::string& coluna,
                       const std::vector<std::string>& tiposResp) {
    // No types means no WHERE clause, so every activity period is offered.
    const std::string onde =
        tiposResp.empty() ? std::string() : " WHERE TIPO_RESP IN " + tiposEmLista(tiposResp);
    return pesquisaEm(r, coluna, TipoEscolha::Atividade, "Pesquisa Responsável Período Atividade",
                      "SELECT * FROM TCEMT_RESPATIV" + onde + " ORDER BY CODIGO", "CODIGO");
}

bool pesquisaContrato(Registro& r, const std::string& coluna) {
    return pesquisaEm(r, coluna, TipoEscolha::Contrato, "Pesquisa Contratos",
                      "SELECT * FROM CONTRATOS ORDER BY CODIGO DESC", "CODIGO");
}

bool pesquisaAditivo(Registro& r, const std::string& coluna, const std::string& contrato) {
    return pesquisaEm(r, coluna, TipoEscolha::Aditivo,
                      "Pesquisa Aditivos do Contrato: " + contrato,
                      "SELECT * FROM CONTRATOSADITAMENTO WHERE CONTRATO = ? ORDER BY termo",
                      "TERMO", {Value(contrato)});
}

bool pesquisaFornecedor(Registro& r, const std::string& coluna, const std::string& titulo,
                        const std::string& ordem) {
    return pesquisaEm(r, coluna, TipoEscolha::Pesquisa, titulo,
                      "SELECT * FROM DESFOR ORDER BY " + ordem, "CODIF", {}, "NOME");
}

// The text is trimmed before parsing. "12" gives 12, while "1.5" or "abc" give null, which no
// integer code can equal.
Value inteiroDigitado(const Registro& r, const std::string& coluna) {
    const auto n = Decimal::parse(AllTrim(r.texto(coluna)));
    if (!n || n->scale != 0) return {};
    return Value(n->units);
}

// Always returns an empty Saida. An empty field returns before any query, and a null key skips the
// query and is treated as not found.
Saida confereAoSair(Registro& r, const std::string& coluna, std::string_view sql,
                    const Value& chave, const std::string& nome) {
    if (r.vazio(coluna)) return {};
    const auto rows = chave.isNull() ? std::vector<fb::Row>{} : r.consulta(sql, {chave});
    if (!rows.empty()) {
        // The label is set only when the column exists in the row found. A found row with no such
        // column leaves the existing label as it is.
        if (!nome.empty() && rows[0].has(nome)) r.defineRotulo(coluna, rows[0][nome].asString());
        return {};
    }
    // The stale label is cleared before the look-up opens, so a cancelled look-up leaves no name
    // beside a wrong code.
    r.defineRotulo(coluna, {});
    r.pesquisar(coluna);
    return {};
}

}  // namespace aplicmt::registers
