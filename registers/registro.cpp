/*
 * Runs a register form from its Descricao. It reads d_.sql into dados_ and keeps a current row,
 * atual_, and a mode. In edit mode, edicao_ is the working copy of one row. incluir or alterar
 * fill that copy, define writes into it, and confirmar runs the descriptor's checks and sends an
 * Alteracao. Envia writes the changes of one or more registers in a single transaction, addressing
 * each row by its key, or by every written column when there is no key. Labels beside fields come
 * from TABEMPRESA or from court tables read from packet files under pathAplic_, and those files
 * are cached once read. Look-ups go through the Escolhas passed in.
 */
#include "registers/registro.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "data/errors.h"
#include "data/funcoes.h"
#include "data/packet/file_lookup.h"
#include "data/packet/reader.h"

namespace aplicmt::registers {

namespace {

// Comparison is by byte, with toupper on each byte cast to unsigned char. Only single-byte letters
// are folded, and the bytes of multibyte characters must match exactly.
bool mesmoNome(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

bool contem(const std::vector<std::string>& v, std::string_view nome) {
    return std::any_of(v.begin(), v.end(),
                       [&](const std::string& s) { return mesmoNome(s, nome); });
}

}  // namespace

// An empty text counts as empty, since all_of on no characters is true. With a mask, "  /  /    "
// or "  .   -  " count as empty, while without one only blanks do.
bool textoVazio(std::string_view texto, bool mascarado) {
    return std::all_of(texto.begin(), texto.end(), [&](char c) {
        return c == ' ' || (mascarado && (c == '/' || c == '.' || c == '-'));
    });
}

// With no falha set, verifica tests vazio(campo), so this describes a required field shown with a
// warning icon.
Verificacao obrigatorio(std::string campo, std::string mensagem) {
    return {std::move(campo), std::move(mensagem), {}, {}, BoxIcon::Warning};
}

// Fails, with an error icon, when the law number and year are not both whole numbers, or when no
// TCEMT_LEI row has that number and a year of approval equal to ANOLEI.
Verificacao verificaLei() {
    Verificacao v;
    v.campo = "LEI_NUMERO";
    v.mensagem = "Campo de LEI e Ano da Lei não existem no cadastro de LEIS!!!";
    v.icone = BoxIcon::Error;
    v.falha = [](Registro& r) {
        // Numbers that are not numbers cannot be in the register: no query for them.
        const auto numero = Decimal::parse(AllTrim(r.texto("LEI_NUMERO")));
        const auto ano = Decimal::parse(AllTrim(r.texto("ANOLEI")));
        if (!numero || !ano || numero->scale != 0 || ano->scale != 0) return true;
        return r
            .consulta(
                "SELECT LEI_NUMERO FROM TCEMT_LEI WHERE LEI_NUMERO = ? AND "
                "EXTRACT(YEAR FROM DATAAPROVACAO) = ?",
                {Value(numero->units), Value(ano->units)})
            .empty();
    };
    return v;
}

// An empty function means no filter: for empty text, or for a column outside the table. Integer
// columns need an exact match with the trimmed text. Other columns match any case-sensitive
// substring of the untrimmed text.
std::function<bool(const packet::RowView&)> filtroPesquisa(const packet::Table& t, int coluna,
                                                           std::string texto) {
    if (texto.empty() || coluna < 0 || coluna >= t.fieldCount()) return {};
    if (t.fields()[coluna].fieldClass == packet::FieldClass::Integer)
        return [coluna, texto = AllTrim(texto)](const packet::RowView& r) {
            return r.text(coluna) == texto;
        };
    return [coluna, texto = std::move(texto)](const packet::RowView& r) {
        return r.value(coluna).asString().find(texto) != std::string::npos;
    };
}

// A chooser that never chooses, for registers built without a user: every look-up comes back
// empty. A single static instance is shared.
Escolhas& semEscolhas() {
    struct Nenhuma : Escolhas {
        std::optional<packet::RowId> escolhe(TipoEscolha, const std::string&,
                                             const packet::Table&) override {
            return std::nullopt;
        }
    };
    static Nenhuma s;
    return s;
}

// Only modified rows are reported, and insertions and deletions are skipped. Each before-value is
// rebuilt from the cell's original text with the field's type, or left null when there was none. A
// row whose values all came back equal is dropped.
std::vector<Alteracao> alteracoesDe(const packet::Table& t) {
    std::vector<Alteracao> alteracoes;
    const auto& campos = t.fields();
    for (const auto& ch : t.changes()) {
        if (ch.kind != packet::RowState::Modified) continue;
        Alteracao a{Alteracao::Edicao, {}, {}};
        for (int i = 0; i < t.fieldCount(); ++i) {
            const auto original = t.originalText(ch.row, i);
            a.antes.push_back(!original || t.originalIsNull(ch.row, i)
                                  ? Value()
                                  : packet::Table::cellValue(campos[i], *original));
            a.depois.push_back(t.value(ch.row, i));
        }
        if (a.antes != a.depois) alteracoes.push_back(std::move(a));
    }
    return alteracoes;
}

// ---------------------------------------------------------------- construction and reading

Registro::Registro(const Descricao& d, fb::Connection& conn, Interaction& ui, Escolhas& escolhas,
                   std::string pathAplic)
    : d_(d), conn_(conn), ui_(ui), escolhas_(escolhas), pathAplic_(std::move(pathAplic)) {
    // The descriptor may move the folder of court tables. An empty path is kept as it is.
    if (d_.pastaTabelas && !pathAplic_.empty()) pathAplic_ = d_.pastaTabelas(conn_, pathAplic_);
}

// Any edit in progress is dropped first. A descriptor that needs the folder gets no data and no
// current row when the folder is missing.
void Registro::abrir() {
    paraNavegacao();
    if (d_.semDadosSemPasta && pathAplic_.empty()) {
        dados_ = {};
        atual_ = -1;
        return;
    }
    reler();
}

// Reads in a transaction of its own, committed once the rows and labels are in place.
void Registro::reler() {
    fb::Transaction tr = conn_.begin();
    reler(tr);
    tr.commit();
}

void Registro::reler(fb::Transaction& tr) {
    dados_ = executaConsulta(tr, d_.sql, parametros_);
    // The current position is kept within the new size. For example, atual_ 5 with three rows
    // becomes 2, -1 with rows becomes 0, and no rows gives -1.
    atual_ = linhas() ? std::clamp(atual_, 0, static_cast<int>(linhas()) - 1) : -1;
    preencheRotulos();
}

// Moving is ignored while editing, so the working row stays tied to the row it came from.
void Registro::posiciona(int linha) {
    if (modo_ != Modo::Navegacao || linha < 0 || linha >= static_cast<int>(linhas())) return;
    atual_ = linha;
    preencheRotulos();
}

// Before a first read the table has no fields, and every name gives -1.
int Registro::indice(const std::string& coluna) const {
    return dados_.tabela.fieldCount() ? dados_.tabela.fieldIndex(coluna) : -1;
}

// The first field whose column matches, ignoring letter case.
const Campo* Registro::campo(const std::string& coluna) const {
    for (const auto& c : d_.campos)
        if (mesmoNome(c.coluna, coluna)) return &c;
    return nullptr;
}

const Coluna* Registro::coluna(const std::string& nome) const {
    const int i = indice(nome);
    return i < 0 ? nullptr : &dados_.colunas[i];
}

// A position out of range gives a row of nulls sized to the columns, as confirmar relies on when
// nothing is current.
std::vector<Value> Registro::linha(int pos) const {
    std::vector<Value> v(dados_.colunas.size());
    if (pos < 0 || pos >= static_cast<int>(linhas())) return v;
    const packet::RowId id = dados_.tabela.row(pos);
    for (size_t i = 0; i < v.size(); ++i) v[i] = dados_.tabela.value(id, static_cast<int>(i));
    return v;
}

// The value as read, whatever the edits. An insertion has no stored row, so it gives null.
Value Registro::valorLido(const std::string& coluna) const {
    const int i = indice(coluna);
    if (i < 0 || atual_ < 0 || (modo_ == Modo::Edicao && inserindo_)) return {};
    return dados_.tabela.value(dados_.tabela.row(atual_), i);
}

// ---------------------------------------------------------------- the record

Value Registro::valor(const std::string& coluna) const {
    // While editing this is the working copy; otherwise it is the current row. An unknown column
    // gives null.
    const int i = indice(coluna);
    if (i < 0) return {};
    if (modo_ == Modo::Edicao) return edicao_[i];
    if (atual_ < 0) return {};
    return dados_.tabela.value(dados_.tabela.row(atual_), i);
}

std::string Registro::texto(const std::string& coluna) const {
    return valor(coluna).asString();
}

// An unknown column throws ConfigError. Outside edit mode the record first enters edit mode
// through alterar. With no current row that fails, shows alterarVazio, and the value is dropped.
void Registro::define(const std::string& coluna, Value v) {
    const int i = indice(coluna);
    if (i < 0) throw ConfigError("Campo não encontrado: " + coluna);
    if (modo_ != Modo::Edicao) {
        // A look-up writing into the form puts the current row into edit state.
        if (!alterar()) return;
    }
    edicao_[i] = std::move(v);
}

// Null, blanks, or only mask punctuation for date and masked fields.
bool Registro::vazio(const std::string& coluna) const {
    const Value v = valor(coluna);
    if (v.isNull()) return true;
    const Campo* c = campo(coluna);
    const bool mascarado = c && (c->tipo == TipoCampo::Data || !c->mascara.empty());
    return textoVazio(v.asString(), mascarado);
}

std::string Registro::rotulo(const std::string& coluna) const {
    const auto it = rotulos_.find(coluna);
    return it == rotulos_.end() ? std::string() : it->second;
}

// ---------------------------------------------------------------- modes

Estado Registro::estado() const {
    // Buttons follow the mode: add, alter and delete only in navigation, each when the descriptor
    // allows it; confirm and the editors only while editing. The extra action shows in the mode
    // chosen by extraEmEdicao.
    Estado e;
    const bool nav = modo_ == Modo::Navegacao;
    e.incluir = nav && d_.temIncluir;
    e.alterar = nav && d_.temAlterar;
    e.excluir = nav && d_.temExcluir;
    e.confirmar = !nav;
    e.grade = nav;
    e.editores = !nav;
    e.fechar = true;
    e.extra = d_.acaoExtra && (d_.extraEmEdicao ? !nav : nav);
    e.legendaFechar = nav ? d_.legendaFechar : d_.legendaCancelar;
    return e;
}

// bloqueadosAoAlterar applies only when an existing row is altered; on insertion those fields stay
// open. The descriptor's habilitado test is checked after the switch-off set.
bool Registro::editavel(const Campo& c) const {
    if (modo_ != Modo::Edicao || c.somenteLeitura || desligados_.count(c.coluna)) return false;
    if (c.habilitado && !c.habilitado(*this)) return false;
    return inserindo_ || !contem(d_.bloqueadosAoAlterar, c.coluna);
}

void Registro::habilita(const std::string& coluna, bool sim) {
    if (sim)
        desligados_.erase(coluna);
    else
        desligados_.insert(coluna);
}

// The value is cleared only while editing and only for a column that was read. Otherwise just the
// field is disabled.
void Registro::desligaELimpa(const std::string& coluna) {
    habilita(coluna, false);
    if (modo_ == Modo::Edicao && indice(coluna) >= 0) define(coluna, Value());
}

// Labels are not touched here. Callers refill them once the row to show is known.
void Registro::paraNavegacao() {
    modo_ = Modo::Navegacao;
    inserindo_ = false;
    edicao_.clear();
    desligados_.clear();
}

// Needs a first read, since the working row is sized from its columns. The aoIncluir hook runs
// before focus is chosen, so fields it disables are not given focus.
bool Registro::incluir() {
    if (modo_ != Modo::Navegacao || !d_.temIncluir || !dados_.tabela.fieldCount()) return false;
    modo_ = Modo::Edicao;
    inserindo_ = true;
    edicao_.assign(dados_.colunas.size(), Value());
    // A first column named CODIGO starts at 0, not null, so the column is sent with the insert.
    if (indice("CODIGO") == 0) edicao_[0] = Value(0);
    rotulos_.clear();
    desligados_.clear();
    if (d_.aoIncluir) d_.aoIncluir(*this);
    foco_.clear();
    for (const auto& c : d_.campos)
        if (editavel(c)) {
            foco_ = c.coluna;
            break;
        }
    return true;
}

// The working row is copied from the current row, and that copy is also the before-image confirmar
// uses to address the row.
bool Registro::alterar() {
    if (modo_ != Modo::Navegacao) return false;
    if (atual_ < 0) {
        mostra(d_.mensagens.alterarVazio);
        return false;
    }
    edicao_ = linha(atual_);
    modo_ = Modo::Edicao;
    inserindo_ = false;
    desligados_.clear();
    if (d_.aoAlterar) d_.aoAlterar(*this);
    // Focus goes to focoAlterar when it is set, and otherwise to the first editable field.
    foco_ = d_.focoAlterar;
    if (foco_.empty())
        for (const auto& c : d_.campos)
            if (editavel(c)) {
                foco_ = c.coluna;
                break;
            }
    return true;
}

// Runs podeExcluir, then the question, then the deletion in its own transaction. The local row is
// removed only after the send succeeded.
bool Registro::excluir() {
    if (modo_ != Modo::Navegacao || !d_.temExcluir) return false;
    if (atual_ < 0) {
        mostra(d_.mensagens.excluirVazio);
        return false;
    }
    if (d_.podeExcluir && !d_.podeExcluir(*this)) return false;
    if (!ui_.ask(d_.mensagens.perguntaExcluir)) return false;
    if (!envia({{Alteracao::Exclusao, linha(atual_), {}}})) {
        mostra(d_.mensagens.erroExcluir);
        return false;
    }
    dados_.tabela.remove(dados_.tabela.row(atual_));
    dados_.tabela.mergeChangeLog();
    // Stays on the same position or moves to the new last row. Three rows at position 2 leave
    // position 1, and deleting the only row leaves -1.
    atual_ = std::min(atual_, static_cast<int>(linhas()) - 1);
    preencheRotulos();
    mostra(d_.mensagens.excluido);
    return true;
}

// Checks run in the descriptor's order and stop at the first failure, which receives the focus. A
// check with `quando` false is skipped. A failing check with no message fails silently.
bool Registro::verifica() {
    for (const auto& v : d_.verificacoes) {
        if (v.quando && !v.quando(*this)) continue;
        const bool falhou = v.falha ? v.falha(*this) : vazio(v.campo);
        if (!falhou) continue;
        if (!v.mensagem.empty())
            mostra(
                {v.icone == BoxIcon::Error ? std::string("Erro") : d_.mensagens.tituloVerificacao,
                 v.icone, v.mensagem});
        foco_ = v.campo;
        return false;
    }
    return true;
}

bool Registro::confirmar() {
    if (modo_ != Modo::Edicao) return false;
    foco_.clear();
    if (!verifica()) return false;
    // Runs after the checks and before the Alteracao is built, so values it sets are sent.
    if (d_.antesDeGravar) d_.antesDeGravar(*this);
    // The before-image is the stored current row, empty for an insertion. The after-image is the
    // whole working row.
    Alteracao a{inserindo_ ? Alteracao::Inclusao : Alteracao::Edicao,
                inserindo_ ? std::vector<Value>{} : linha(atual_), edicao_};
    if (!envia({a})) {
        mostra(d_.mensagens.erroGravar);
        return false;
    }
    // The working copy takes the row as it was sent; after an insertion it is read again, as
    // the database may have filled what the form left empty (a column's default, a trigger's
    // code): the new row is then addressed by what is stored and can be altered or deleted at
    // once.
    auto& t = dados_.tabela;
    const bool novo = inserindo_;
    const std::vector<Value> enviada = edicao_;
    const bool comCodigo = indice("CODIGO") == 0;
    // Filled only when inserting into a register whose first column is CODIGO.
    std::set<std::string> codigos;  // the codes before the save, to find the new row after it
    if (novo && comCodigo)
        for (packet::RowId r : t.rows()) codigos.insert(t.value(r, 0).asString());
    // Fields are written into the local table before the re-read, so without a re-read the grid
    // already shows the saved values.
    const packet::RowId id = inserindo_ ? t.append() : t.row(atual_);
    for (size_t i = 0; i < edicao_.size(); ++i) t.set(id, static_cast<int>(i), edicao_[i]);
    t.mergeChangeLog();
    // Until the re-read, the appended row is the last one.
    if (inserindo_) atual_ = static_cast<int>(linhas()) - 1;
    paraNavegacao();
    // A register without CODIGO that only altered a row is not read again, and keeps the local
    // copy.
    if (novo || comCodigo) {
        reler();
        // Example: codes {1, 2, 5} before the save and {1, 2, 5, 6} after it make the row holding
        // 6 current.
        if (novo) {
            // The code the database gave need not be the largest: the new row is the one whose
            // code was not there before (the last such, should another user have added one
            // too). Without a code, the last row that holds every value the form sent.
            for (size_t i = 0; i < linhas(); ++i)
                if (comCodigo ? !codigos.count(t.value(t.row(i), 0).asString())
                              : mesmaGravacao(linha(static_cast<int>(i)), enviada))
                    atual_ = static_cast<int>(i);
        }
    }
    preencheRotulos();
    mostra(d_.mensagens.gravado);
    return true;
}

// A cancel drops the working row and returns false, so the form stays open. Labels are refilled
// from the stored row.
bool Registro::fechar() {
    if (modo_ == Modo::Navegacao) return true;
    paraNavegacao();
    preencheRotulos();
    return false;
}

// ---------------------------------------------------------------- saving

bool Registro::envia(const std::vector<Alteracao>& alteracoes) {
    // An empty list succeeds without opening a transaction.
    if (alteracoes.empty()) return true;
    return envia(std::vector<Envio>{{this, alteracoes}});
}

// Every register's changes go in one transaction on the first register's connection. Any change
// that fails rolls back all of them. Database and conversion errors are reported through the first
// register and return false, while other exceptions are passed to the caller.
bool Registro::envia(const std::vector<Envio>& envios) {
    if (envios.empty()) return true;
    Registro& primeiro = *envios.front().registro;
    try {
        fb::Transaction tr = primeiro.conn_.begin();
        for (const auto& e : envios)
            if (!e.registro->enviaEm(tr, e.alteracoes)) {
                tr.rollback();
                return false;
            }
        tr.commit();
        return true;
    } catch (const fb::FbError& e) {
        Tratar_Erro(e.what(), primeiro.ui_, primeiro.lockReader_);
    } catch (const ConversionError& e) {
        primeiro.mostra({"Erro", BoxIcon::Error, e.what()});
    }
    return false;
}

// Key names the table lacks are skipped. If none remain, the fallback below is used.
bool Registro::enviaEm(fb::Transaction& tr, const std::vector<Alteracao>& alteracoes) {
    const auto& cols = dados_.colunas;
    std::vector<int> chave;
    for (const auto& k : d_.chave)
        if (int i = indice(k); i >= 0) chave.push_back(i);
    // Without a key, a row is addressed by every column the form writes: a column the database
    // fills itself (a date of registration) says nothing of which row the user means.
    if (chave.empty())
        for (size_t i = 0; i < cols.size(); ++i)
            if (!contem(d_.naoGrava, cols[i].nome)) chave.push_back(static_cast<int>(i));

    // Column names come from the database's own description of the table, never from data.
    auto onde = [&](const std::vector<Value>& antes, fb::Params& p) {
        std::string w;
        for (int i : chave) {
            w += w.empty() ? " WHERE " : " AND ";
            // Columns flagged horario are compared by their date part only.
            w += cols[i].horario ? "CAST(" + cols[i].nome + " AS DATE)" : cols[i].nome;
            // IS NOT DISTINCT FROM lets a null before-value match a null column, where "=" would
            // match nothing.
            w += " IS NOT DISTINCT FROM ?";
            p.push_back(valorParaBanco(cols[i], antes[i]));
        }
        return w;
    };
    // Columns in naoGrava are never written, nor used to address a row in the no-key case.
    auto grava = [&](size_t i) { return !contem(d_.naoGrava, cols[i].nome); };

    for (const auto& a : alteracoes) {
        fb::Params p;
        std::string sql;
        if (a.tipo == Alteracao::Inclusao) {
            // Null cells are left out so the table's defaults apply.
            std::string nomes, marcas;
            for (size_t i = 0; i < cols.size(); ++i) {
                // A value that becomes null in conversion for the database is left out as well, so
                // the database default applies.
                if (!grava(i) || a.depois[i].isNull()) continue;
                Value v = valorParaBanco(cols[i], a.depois[i]);
                if (v.isNull()) continue;
                nomes += (nomes.empty() ? "" : ",") + cols[i].nome;
                marcas += marcas.empty() ? "?" : ",?";
                p.push_back(std::move(v));
            }
            sql = "INSERT INTO " + d_.tabela + " (" + nomes + ") VALUES (" + marcas + ")";
            tr.execute(sql, p);
            continue;
        }
        if (a.tipo == Alteracao::Edicao) {
            std::string sets;
            for (size_t i = 0; i < cols.size(); ++i) {
                // Only columns whose value changed are set. An edit with no change sends nothing
                // for that row.
                if (!grava(i) || a.depois[i] == a.antes[i]) continue;
                sets += (sets.empty() ? "" : ",") + cols[i].nome + " = ?";
                p.push_back(valorParaBanco(cols[i], a.depois[i]));
            }
            if (sets.empty()) continue;
            sql = "UPDATE " + d_.tabela + " SET " + sets;
        } else {
            sql = "DELETE FROM " + d_.tabela;
        }
        sql += onde(a.antes, p);
        // Two rows that cannot be told apart, or a row another user changed meanwhile,
        // reject the whole save.
        if (tr.execute(sql, p) != 1) return false;
    }
    return true;
}

// Tells whether a re-read row holds what the form sent. Columns not written, and values sent as
// null, are skipped, since the database may have filled them.
bool Registro::mesmaGravacao(const std::vector<Value>& lida,
                             const std::vector<Value>& enviada) const {
    const auto& cols = dados_.colunas;
    for (size_t i = 0; i < cols.size() && i < enviada.size() && i < lida.size(); ++i) {
        if (contem(d_.naoGrava, cols[i].nome)) continue;
        const Value v = valorParaBanco(cols[i], enviada[i]);
        if (v.isNull()) continue;  // left to the database
        const Value l = valorParaBanco(cols[i], lida[i]);
        if (l.isNull()) return false;
        // For a real, 1000 against 1000.0005 differs by 5e-4, within the 1e-3 allowed, so they are
        // equal. Small values use an absolute margin of 1e-6.
        bool igual = l == v;
        // Fixed-width texts come back padded with blanks; a FLOAT column keeps fewer digits.
        if (cols[i].tipo == TipoColuna::Texto)
            igual = RTrim(l.asString()) == RTrim(v.asString());
        else if (cols[i].tipo == TipoColuna::Real)
            igual = std::abs(l.asDouble() - v.asDouble()) <=
                    1e-6 * std::max(1.0, std::abs(v.asDouble()));
        if (!igual) return false;
    }
    return true;
}

// An empty text shows nothing, so a descriptor can leave any message blank to silence it.
void Registro::mostra(const MessageBox& box) {
    if (!box.text.empty()) ui_.show(box);
}

std::vector<fb::Row> Registro::consulta(std::string_view sql, const fb::Params& params) {
    return conn_.query(sql, params);
}

// ---------------------------------------------------------------- court tables and look-ups

bool Registro::temTabelaInterna(const std::string& arquivo) const {
    // The file is looked up case-insensitively, and never without a folder.
    return !pathAplic_.empty() && packet::findFileNoCase(pathAplic_, arquivo).has_value();
}

// Each file is read once and kept for the register's lifetime, so later changes to the file are
// not seen.
const packet::Table& Registro::tabelaInterna(const std::string& arquivo) {
    auto it = tabelas_.find(arquivo);
    if (it == tabelas_.end())
        it = tabelas_
                 .emplace(arquivo,
                          packet::readPacket(packet::resolveFileNoCase(pathAplic_, arquivo)))
                 .first;
    return it->second;
}

// Runs the query, lets the chooser pick a row, and returns every column of that row by name.
// Cancelling gives nullopt.
std::optional<std::map<std::string, Value>> Registro::escolhe(TipoEscolha tipo,
                                                              const std::string& titulo,
                                                              std::string_view sql,
                                                              const fb::Params& params) {
    const Consulta c = executaConsulta(conn_, sql, params);
    const auto id = escolhas_.escolhe(tipo, titulo, c.tabela);
    if (!id) return std::nullopt;
    std::map<std::string, Value> r;
    for (int i = 0; i < c.tabela.fieldCount(); ++i) r[c.colunas[i].nome] = c.tabela.value(*id, i);
    return r;
}

namespace {

// The first row whose code text equals `codigo` exactly, without trimming or number matching.
std::optional<std::string> descricaoTI(const packet::Table& t, const Campo& c,
                                       const std::string& codigo) {
    const int cc = t.field(c.codigoTI), cd = t.field(c.descricaoTI);
    for (packet::RowId id : t.rows())
        if (t.text(id, cc) == codigo) return std::string(t.text(id, cd));
    return std::nullopt;
}

}  // namespace

// Fields that are not lists, or have no court file, keep their fixed items. A missing file gives
// an empty list. Each item is StrZero(2, code), "-" and the first 27 characters of the
// description.
std::vector<std::string> Registro::itens(const Campo& c) {
    if (c.arquivoTI.empty() || c.tipo != TipoCampo::Lista) return c.itens;
    std::vector<std::string> r;
    if (!temTabelaInterna(c.arquivoTI)) return r;
    const packet::Table& t = tabelaInterna(c.arquivoTI);
    const int cc = t.field(c.codigoTI), cd = t.field(c.descricaoTI);
    for (packet::RowId id : t.rows())
        r.push_back(StrZero(2, t.text(id, cc)) + "-" + substrChars(t.text(id, cd), 0, 27));
    return r;
}

// Codes match when equal after trimming, or when both are whole numbers of the same value, so
// "007" matches "7".
bool mesmoCodigo(std::string_view a, std::string_view b) {
    const std::string x = AllTrim(a), y = AllTrim(b);
    if (x == y) return true;
    const auto m = Decimal::parse(x), n = Decimal::parse(y);
    return m && n && m->scale == 0 && n->scale == 0 && m->units == n->units;
}

// An empty code selects the item whose code is empty, such as the "none" entry from itensTI. Empty
// item codes never match a non-empty code. No match gives -1.
int posicaoDoCodigo(const std::vector<ItemTI>& itens, std::string_view codigo) {
    const bool vazio = AllTrim(codigo).empty();
    for (size_t i = 0; i < itens.size(); ++i) {
        const std::string& c = itens[i].codigo;
        if (vazio ? c.empty() : (!c.empty() && mesmoCodigo(c, codigo)))
            return static_cast<int>(i);
    }
    return -1;
}

// The "none" entry, when set, comes first with an empty code. With digitosTI, each caption is
// prefixed with its code through StrZero.
std::vector<ItemTI> Registro::itensTI(const Campo& c) {
    std::vector<ItemTI> r;
    if (!c.itemNenhum.empty()) r.push_back({c.itemNenhum, {}});
    if (c.arquivoTI.empty() || !temTabelaInterna(c.arquivoTI)) return r;
    const packet::Table& t = tabelaInterna(c.arquivoTI);
    const int cc = t.field(c.codigoTI), cd = t.field(c.descricaoTI);
    for (packet::RowId id : t.rows()) {
        const std::string codigo(t.text(id, cc));
        const std::string desc(t.text(id, cd));
        r.push_back({c.digitosTI > 0 ? StrZero(c.digitosTI, codigo) + " - " + desc : desc, codigo});
    }
    return r;
}

// Fields with nomeAoLado take the entity name for a whole-number value. Court-table fields take
// the description of their code. Any other field gets no label.
void Registro::preencheRotulos() {
    rotulos_.clear();
    for (const auto& c : d_.campos) {
        if (c.nomeAoLado && !vazio(c.coluna)) {
            const auto n = Decimal::parse(AllTrim(texto(c.coluna)));
            const auto rows =
                n && n->scale == 0
                    ? consulta("select nome from TABEMPRESA where empresa = ?", {Value(n->units)})
                    : std::vector<fb::Row>{};
            if (!rows.empty()) rotulos_[c.coluna] = rows[0][0].asString();
            continue;
        }
        if (c.tipo != TipoCampo::CodigoTI || vazio(c.coluna) || !temTabelaInterna(c.arquivoTI))
            continue;
        try {
            if (auto d = descricaoTI(tabelaInterna(c.arquivoTI), c, AllTrim(texto(c.coluna))))
                rotulos_[c.coluna] = *d;
        } catch (const ConfigError&) {
            // A court table that cannot be read leaves the label empty; the chooser says why.
        }
    }
}

// Each field's look-up kind decides the query and what is written. A chosen value passes through
// define, which puts a navigating record into edit mode.
bool Registro::pesquisar(const std::string& nome) {
    const Campo* c = campo(nome);
    if (!c) return false;
    switch (c->pesquisa) {
        case TipoPesquisa::Entidade:
            if (auto r = escolhe(TipoEscolha::Entidade, "Pesquisa Entidades",
                                 "SELECT EMPRESA,NOME FROM TABEMPRESA ORDER BY EMPRESA")) {
                define(c->coluna, (*r)["EMPRESA"]);
                if (c->nomeAoLado) rotulos_[c->coluna] = (*r)["NOME"].asString();
                return true;
            }
            return false;
        case TipoPesquisa::Lei:
            if (auto r = escolhe(TipoEscolha::Pesquisa, "Pesquisar Leis",
                                 "SELECT * FROM TCEMT_LEI ORDER BY EMPRESA, LEI_NUMERO")) {
                define("LEI_NUMERO", (*r)["LEI_NUMERO"]);
                const Value data = (*r)["DATAAPROVACAO"];
                // ANOLEI takes the four characters from index 6 of the approval date's text. For a
                // text in dd/mm/yyyy form, that is the year.
                define("ANOLEI",
                       data.isNull() ? Value() : Value(substrChars(data.asString(), 6, 4)));
                return true;
            }
            return false;
        case TipoPesquisa::Conselho:
            if (auto r = escolhe(TipoEscolha::Conselho, "Pesquisa Conselhos Municipais Cadastrados",
                                 "SELECT * FROM TCEMT_CONSMUNIC ORDER BY codigo")) {
                define(c->coluna, (*r)["CODIGO"]);
                return true;
            }
            return false;
        case TipoPesquisa::Fornecedor:
            if (auto r = escolhe(TipoEscolha::Pesquisa, "Pesquisar Fornecedor ",
                                 "SELECT * FROM DESFOR ORDER BY CODIF")) {
                // The field receives INSMF, not CODIF, which is also the column that sair checks a
                // typed value against.
                define(c->coluna, (*r)["INSMF"]);
                rotulos_[c->coluna] = (*r)["NOME"].asString();
                return true;
            }
            return false;
        case TipoPesquisa::Receita:
            if (auto codre = escolhas_.escolheReceita(conn_)) {
                define(c->coluna, Value(*codre));
                return true;
            }
            return false;
        case TipoPesquisa::Interna: {
            const packet::Table& t = tabelaInterna(c->arquivoTI);
            if (auto id = escolhas_.escolhe(TipoEscolha::Interna, c->tituloTI, t)) {
                define(c->coluna, t.value(*id, t.field(c->codigoTI)));
                rotulos_[c->coluna] = std::string(t.text(*id, t.field(c->descricaoTI)));
                return true;
            }
            return false;
        }
        case TipoPesquisa::Propria:
            return c->acaoPesquisa && c->acaoPesquisa(*this);
        case TipoPesquisa::Nenhuma:
            break;
    }
    return false;
}

// Only edit mode checks anything. A non-empty value that is not found opens the field's look-up.
// The field's aoSair hook runs last, whatever the check found.
Saida Registro::sair(const std::string& nome) {
    const Campo* c = campo(nome);
    if (!c || modo_ != Modo::Edicao) return {};
    if (!vazio(nome)) {
        const std::string v = AllTrim(texto(nome));
        const auto inteiro = Decimal::parse(v);
        const bool ehInteiro = inteiro && inteiro->scale == 0;
        switch (c->pesquisa) {
            case TipoPesquisa::Entidade: {
                const auto rows =
                    ehInteiro ? consulta("select empresa,nome from TABEMPRESA where empresa = ?",
                                         {Value(inteiro->units)})
                              : std::vector<fb::Row>{};
                if (rows.empty()) {
                    rotulos_.erase(nome);
                    pesquisar(nome);
                } else if (c->nomeAoLado) {
                    rotulos_[nome] = rows[0][1].asString();
                }
                break;
            }
            case TipoPesquisa::Conselho: {
                // The label is cleared first. Without EMPRESA, no council is checked and the label
                // stays empty.
                rotulos_[nome].clear();
                if (vazio("EMPRESA")) break;
                const auto rows = ehInteiro ? consulta(
                                                  "select tipo_conselho, natureza, datainicio from "
                                                  "TCEMT_CONSMUNIC where codigo = ?",
                                                  {Value(inteiro->units)})
                                            : std::vector<fb::Row>{};
                if (rows.empty()) {
                    // A chosen council is checked again through a recursive call, which ends when
                    // the value is found or the user cancels.
                    if (pesquisar(nome)) return sair(nome);
                    break;
                }
                rotulos_[nome] = "Tipo Conselho: " + rows[0][0].asString() +
                                 " - Natureza: " + rows[0][1].asString() +
                                 " - Data Inicio: " + rows[0][2].asString();
                break;
            }
            case TipoPesquisa::Fornecedor: {
                // The trimmed typed text is compared with INSMF as text, not as a number.
                const auto rows =
                    consulta("select INSMF, NOME FROM DESFOR where INSMF = ?", {Value(v)});
                if (!rows.empty()) {
                    rotulos_[nome] = rows[0][1].asString();
                } else {
                    rotulos_[nome].clear();
                    pesquisar(nome);
                }
                break;
            }
            case TipoPesquisa::Interna: {
                if (auto d = descricaoTI(tabelaInterna(c->arquivoTI), *c, v)) {
                    rotulos_[nome] = *d;
                } else {
                    rotulos_[nome].clear();
                    pesquisar(nome);
                }
                break;
            }
            default:
                break;
        }
    }
    if (c->aoSair) return c->aoSair(*this);
    return {};
}

}  // namespace aplicmt::registers
