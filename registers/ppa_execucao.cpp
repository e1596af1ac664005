/*
 * Keeps the plan-execution packet file in memory as dados_, always sorted by the seven key
 * columns. escolhePeriodo picks an entity and a four-month period and filters the rows to them.
 * When the period has no rows yet, it first computes them from the plan and writes the whole file.
 * An edit runs as alterar, which takes a snapshot, then define, which accepts only the two
 * percentage columns. It ends with confirmar, which writes the whole table, or fechar, which
 * restores the snapshot. dados_ changes only after a write has succeeded, except for an edit in
 * progress.
 */
#include "registers/ppa_execucao.h"

#include "data/errors.h"
#include "data/funcoes.h"
#include "data/packet/reader.h"
#include "data/packet/writer.h"

namespace aplicmt::registers {

namespace fs = std::filesystem;

namespace {

// The key columns in sorting priority: entity first and competence last.
const char* const kChaves[] = {"Empresa",     "FN_Codigo",     "SFN_Codigo",     "PRG_Codigo",
                               "PRAT_Numero", "PPA_Exercicio", "PPA_Competencia"};

// The rows ordered by the file's seven keys.
packet::Table ordenada(const packet::Table& t) {
    // Sorting goes through a cursor, and the rows are copied in that order into a new table. Null
    // cells stay unset, and the change log is merged, so the copy starts with no pending changes.
    // Row ids of the result differ from those of `t`.
    packet::Cursor c(t);
    std::vector<packet::Cursor::SortKey> chaves;
    for (const char* k : kChaves) chaves.push_back({t.field(k)});
    c.sortBy(chaves);
    packet::Table r(t.fields());
    for (packet::RowId id : c.rows()) {
        const packet::RowId n = r.append();
        for (int i = 0; i < t.fieldCount(); ++i)
            if (!t.isNull(id, i)) r.set(n, i, t.value(id, i));
    }
    r.mergeChangeLog();
    return r;
}

// The day before the first of the next month. (2024, 4) gives the serial of 2024-05-01 minus one,
// which is 2024-04-30. Month 12 rolls over to January of the next year.
Date ultimoDia(int ano, int mes) {
    const Date seguinte = mes == 12 ? Date{ano + 1, 1, 1} : Date{ano, mes + 1, 1};
    return Date::fromSerial(seguinte.serial() - 1);
}

}  // namespace

// The order here is the order of the cells appended in escolhePeriodo. The constructor maps the
// columns it reads by name onto this list.
const std::vector<packet::Field>& camposPpaExecucao() {
    using packet::Field;
    static const std::vector<Field> campos = {
        Field::integer("Empresa"),          Field::fixedChar("FN_Codigo", 2),
        Field::fixedChar("SFN_Codigo", 3),  Field::fixedChar("PRG_Codigo", 4),
        Field::fixedChar("PRAT_Numero", 5), Field::fixedChar("PPA_Exercicio", 4),
        Field::fixedChar("PPA_Competencia", 2), Field::real("PPA_VALOR"),
        Field::real("PPA_META"),            Field::real("PPAEX_PercMetaFinanceira"),
        Field::real("PPAEX_PercMetaFisica")};
    return campos;
}

// The first two characters of each item become the competence stored in the file, so "04 - ABRIL"
// becomes "04".
const std::vector<std::string>& periodosPpa() {
    static const std::vector<std::string> p = {"04 - ABRIL", "08 - AGOSTO", "12 - DEZEMBRO"};
    return p;
}

// Only programs marked PPA = 'S', from laws dated up to `referencia`, with entry type IN or NV,
// are summed by entity, function, subfunction, program, action, type and plan start year. A group
// whose type is not NV still yields a row, with a value and a goal of 0.
std::vector<LinhaPpa> calculaPpa(fb::Connection& conn, int64_t entidade, int exercicio,
                                 const Date& referencia) {
    const auto rows = conn.query(
        "SELECT A.EMPRESA, A.FUNCAO, A.SUBFUNCAO, B.PROGRAMA, A.PROJATIV, A.TIPO_LANC, "
        "C.ANOINI, SUM(A.ANO1), SUM(A.ANO2), SUM(A.ANO3), SUM(A.ANO4), SUM(A.META1), "
        "SUM(A.META2), SUM(A.META3), SUM(A.META4) FROM PPA_ACOES A "
        "JOIN PPA_PROGRAMA B ON B.CODPROG = A.CODPROG JOIN PPA_CADASTRO C ON C.CODLEI = A.CODLEI "
        "WHERE B.PPA = 'S' AND C.DTLEI <= ? AND A.TIPO_LANC IN ('IN','NV') AND A.EMPRESA = ? "
        "GROUP BY A.EMPRESA, A.FUNCAO, A.SUBFUNCAO, B.PROGRAMA, A.PROJATIV, A.TIPO_LANC, "
        "C.ANOINI ORDER BY 1, 2, 3, 4",
        {Value(referencia), Value(entidade)});
    std::vector<LinhaPpa> r;
    for (const auto& row : rows) {
        double valor = 0, meta = 0;
        // The exercise's place in the plan: its first year gives ANO1/META1, and so on.
        const int64_t ano = row[6].isNull() ? -1 : exercicio - row[6].asInt();
        // The type is trimmed before it is compared, so a padded "NV " still matches. Years
        // outside 0..3 keep both amounts at 0.
        if (AllTrim(row[5].asString()) == "NV" && ano >= 0 && ano <= 3) {
            valor = row[7 + ano].isNull() ? 0 : row[7 + ano].asDouble();
            meta = row[11 + ano].isNull() ? 0 : row[11 + ano].asDouble();
        }
        r.push_back({row[0].asInt(), AllTrim(row[1].asString()), AllTrim(row[2].asString()),
                     AllTrim(row[3].asString()), AllTrim(row[4].asString()), valor, meta});
    }
    return r;
}

// A missing file, or one whose existence cannot be checked (the error_code keeps exists from
// throwing), is written empty. A file that is found is read and its columns are matched by name to
// the current field list. Columns the file lacks stay null, and extra ones are ignored.
PpaExecucao::PpaExecucao(fb::Connection& conn, Interaction& ui, fs::path arquivo)
    : conn_(conn), ui_(ui), arquivo_(std::move(arquivo)), dados_(camposPpaExecucao()) {
    std::error_code ec;
    if (!fs::exists(arquivo_, ec)) {
        grava(dados_);
        return;
    }
    const packet::Table lida = packet::readPacket(arquivo_);
    packet::Table t(camposPpaExecucao());
    for (packet::RowId id : lida.rows()) {
        const packet::RowId n = t.append();
        for (int c = 0; c < t.fieldCount(); ++c) {
            // fieldIndex gives a negative index for a column the file does not have, and the test
            // skips it.
            const int o = lida.fieldIndex(t.fields()[c].name);
            if (o >= 0 && !lida.isNull(id, o)) t.set(n, c, lida.value(id, o));
        }
    }
    t.mergeChangeLog();
    dados_ = ordenada(t);
}

// Any std::exception from the save is shown in an error box and turned into false. Callers then
// keep their previous dados_.
bool PpaExecucao::grava(const packet::Table& t) {
    try {
        packet::savePacket(t, arquivo_);
        return true;
    } catch (const std::exception& e) {
        ui_.show({"Erro", BoxIcon::Error, "Erro ao gravar " + arquivo_.string() + ": " + e.what()});
        return false;
    }
}

// Without a chosen entity, no row passes. Rows with a null Empresa are skipped before their value
// is compared.
void PpaExecucao::filtra() {
    filtradas_.clear();
    if (!entidade_) return;
    const int ce = dados_.field("Empresa"), cc = dados_.field("PPA_Competencia");
    for (packet::RowId id : dados_.rows())
        if (!dados_.isNull(id, ce) && dados_.value(id, ce).asInt() == *entidade_ &&
            dados_.text(id, cc) == competencia_)
            filtradas_.push_back(id);
}

// Does nothing outside navigation or for an index outside the three periods. Answering no to the
// question keeps the file and goes on with the period. Answering yes writes an empty file before
// anything else.
bool PpaExecucao::escolhePeriodo(std::optional<int64_t> entidade, int periodo, bool refazer) {
    if (modo_ != Modo::Navegacao || periodo < 0 || periodo >= 3) return false;
    if (!entidade) {
        ui_.show({"Atenção", BoxIcon::Warning, "Escolha a Entidade!"});
        return false;
    }
    if (refazer && ui_.ask({"Atenção", BoxIcon::Question,
                            "Deseja Realmente Eliminar \"TODOS\" os Registros deste XML?"})) {
        packet::Table vazia(camposPpaExecucao());
        if (!grava(vazia)) return false;
        dados_ = std::move(vazia);
    }
    entidade_ = entidade;
    // The two-character competence, such as "04", is compared with the fixed two-character column
    // in filtra.
    competencia_ = periodosPpa()[periodo].substr(0, 2);
    const auto ano = conn_.query("select MEXER from cadcli");
    // The exercise comes from CADCLI.MEXER. No row, or a null value, gives 0.
    const int exercicio = ano.empty() || ano[0][0].isNull() ? 0 : static_cast<int>(ano[0][0].asInt());
    filtra();
    // Computing only when the entity and period have no rows keeps percentages already typed when
    // the period is chosen again.
    if (filtradas_.empty()) {
        // Work is done on a copy so that a failed write leaves dados_ and the file in step.
        packet::Table t = dados_;
        // stoi("08") gives 8, so the plan in force on the last day of August of the exercise is
        // used.
        const Date ref = ultimoDia(exercicio, std::stoi(competencia_));
        for (const LinhaPpa& l : calculaPpa(conn_, *entidade, exercicio, ref))
            t.append({Value(l.empresa), Value(l.funcao), Value(l.subfuncao), Value(l.programa),
                      Value(l.projativ), Value(std::to_string(exercicio)), Value(competencia_),
                      Value(l.valor), Value(l.meta), Value(0.0), Value(0.0)});
        t.mergeChangeLog();
        t = ordenada(t);
        if (!grava(t)) return false;
        dados_ = std::move(t);
        filtra();
    }
    return true;
}

// `linha` indexes the filtered rows, not the table. The whole table is copied so that fechar can
// undo the edit.
bool PpaExecucao::alterar(int linha) {
    if (modo_ != Modo::Navegacao) return false;
    if (filtradas_.empty()) {
        ui_.show({"Informação", BoxIcon::Information, "Não existem registros para alterar!!!"});
        return false;
    }
    if (linha < 0 || linha >= static_cast<int>(filtradas_.size())) return false;
    original_ = dados_;
    editada_ = linha;
    modo_ = Modo::Edicao;
    return true;
}

// Only the two percentage columns can be written, and only while editing. A value the column
// cannot hold shows the ConversionError and returns false, with the row as it was.
bool PpaExecucao::define(const std::string& coluna, const Value& v) {
    if (modo_ != Modo::Edicao) return false;
    if (coluna != "PPAEX_PercMetaFinanceira" && coluna != "PPAEX_PercMetaFisica") return false;
    try {
        dados_.set(filtradas_[editada_], coluna, v);
    } catch (const ConversionError& e) {
        ui_.show({"Erro", BoxIcon::Error, e.what()});
        return false;
    }
    return true;
}

// If the write fails, the form stays in edit mode with the row kept, so the user can try again or
// cancel.
bool PpaExecucao::confirmar() {
    if (modo_ != Modo::Edicao) return false;
    dados_.mergeChangeLog();
    if (!grava(dados_)) return false;
    modo_ = Modo::Navegacao;
    editada_ = -1;
    ui_.show({"Informação", BoxIcon::Information, "Gravação efetuada com Sucesso!"});
    return true;
}

// Returns false after a cancel so the form stays open. The filter is rebuilt from the restored
// table.
bool PpaExecucao::fechar() {
    if (modo_ == Modo::Navegacao) return true;
    dados_ = original_;
    modo_ = Modo::Navegacao;
    editada_ = -1;
    filtra();
    return false;
}

}  // namespace aplicmt::registers
