/*
 * Runs a SELECT and turns its result into a Consulta. Each Firebird column becomes a Coluna
 * holding its type, its text width and whether it was a timestamp. Each Coluna becomes a packet
 * field, and each fetched row is appended cell by cell. valorParaBanco goes the other way, typing
 * a working-copy cell for the database by its Coluna. legendaColuna gives a column's caption from
 * a fixed table, from a court-table suffix or from the column's own words.
 */
#include "registers/consulta.h"

#include <cctype>
#include <cstring>
#include <map>

#include "data/funcoes.h"

namespace aplicmt::registers {

namespace {

// Firebird's SQL type codes, as the client API gives them.
constexpr int kSqlVarying = 448, kSqlText = 452, kSqlDouble = 480, kSqlFloat = 482, kSqlLong = 496,
              kSqlShort = 500, kSqlTimestamp = 510, kSqlDate = 570, kSqlInt64 = 580;

// A negative scale marks an exact numeric stored as an integer: a kSqlInt64 column with scale -2
// becomes Decimal, and with scale 0 it becomes Inteiro. Any type code not listed stays Outro with
// width 0.
Coluna colunaDe(const fb::Column& c) {
    Coluna col{c.name, TipoColuna::Outro, 0};
    const bool escala = c.scale < 0;
    switch (c.sqlType) {
        case kSqlVarying:
        case kSqlText:
            col.tipo = TipoColuna::Texto;
            col.tamanho = static_cast<int>(c.length);
            break;
        case kSqlShort:
        case kSqlLong:
        case kSqlInt64:
            col.tipo = escala ? TipoColuna::Decimal : TipoColuna::Inteiro;
            break;
        case kSqlDate:
            col.tipo = TipoColuna::Data;
            break;
        case kSqlTimestamp:
            col.tipo = TipoColuna::Data;
            col.horario = true;
            break;
        case kSqlDouble:
        case kSqlFloat:
            col.tipo = TipoColuna::Real;
            break;
        default:
            break;
    }
    return col;
}

// Decimal and Outro both reach the default branch, so neither gets a numeric field.
packet::Field campoDe(const Coluna& c) {
    switch (c.tipo) {
        case TipoColuna::Texto:
            return packet::Field::text(c.nome, c.tamanho);
        case TipoColuna::Inteiro:
            return packet::Field::integer(c.nome);
        case TipoColuna::Data:
            return packet::Field::date(c.nome);
        case TipoColuna::Real:
            return packet::Field::real(c.nome);
        default: {
            // Kept as text with no width: decimals in their exact text form.
            packet::Field f = packet::Field::text(c.nome, 0);
            f.fieldClass = packet::FieldClass::Other;
            f.type = "fixed";
            return f;
        }
    }
}

Value celula(const Coluna& c, const Value& v) {
    if (v.isNull()) return v;
    if (c.tipo == TipoColuna::Data) return Value(v.asDate());  // timestamps keep their day
    return v;
}

}  // namespace

// The fields are fixed from the cursor's columns before any row is fetched, so an empty result
// still yields a table of the full shape. One row buffer is reused, and every cell is overwritten
// for each fetched row.
Consulta executaConsulta(fb::Transaction& tr, std::string_view sql, const fb::Params& params) {
    fb::Cursor cur = tr.open(sql, params);
    Consulta c;
    std::vector<packet::Field> campos;
    for (const auto& col : cur.columns()) {
        c.colunas.push_back(colunaDe(col));
        campos.push_back(campoDe(c.colunas.back()));
    }
    c.tabela = packet::Table(std::move(campos));
    std::vector<Value> linha(c.colunas.size());
    while (cur.next()) {
        for (size_t i = 0; i < linha.size(); ++i) linha[i] = celula(c.colunas[i], cur.row()[i]);
        c.tabela.append(std::span<const Value>(linha));
    }
    // Folds the appended rows into the table as read, so a fresh result reports no pending changes
    // until a cell is edited.
    c.tabela.mergeChangeLog();
    return c;
}

// Reads in a transaction of its own, committed once every row is in memory.
Consulta executaConsulta(fb::Connection& conn, std::string_view sql, const fb::Params& params) {
    fb::Transaction tr = conn.begin();
    Consulta c = executaConsulta(tr, sql, params);
    tr.commit();
    return c;
}

// Null passes through for every type. A Decimal cell holding only blanks, such as "  ", is sent as
// null instead of being parsed; any other Decimal text goes through asDecimal.
Value valorParaBanco(const Coluna& coluna, const Value& v) {
    if (v.isNull()) return v;
    switch (coluna.tipo) {
        case TipoColuna::Texto:
            return Value(v.asString());
        case TipoColuna::Inteiro:
            return Value(v.asInt());
        case TipoColuna::Data:
            return Value(v.asDate());
        case TipoColuna::Decimal:
            return AllTrim(v.asString()).empty() ? Value() : Value(v.asDecimal());
        case TipoColuna::Real:
            return Value(v.asDouble());
        default:
            return v;
    }
}

std::string legendaColuna(std::string_view coluna) {
    static const std::map<std::string, std::string, std::less<>> legendas{
        {"ANOLEI", "Ano Lei"},
        {"BAIRRO", "Bairro"},
        {"CEP", "CEP"},
        {"CGC", "CNPJ"},
        {"CNPJ", "CNPJ"},
        {"CODIF", "Código"},
        {"CODIGO", "Código"},
        {"COD_CONSELHO", "Conselho"},
        {"CPF", "CPF"},
        {"DATA", "Data"},
        {"DATAAPROVACAO", "Data da Lei"},
        {"DATACADASTRO", "Data de Cadastro"},
        {"DATAINICIO", "Data Inicio"},
        {"DESCRICAO", "Descrição"},
        {"DTCAD", "Data de Cadastro"},
        {"EMPRESA", "Entidade"},
        {"ENDER", "Endereço"},
        {"ENTIDADE", "Entidade"},
        {"ESFERA", "Esfera"},
        {"EXERCICIO", "Exercício"},
        {"INSMF", "CNPJ/CPF"},
        {"LEI", "Lei"},
        {"LEI_ALTERA", "Altera Lei"},
        {"LEI_DATAPUBLICACAO", "Data de Publicação"},
        {"LEI_NUMERO", "Lei"},
        {"LEI_NUMEROALT", "Lei Alterada"},
        {"LEI_TIPOALTERA", "Tipo Alteração"},
        {"LEI_VEICCOMUNICACAO", "Local de Publicação"},
        {"MES", "Mês"},
        {"NATUREZA", "Natureza"},
        {"NOME", "Nome"},
        {"NUMERO", "Número"},
        {"OBJETO", "Objeto"},
        {"ORGAO", "Orgão"},
        {"TELEF", "Telefone"},
        {"TIPO", "Tipo"},
        {"TIPO_CONSELHO", "Tipo de Conselho"},
        {"UF", "UF"},
        {"VALOR", "Valor"},
    };
    // The name is trimmed and upper-cased first, so " ender " finds "Endereço".
    const std::string nome = Upper(AllTrim(std::string(coluna)));
    // The suffix rule needs text before the suffix: "TCMUNIC_NOME" maps through "NOME" to "Nome",
    // while a bare "_NOME" falls through to the word rule and gives " Nome".
    if (const auto it = legendas.find(nome); it != legendas.end()) return it->second;
    // Court tables name their columns after the table: TCMUNIC_CODIGO, NLEI_DESCRICAO.
    for (const char* sufixo : {"_CODIGO", "_DESCRICAO", "_NOME"})
        if (nome.size() > std::strlen(sufixo) && nome.ends_with(sufixo))
            return legendas.at(std::string(sufixo + 1));
    // Each underscore becomes a space and starts a word whose first character keeps its case while
    // the rest is lowered, so "DATA_VENC" gives "Data Venc".
    std::string r;
    bool inicio = true;
    for (const char c : nome) {
        if (c == '_') {
            r += ' ';
            inicio = true;
            continue;
        }
        r += inicio ? c : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        inicio = false;
    }
    return r;
}

}  // namespace aplicmt::registers
