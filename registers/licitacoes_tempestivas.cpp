/*
 * Builds the data behind the procurement send-date grid. listaLicitacoes reads one entity's
 * procurements, turning the two situation codes into captions. filtroAceita tests the grid's rows
 * against a typed filter, and dataDigitada turns the typed "Data Geração" text into a date.
 * gravaDataEnvio then writes that date to one process. Both the query and the update take a
 * process with a null EMPRESA as belonging to CADCLI's entity, so a row listed under an entity is
 * always updated under that same entity. Callers get the entity number from entidadeDoItem before
 * listing or saving.
 */
#include "registers/licitacoes_tempestivas.h"

#include "data/errors.h"
#include "data/funcoes.h"
#include "data/packet/utf8.h"

namespace aplicmt::registers {

// Ten titles for the eleven columns: NUMLIC, the last column, has no title and is not shown.
const std::array<const char*, 10> kTitulosLicitacao = {
    "Emp.",         "Nº Licitação", "Nº Proc.",       "Descrição da Licitação", "Data Edital",
    "Data Public.", "Data Hom.",    "Sit. Licitação", "Situação Publicação",    "Data Geração"};

// Each caption is paired with the table column it filters, as an index into the row that
// listaLicitacoes builds. "Nº da Licitação" searches PROCLIC (kProcLic), not NUMLICIT. No item
// filters kEmp or kNumLicit.
const std::array<std::pair<const char*, int>, 8> kFiltrosLicitacao = {{
    {"Nº da Licitação", kProcLic},
    {"Descrição da Licitação", kLicit},
    {"Data do Edital", kDataE},
    {"Data da Publicação", kDtPub},
    {"Data da Homologação", kDtHom},
    {"Situação da Licitação", kComp},
    {"Situação da Publicação", kTipoPub},
    {"Data de Geração", kDtEnvio},
}};

namespace {

// A null code gives an empty cell. Codes 0 to 4 give their fixed name, and any other code is shown
// with its number, so 7 gives "7 - OUTROS".
std::string situacaoLicitacao(const Value& comp) {
    if (comp.isNull()) return {};
    static const char* const kNomes[] = {"0 - LICITAÇÃO INICIADA", "1 - LICITAÇÃO ABERTA",
                                         "2 - LICITAÇÃO CLASSIFICADA", "3 - LICITAÇÃO ENCERRADA",
                                         "4 - LICITAÇÃO ANULADA"};
    const int64_t c = comp.asInt();
    // The range test comes before the array index, so a code outside 0 to 4 never reads past
    // kNomes.
    return c >= 0 && c <= 4 ? kNomes[c] : std::to_string(c) + " - OUTROS";
}

// A null value comes from the TIPOPUB subquery when the process has no PUBLICLIC row, or when its
// latest row has no SITUACAOTCE.
std::string situacaoPublicacao(const Value& situacao) {
    if (situacao.isNull()) return "### SEM PUBLICAÇÃO REGISTRADA ###";
    const int64_t s = situacao.asInt();
    const char* nome = nullptr;
    switch (s) {
        case 1:
            nome = "ABERTURA";
            break;
        case 2:
            nome = "RETIFICAÇÃO DA ABERTURA";
            break;
        case 3:
            nome = "CANCELAMENTO";
            break;
        case 5:
            nome = "HOMOLOGAÇÃO";
            break;
        case 6:
            nome = "RETIFICAÇÃO DA HOMOLOGAÇÃO";
            break;
        case 7:
            nome = "LICITAÇÃO FRACASSADA";
            break;
        case 8:
            nome = "LICITAÇÃO DESERTA";
            break;
        case 9:
            nome = "ANULAÇÃO";
            break;
        case 10:
            nome = "REVOGAÇÃO";
            break;
        case 11:
            nome = "SUSPENSÃO/PARALISAÇÃO";
            break;
        case 12:
            nome = "ADESÃO À ATA DE REGISTRO DE PREÇO";
            break;
        default:
            break;
    }
    // A listed code is shown as IntZero(2, s), " - " and its name. A code without a case, such as
    // 4 or 13, falls back to its plain number and " - OUTROS".
    return nome ? IntZero(2, s) + " - " + nome : std::to_string(s) + " - OUTROS";
}

}  // namespace

// Left(item, 4) keeps at most four characters, so the digits that Peganumero returns can never
// overflow stoi. An item with no digits there yields 0.
int entidadeDoItem(std::string_view item) {
    const std::string digitos = Peganumero(Left(item, 4));
    return digitos.empty() ? 0 : std::stoi(digitos);
}

packet::Table listaLicitacoes(fb::Connection& conn, int entidade) {
    using packet::Field;
    // The field order must match both ColunaLicitacao and the order of the cells in each append
    // below. The filters and the titles address columns by these positions.
    packet::Table lista({Field::integer("EMPRESA"), Field::text("PROCLIC", 20),
                         Field::text("NUMLICIT", 10), Field::text("LICIT", 60),
                         Field::date("DATAE"), Field::date("DTPUB"), Field::date("DTHOM"),
                         Field::text("COMP", 40), Field::text("TIPOPUB", 60),
                         Field::date("DTENVIO_TCE"), Field::integer("NUMLIC")});
    // NUMLICIT comes from CADLICITACAO.LICITACAO when CADCLI.TCEMT_NUMLIC is 'M', and from the
    // first six characters of PROCLIC otherwise. TIPOPUB is the situation of the latest
    // publication, by date and then by time. The entity is bound as a parameter.
    const auto linhas = conn.query(
        "SELECT COALESCE(C.EMPRESA,(SELECT CADCLI.EMPRESA FROM CADCLI)) AS EMPRESA, C.PROCLIC, "
        "CASE WHEN (SELECT CADCLI.TCEMT_NUMLIC FROM CADCLI) = 'M' THEN SUBSTRING(E.LICITACAO "
        "FROM 1 FOR 10) ELSE SUBSTRING(C.PROCLIC FROM 1 FOR 6) END AS NUMLICIT, UPPER(C.LICIT) "
        "AS LICIT, C.DATAE, C.DTPUB, C.DTHOM, C.COMP, (SELECT FIRST 1 P.SITUACAOTCE FROM "
        "PUBLICLIC P WHERE P.NUMLIC = C.NUMLIC ORDER BY P.DTPUB DESC, P.HORPUB DESC) AS "
        "TIPOPUB, C.DTENVIO_TCE, C.NUMLIC FROM CADLIC C LEFT JOIN CADLICITACAO E ON E.NUMLIC = "
        "C.NUMLIC WHERE COALESCE(C.EMPRESA,(SELECT CADCLI.EMPRESA FROM CADCLI)) = ? ORDER BY "
        "C.LICIT DESC, C.NUMLIC",
        {Value(entidade)});
    // Columns 7 and 8 are replaced by their captions. Every other cell is copied by position from
    // the query row.
    for (const fb::Row& r : linhas)
        lista.append({r[0], r[1], r[2], r[3], r[4], r[5], r[6], Value(situacaoLicitacao(r[7])),
                      Value(situacaoPublicacao(r[8])), r[9], r[10]});
    return lista;
}

// An empty filter returns before any cell is read. A null cell counts as empty text, so it can
// never hold a non-empty filter.
bool filtroAceita(const packet::Table& lista, packet::RowId row, int coluna,
                  std::string_view texto) {
    if (texto.empty()) return true;
    const std::string celula =
        lista.isNull(row, coluna) ? std::string() : lista.value(row, coluna).asString();
    // Both sides are folded the same way, so "abertura" finds "ABERTURA". The match is a substring
    // anywhere in the cell.
    return packet::foldCase(celula).find(packet::foldCase(texto)) != std::string::npos;
}

// Text with no digits at all, such as a cleared mask, means "no date". Text that has digits but
// does not parse, or parses to an impossible date, throws instead of being taken as cleared.
std::optional<Date> dataDigitada(std::string_view texto) {
    if (Peganumero(texto).empty()) return std::nullopt;
    auto d = Date::parse(texto);
    if (!d || !d->valid())
        throw ConversionError("'" + std::string(texto) + "' não é uma data válida");
    return d;
}

// The WHERE clause takes the process number and the entity together, so a NUMLIC that belongs to
// another entity is left untouched. A pair that matches no row changes nothing and raises nothing.
void gravaDataEnvio(fb::Connection& conn, int numlic, int empresa, std::optional<Date> data) {
    auto tr = conn.begin();
    // The entity as the list shows it: a process without one belongs to the municipality's.
    tr.execute(
        "UPDATE CADLIC C SET C.DTENVIO_TCE = ? WHERE C.NUMLIC = ? AND "
        "COALESCE(C.EMPRESA,(SELECT CADCLI.EMPRESA FROM CADCLI)) = ?",
        {data ? Value(*data) : Value(), Value(numlic), Value(empresa)});
    // The commit is reached only after execute has returned. An exception from execute therefore
    // skips it.
    tr.commit();
}

}  // namespace aplicmt::registers
