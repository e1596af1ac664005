/*
 * Drives a screen that maps the entity's revenue codes to the court's, over three pages:
 * deductions, all revenues and negative postings. Each page pairs a description with a Registro
 * that reads and sends its rows, and keeps two copies of the rows, the one last read or saved and
 * a working one viewed through a sortable cursor. abrir must run first: it reads the pages in one
 * transaction together with the revenue names and the deduction class, and leaves the deductions
 * page unread when no class is found. Edits touch only the working copies; confirmar sends every
 * page's changes in one call and makes them the new saved state, and descarta returns to it.
 * ReceitasTCE loads the court's revenue list from its XML file for filtered look-ups, and
 * consultaReceitas searches the entity's revenues.
 */
#include "registers/config_receita.h"

#include <algorithm>
#include <memory>

#include "data/errors.h"
#include "data/funcoes.h"
#include "data/packet/file_lookup.h"
#include "data/packet/reader.h"

namespace aplicmt::registers {

namespace {

// Completed by tituloDeducoes with the deduction class and "xx)".
const std::string kTituloDeducoes = "  Configurar Rúbricas de Receitas de Dedução (";

// Ordered by its second column, codre.
const char* const kSqlDeducoes =
    "SELECT   B.FICHA,   B.codre,   B.cod_tce from   recorc_deducoes B order by 2 ";
const char* const kSqlTodas = "SELECT   A.codre,   A.codRE_ORIGEM FROM   RECTAB A ";
// The negative postings on budget revenues (not deductions) that have an account.
const char* const kSqlAnulacao =
    "SELECT A.nlanc, a.ficha, a.dtrec, a.conta, a.histo, a.varec, a.nlanc_anula FROM RECEIT A "
    "WHERE A.nlanc IN (SELECT distinct Aa.nlanc FROM RECEIT Aa INNER JOIN RECDIS B ON B.FICHA = "
    "Aa.FICHA INNER JOIN DESCON C ON C.CONTA = Aa.CONTA WHERE B.CODRE not LIKE '9%' and Aa.VAREC "
    "< 0 AND B.EXTRA = 'N')";
const char* const kSqlDescricoes = "select nomre, codre from rectab";
// The class of the first deduction by revenue code (DISTINCT cannot be ordered by a column it
// does not select).
const char* const kSqlClasse =
    "SELECT FIRST 1 SUBSTRING(A.CODRE_REF FROM 1 FOR 2) AS REC FROM RECORC_DEDUCOES A ORDER BY "
    "A.CODRE";

// A description holding only the table and the statement, with no fields or checks: all a page
// needs to read and send its rows.
Descricao leitura(const char* tabela, const char* sql) {
    Descricao d;
    d.tabela = tabela;
    d.sql = sql;
    return d;
}

}  // namespace

// d is declared before registro because registro is built from d in the initializer list; swapping
// them would hand Registro an unconstructed description. Likewise cursor comes after tabela, the
// table it is built over.
struct ConfigReceita::Pagina {
    Pagina(Descricao desc, fb::Connection& conn, Interaction& ui)
        : d(std::move(desc)), registro(d, conn, ui, semEscolhas()) {}

    // After a read or a save: the working copy and what Fechar returns to.
    void assume(const packet::Table& t) {
        lido = t;
        tabela = t;
        // The cursor is rebuilt over the new rows, as after every replacement of tabela.
        reordena();
    }
    void reordena() {
        cursor = packet::Cursor(tabela);
        // With no order chosen, or a name the table lacks, rows stay in the order read.
        const int col = ordem.empty() ? -1 : tabela.fieldIndex(ordem);
        if (col >= 0) cursor.sortBy({{col, descendente}});
    }

    Descricao d;
    Registro registro;  // reads the page and sends its rows, addressed by the values read
    packet::Table lido, tabela;
    packet::Cursor cursor{tabela};
    std::string ordem;
    bool descendente = false;
};

ConfigReceita::ConfigReceita(fb::Connection& conn, Interaction& ui) : conn_(conn), ui_(ui) {
    // The slots must follow PaginaReceita's values, since pagina() indexes by the enum cast to
    // size_t: slot 0 holds the deductions, whose code column colunaCodigo names COD_TCE.
    paginas_[0] = std::make_unique<Pagina>(leitura("RECORC_DEDUCOES", kSqlDeducoes), conn, ui);
    paginas_[1] = std::make_unique<Pagina>(leitura("RECTAB", kSqlTodas), conn, ui);
    paginas_[2] = std::make_unique<Pagina>(leitura("RECEIT", kSqlAnulacao), conn, ui);
}

// The statements in the order abrir runs them.
std::vector<std::string> ConfigReceita::consultasAbertura() {
    return {kSqlAnulacao, kSqlTodas, kSqlDescricoes, kSqlClasse, kSqlDeducoes};
}

ConfigReceita::~ConfigReceita() = default;

void ConfigReceita::setLockReader(LockReader r) {
    for (auto& p : paginas_) p->registro.setLockReader(r);
}

ConfigReceita::Pagina& ConfigReceita::pagina(PaginaReceita p) {
    // at() throws std::out_of_range for a value past the third slot.
    return *paginas_.at(static_cast<size_t>(p));
}

const ConfigReceita::Pagina& ConfigReceita::pagina(PaginaReceita p) const {
    return *paginas_.at(static_cast<size_t>(p));
}

const char* ConfigReceita::colunaCodigo(PaginaReceita p) {
    return p == PaginaReceita::Deducoes ? "COD_TCE" : "CODRE_ORIGEM";
}

bool ConfigReceita::abrir() {
    // One read transaction for the whole opening.
    fb::Transaction tr = conn_.begin();
    // Rereads a page in the shared transaction and makes what it read both the saved and the
    // working copy.
    auto le = [&tr](Pagina& p) {
        p.registro.reler(tr);
        p.assume(p.registro.dados().tabela);
    };
    le(pagina(PaginaReceita::Anulacao));
    le(pagina(PaginaReceita::Todas));
    descricoes_.clear();
    // Maps codre to nomre: column 1 is codre, column 0 is nomre.
    for (const auto& r : tr.query(kSqlDescricoes))
        descricoes_.emplace(r[1].asString(), r[0].asString());

    const auto rows = tr.query(kSqlClasse);
    // No deduction row gives an empty class, as does a blank one; either way the transaction is
    // committed, the message shown and the deductions page left unread.
    receitas_ = rows.empty() ? std::string() : rows.front()[0].asString();
    if (AllTrim(receitas_).empty()) {
        tr.commit();
        ui_.show({"TCE/MT (2014)", BoxIcon::Information,
                  "Receitas de Dedução não configurada no Orçamento."});
        return false;
    }
    le(pagina(PaginaReceita::Deducoes));
    tr.commit();
    return true;
}

std::string ConfigReceita::tituloDeducoes() const {
    // Example: class "17" gives a title ending in "(17xx)".
    return kTituloDeducoes + receitas_ + "xx)";
}

const packet::Table& ConfigReceita::tabela(PaginaReceita p) const {
    return pagina(p).tabela;
}

const std::vector<packet::RowId>& ConfigReceita::linhas(PaginaReceita p) const {
    return pagina(p).cursor.rows();
}

void ConfigReceita::ordena(PaginaReceita p, const std::string& campo) {
    Pagina& pg = pagina(p);
    // An unknown field leaves the order as it was.
    const int col = pg.tabela.fieldIndex(campo);
    if (col < 0) return;
    const std::string nome = pg.tabela.fields()[col].name;
    // Ascending at the first click on a title; on the alternating pages the next click on the
    // same title turns the order round.
    pg.descendente = p != PaginaReceita::Deducoes && pg.ordem == nome && !pg.descendente;
    pg.ordem = nome;
    pg.reordena();
}

std::string ConfigReceita::descricao(const std::string& codre) const {
    const auto it = descricoes_.find(codre);
    return it == descricoes_.end() ? std::string() : it->second;
}

std::string ConfigReceita::prefixoBase(PaginaReceita p) {
    // starts_with with an empty prefix accepts every code, so only the deductions page is narrowed
    // when filtro uses this prefix.
    return p == PaginaReceita::Deducoes ? "9.7" : "";
}

std::string ConfigReceita::textoPesquisa(PaginaReceita p, packet::RowId id) const {
    const packet::Table& t = tabela(p);
    const std::string codigo = AchaCODRE(t.text(id, t.field("CODRE")));
    // A deduction's court code is the revenue's with the deduction category 9 in front.
    if (p == PaginaReceita::Deducoes) return "9" + substrChars(codigo, 1, 7);
    return substrChars(codigo, 0, 7);
}

bool ConfigReceita::defineCodigo(PaginaReceita p, packet::RowId id, std::string_view codigoTCE) {
    // The negative postings page has no court-code column; false tells the caller nothing changed.
    if (p == PaginaReceita::Anulacao) return false;
    Pagina& pg = pagina(p);
    pg.tabela.set(id, colunaCodigo(p), Value(FormataCODRE(codigoTCE)));
    return true;
}

bool ConfigReceita::apagaCodigo(PaginaReceita p, packet::RowId id) {
    if (p == PaginaReceita::Anulacao) return false;
    Pagina& pg = pagina(p);
    const int col = pg.tabela.field(colunaCodigo(p));
    // A blank code already counts as absent: false, and no change is logged.
    if (AllTrim(pg.tabela.text(id, col)).empty()) return false;
    pg.tabela.setNull(id, col);
    return true;
}

bool ConfigReceita::defineAnulada(packet::RowId id, const std::string& texto) {
    Pagina& pg = pagina(PaginaReceita::Anulacao);
    const int col = pg.tabela.field("NLANC_ANULA");
    const std::string t = AllTrim(texto);
    // Unchanged text returns at once, so re-entering the same value logs no change.
    if (t == pg.tabela.text(id, col)) return true;
    // A whole number only: "2,5" would otherwise be taken as another posting's number.
    const auto numero = Decimal::parse(t);
    try {
        if (!t.empty() && (!numero || numero->scale != 0))
            throw ConversionError("'" + t + "' não é um inteiro válido para o campo NLANC_ANULA");
        // Empty text stores null; numero is dereferenced only when the text is non-empty and
        // parsed with scale 0. Example: "12" stores 12, while "2,5" shows the error and returns
        // false.
        pg.tabela.set(id, col, t.empty() ? Value() : Value(numero->units));
    } catch (const ConversionError& e) {
        ui_.show({"Erro", BoxIcon::Error, e.what()});
        return false;
    }
    return true;
}

bool ConfigReceita::pendente() const {
    // True while any page's working copy holds changes not yet merged.
    return std::any_of(paginas_.begin(), paginas_.end(),
                       [](const auto& p) { return p->tabela.hasChanges(); });
}

bool ConfigReceita::confirmar() {
    std::vector<Envio> envios;
    // Pages with no changes are left out; the rest go in one call to Registro::envia, in the order
    // Todas, Deducoes, Anulacao.
    for (PaginaReceita p : {PaginaReceita::Todas, PaginaReceita::Deducoes, PaginaReceita::Anulacao})
        if (auto a = alteracoesDe(pagina(p).tabela); !a.empty())
            envios.push_back({&pagina(p).registro, std::move(a)});
    if (envios.empty()) {
        ui_.show({"", BoxIcon::Warning, "Nenhum registro a ser salvo!"});
        return false;
    }
    // On failure nothing is merged, so the edits stay pending and can be sent again or discarded.
    if (!Registro::envia(envios)) {
        ui_.show({"Erro", BoxIcon::Error,
                  "Erro ao Gravar o Registro!\r\rObs.: Verifique a trava do Diário. Pode ser ela o "
                  "bloqueio da gravação!"});
        return false;
    }
    for (auto& p : paginas_) {
        // Merging makes the sent rows the base for later changes, and copying them to lido makes
        // descarta return to this saved state.
        p->tabela.mergeChangeLog();
        p->lido = p->tabela;
    }
    ui_.show({"", BoxIcon::Information, "Salvo com sucesso!"});
    return true;
}

void ConfigReceita::descarta() {
    for (auto& p : paginas_) {
        // The cursor is rebuilt, keeping each page's chosen order.
        p->tabela = p->lido;
        p->reordena();
    }
}

// ---------------------------------------------------------------- the court's revenues

ReceitasTCE::ReceitasTCE(const std::string& pathAplic) {
    const packet::Table lida =
        packet::readPacket(packet::resolveFileNoCase(pathAplic, "ESPECIFICACAO_RECEITA.xml"));
    const int cc = lida.field("ESPRC_CODIGO"), cd = lida.field("ESPRC_DESCRICAO");
    lida.field("ESPRC_TIPO_CONTA");  // without it no code could be told analytic: refused now
    packet::Cursor ordem(lida);
    ordem.sortBy({{cc}});
    // Rows are copied in code order, so row ids follow ESPRC_CODIGO; codigos_ and descricoes_ are
    // indexed by those ids and hold the text passed through UpperAcentos, as filtro's search text
    // is.
    tabela_ = packet::Table(lida.fields());
    for (packet::RowId id : ordem.rows()) {
        std::vector<Value> v;
        for (int i = 0; i < lida.fieldCount(); ++i) v.push_back(lida.value(id, i));
        const packet::RowId novo = tabela_.append(std::span<const Value>(v));
        codigos_.resize(novo + 1);
        descricoes_.resize(novo + 1);
        codigos_[novo] = UpperAcentos(lida.text(id, cc));
        descricoes_[novo] = UpperAcentos(lida.text(id, cd));
    }
    // The appended rows are merged so the loaded table shows no pending changes.
    tabela_.mergeChangeLog();
}

std::function<bool(const packet::RowView&)> ReceitasTCE::filtro(
    const std::string& texto, const std::string& prefixoBase) const {
    // An empty text gives an empty function, meaning no filter. The lambda captures this, so the
    // ReceitasTCE must outlive it; a row passes when its code starts with prefixoBase and its code
    // or description contains the converted text.
    if (texto.empty()) return {};
    return [this, t = UpperAcentos(texto), prefixoBase](const packet::RowView& r) {
        const std::string& codigo = codigos_.at(r.id());
        if (!codigo.starts_with(prefixoBase)) return false;
        return codigo.find(t) != std::string::npos ||
               descricoes_.at(r.id()).find(t) != std::string::npos;
    };
}

bool ReceitasTCE::analitica(packet::RowId id) const {
    // A code counts as analytic when its ESPRC_TIPO_CONTA is not blank.
    return !AllTrim(tabela_.text(id, tabela_.field("ESPRC_TIPO_CONTA"))).empty();
}

std::string ReceitasTCE::codigo(packet::RowId id) const {
    return std::string(tabela_.text(id, tabela_.field("ESPRC_CODIGO")));
}

// ---------------------------------------------------------------- the entity's revenues

Consulta consultaReceitas(fb::Connection& conn, const std::string& texto) {
    std::string sql =
        "SELECT A.* FROM RECTAB A WHERE A.CODRENUMERO IN (SELECT SUBSTRING(B.BALCO FROM 2 FOR "
        "10) FROM CONPLA_TCE B WHERE B.BALCO LIKE '4%' AND B.TIPO = 'A')";
    // The base statement keeps the RECTAB rows whose CODRENUMERO equals ten characters of BALCO
    // from its second on, for CONPLA_TCE rows whose BALCO starts with 4 and whose TIPO is 'A'.
    fb::Params p;
    // Longer than any code or description, a text still matches nothing when cut here.
    const std::string t = substrChars(AllTrim(texto), 0, 100);
    if (!t.empty()) {
        // The text is matched as typed: its wildcards are escaped, so "%" and "_" are plain.
        std::string escapado;
        for (char c : t) {
            // Example: "10%_" becomes "10\%\_". At most 100 characters go in, so at most 200 come
            // out, the VARCHAR length of each parameter.
            if (c == '%' || c == '_' || c == '\\') escapado += '\\';
            escapado += c;
        }
        sql +=
            "   AND ((A.CODRE LIKE '%' || CAST(? AS VARCHAR(200)) || '%' ESCAPE '\\') or "
            "(A.NOMRE LIKE '%' || CAST(? AS VARCHAR(200)) || '%' ESCAPE '\\')) ";
        // The same escaped text fills both placeholders, one for CODRE and one for NOMRE; with no
        // text the parameters stay empty and every row is listed.
        p = {Value(escapado), Value(escapado)};
    }
    sql += " Order by a.codre ";
    return executaConsulta(conn, sql, p);
}

}  // namespace aplicmt::registers
