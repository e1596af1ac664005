/*
 * Drives one export run from the form's choices and turns every way it can end into a RunResult.
 * BtnConfirmaClick lets one caller in at a time and hands the form to executa. executa resets the
 * ExportRun, repairs the data and checks the court folder, entity, output folder, type and client
 * record, saving the settings to the TCEMT section of the INI along the way. It then rebuilds the
 * log, runs the blocking checks, and lets ramo set the month and day for the type before calling
 * runExporters with the plan. stop, cancelado, falha and fimDaGeracao build the result from the
 * last box shown through Lembra and the log's counters, and exitCode maps that result to a process
 * exit code.
 */
#include "export/engine/run_driver.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <utility>

#include "data/atomic_file.h"
#include "data/config.h"
#include "data/errors.h"
#include "data/funcoes.h"
#include "data/ini_file.h"
#include "data/packet/aplic_folder.h"
#include "data/packet/file_lookup.h"
#include "data/packet/reader.h"
#include "data/trava_motor.h"
#include "export/engine/faz_ajustes.h"

namespace aplicmt::engine {

namespace fs = std::filesystem;

namespace {

// The INI section every key is read from by LeINI and written to by GravaINI.
constexpr std::string_view kSecao = "TCEMT";
// The ArqXML under which run-wide checks (funding sources against the court tables, organs) file
// their log entries, since they belong to no single file.
constexpr std::string_view kTodos = "TODOS";
// The ArqXML under which budget-against-execution mismatches are logged.
constexpr std::string_view kFonteRecurso = "FONTE DE RECURSO";

// A warning box under the "Atenção" title, used by most stops and notices of the run.
MessageBox atencao(std::string text) {
    return {"Atenção", BoxIcon::Warning, std::move(text)};
}

// Shown by cancelado and by fimDaGeracao whenever the run's Parar flag is set.
const MessageBox kCancelada{"Atenção", BoxIcon::Warning,
                            "Geração Cancelada!\r\rO arquivo que estava sendo gerado e os "
                            "seguintes NÃO foram gerados."};

// Parses the whole trimmed text as an int; blank text, trailing characters or an out-of-range
// number give nullopt. For example, " 12 " gives 12, "12a" gives nullopt and "-3" gives -3.
std::optional<int> toInt(std::string_view text) {
    const std::string t = Trim(text);
    int v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
    return v;
}

// Text of a column with the blanks of CHAR columns and unions removed.
std::string texto(const fb::Row& row, std::string_view column) {
    return Trim(row[column].asString());
}

// The query of the funding sources, one part per kind of record, each limited to the run's
// entity. FICHA is text in every part: the current account's number is text.
std::string sqlFontesContas(const ExportRun& run, fb::Params& params) {
    // One SELECT of the union, paired with the column that filtroEntidade limits to the run's
    // entity.
    struct Parte {
        const char* select;
        const char* entidade;
    };
    // Only the first part names its columns, because a UNION takes its column names from the first
    // SELECT. The later parts must keep the same order and compatible types, which is why every
    // FICHA is cast to VARCHAR(20).
    static constexpr Parte kPartes[] = {
        {"SELECT 'Empenho de Restos a Pagar no Contas' AS TIPO, C.EMPRESA, A.NEMPG AS EMPENHO, "
         "CAST(A.FICHA AS VARCHAR(20)) AS FICHA, A.FRI AS DRIDS_CODIGO, A.FRG AS DRGRP_CODIGO, "
         "A.FRC AS DRESP_CODIGO, LPAD(COALESCE(A.FONRO, '0'), 6, '0') AS DESTREC_CODIGO "
         "FROM DESPES A LEFT JOIN DESDIS C ON C.FICHA = A.FICHA "
         "WHERE A.VADEM > 0 AND C.EXTRA = 'S' AND C.BALCO LIKE '3211%'",
         "C.EMPRESA"},
        {"SELECT 'Ficha de DESPESA no Contas', D.EMPRESA, 0, CAST(D.FICHA AS VARCHAR(20)), "
         "D.FONINDUSO, D.FONGRUPO, D.FONCODIGO, LPAD(COALESCE(D.FONRO, '0'), 6, '0') "
         "FROM DESDIS D WHERE D.FICHA_EXTRA IS NULL",
         "D.EMPRESA"},
        {"SELECT 'Ficha de RECEITA no Contas', R.EMPRESA, 0, CAST(R.FICHA AS VARCHAR(20)), "
         "R.FONINDUSO, R.FONGRUPO, R.FONCODIGO, LPAD(COALESCE(R.FONRO, '0'), 6, '0') "
         "FROM RECDIS R WHERE R.FICHA_EXTRA IS NULL",
         "R.EMPRESA"},
        {"SELECT 'Ficha de DESPESA no Orçamento', O.EMPRESA, 0, CAST(O.FICHA AS VARCHAR(20)), "
         "O.FONINDUSO, O.FONGRUPO, O.FONCODIGO, LPAD(COALESCE(O.FONRO, '0'), 6, '0') "
         "FROM DESORC O WHERE 1 = 1",
         "O.EMPRESA"},
        {"SELECT 'Conta Corrente', E.EMPRESA, 0, CAST(E.CONTAC AS VARCHAR(20)), "
         "E.FONINDUSO, E.FONGRUPO, E.FONCODIGO, LPAD(COALESCE(E.FONRO, '0'), 6, '0') "
         "FROM DESCON E WHERE 1 = 1",
         "E.EMPRESA"},
    };
    // The parts are joined in array order, so any values filtroEntidade puts into params follow
    // the order of their text in the joined query.
    std::string sql;
    for (const Parte& p : kPartes) {
        if (!sql.empty()) sql += " UNION ";
        sql += p.select;
        sql += filtroEntidade(run, p.entidade, params);
    }
    // Ordinals are used because a UNION is ordered by position: TIPO, EMPRESA, EMPENHO.
    return sql + " ORDER BY 1, 2, 3";
}

// Builds four AND conditions comparing the funding columns of two aliases, with null read as an
// empty string so that two nulls match. For example, ("D","O") starts with " AND
// COALESCE(D.FONINDUSO, '') = COALESCE(O.FONINDUSO, '')".
std::string fonteIgual(const char* a, const char* b) {
    std::string s;
    for (const char* c : {"FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO"})
        s += fmt::format(" AND COALESCE({0}.{2}, '') = COALESCE({1}.{2}, '')", a, b, c);
    return s;
}

// Renders an alias's funding source as IDUSO.GRUPO.CODIGO.FONRO, with FONRO padded to six digits.
// Values 1, 2, 3 and 12 give "1.2.3.000012", and a null FONRO gives "000000".
std::string fonteTexto(const char* a) {
    return fmt::format(
        "COALESCE({0}.FONINDUSO, '')||'.'||COALESCE({0}.FONGRUPO, '')||'.'||"
        "COALESCE({0}.FONCODIGO, '')||'.'||LPAD(COALESCE({0}.FONRO, '0'), 6, '0')",
        a);
}

// Budget lines whose funding source no execution line of the same FICHA has.
const std::string& sqlOrcamentoExecucao() {
    // Built once, on first use. Each budget FICHA (DESORC for expense, RECORC for revenue) is kept
    // when no execution row of the same FICHA has all four funding columns equal. UNION ALL keeps
    // every such row, so each one becomes its own log entry.
    static const std::string sql =
        "SELECT 'Ficha de DESPESA' AS TIPO, O.EMPRESA, O.FICHA, " + fonteTexto("O") +
        " AS FONTERECURSO FROM DESORC O WHERE NOT EXISTS (SELECT 1 FROM DESDIS D WHERE "
        "D.FICHA = O.FICHA" +
        fonteIgual("D", "O") +
        ") UNION ALL SELECT 'Ficha de RECEITA' AS TIPO, R.EMPRESA, R.FICHA, " + fonteTexto("R") +
        " AS FONTERECURSO FROM RECORC R WHERE NOT EXISTS (SELECT 1 FROM RECDIS D WHERE "
        "D.FICHA = R.FICHA" +
        fonteIgual("D", "R") + ")";
    return sql;
}

// A court table, the column of the sqlFontesContas row whose code is looked up in it, and the
// part's name in messages.
struct TabelaFonte {
    const char* tabela;
    const char* coluna;
    const char* nome;  // as the messages call the part
};

// Checked in this order for each row, stopping at the first failure. The DESTREC_CODIGO entry must
// stay last, since its special cases end the row's checks. tabelasDoTribunalLidas also lists these
// tables.
constexpr TabelaFonte kTabelasFonte[] = {
    {"DESTINACAO_RECURSO_IDUSO", "DRIDS_CODIGO", "IDUSO"},
    {"DESTINACAO_RECURSO_GRUPO", "DRGRP_CODIGO", "GRUPO"},
    {"DESTINACAO_RECURSO_ESPECIFIC", "DRESP_CODIGO", "CODIGO"},
    {"DESTINACAO_RECURSO", "DESTREC_CODIGO", "CODIGO"},
};

struct RestosCheck {
    const char* coluna;  // of DESPES: the carried-over commitment lacks it when null
    const char* texto;
};

// The order decides which message a run gets: verificaRestosAPagar reports only the first column
// that some commitment lacks.
constexpr RestosCheck kRestos[] = {
    {"CODLO_ANT",
     "Existem Empenhos de Restos à Pagar sem a Unidade/Executora ou Orçamentária do Exercício "
     "Anterior!!!\r\rEmpenhos => "},
    {"CATEC_ANT",
     "Existem Empenhos de Restos à Pagar sem a Categoria Econômica do Exercício "
     "Anterior!!!\r\rEmpenhos => "},
    {"CFPRO_ANT",
     "Existem Empenhos de Restos à Pagar sem a Funcional do Exercício Anterior!!!\r\rEmpenhos "
     "=> "},
};

}  // namespace

// Forwards to the front end and remembers the last message, which the result carries.
class RunDriver::Lembra : public Interaction {
  public:
    // Holds references only, so ui and last must outlive it; RunDriver owns both last_ and this
    // object.
    Lembra(Interaction& ui, std::optional<MessageBox>& last) : ui_(ui), last_(last) {}
    void show(const MessageBox& box) override {
        // std::exchange clears the hook before calling it, so it fires once even if the hook
        // itself leads to another box.
        if (antesDaCaixa) std::exchange(antesDaCaixa, nullptr)();
        last_ = box;
        ui_.show(box);
    }
    // Questions and justification edits pass straight through; only show records into last_.
    bool ask(const MessageBox& question) override { return ui_.ask(question); }
    bool editaJustificativa(const PedidoJustificativa& pedido) override {
        return ui_.editaJustificativa(pedido);
    }

    // Called once before the next box, while set.
    std::function<void()> antesDaCaixa;

  private:
    Interaction& ui_;
    std::optional<MessageBox>& last_;
};

// Runs a check that may refuse with its own box: if it shows one, the observer's runEnding is
// called just before it. Desliga clears the hook on every exit, exceptions included, so a later
// box does not end the progress again. The check's own result is returned unchanged.
template <class F>
auto RunDriver::recusaNaPropriaCaixa(F&& verificacao) {
    lembra_->antesDaCaixa = [this] { run_.observer().runEnding(); };
    struct Desliga {
        Lembra& lembra;
        ~Desliga() { lembra.antesDaCaixa = nullptr; }
    } desliga{*lembra_};
    return verificacao();
}

// The TEMPESTIVO date as typed: exactly dd/mm/yyyy and a real date.
std::optional<Date> leDataTempestivo(std::string_view text) {
    const std::string t = Trim(text);
    if (t.size() != 10 || t[2] != '/' || t[5] != '/') return std::nullopt;
    // The eight digit positions of dd/mm/yyyy. "1/2/2024" already fails the size test, and
    // "01-02-2024" fails the slash test. Whether the digits form a real day is left to
    // Date::parse.
    for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
    return Date::parse(t);
}

// ---- the form ----------------------------------------------------------------------------

void ExportForm::ComboTIPOChange() {
    // A monthly run keeps a month index from 0 to 11, and an out-of-range one becomes 0; every
    // other type has no month (-1). The XML check boxes are then refilled for the new type.
    if (tipo() == GenerationType::Mensal) {
        if (CbMes < 0 || CbMes > 11) CbMes = 0;
    } else {
        CbMes = -1;
    }
    CheckXML.fill(tipo(), CheckBoxXML);
}

// Empty when no type is chosen; otherwise the type's submission folder for the month index, ending
// in a backslash.
std::string ExportForm::pasta() const {
    const auto t = tipo();
    if (!t) return {};
    return pastaEnvio(tipoEnvio(*t), CbMes) + "\\";
}

// Items read "0007 - NAME": the entity number zero-padded to four characters, because executa
// reads the entity back from exactly the first four characters.
std::vector<std::string> itensEntidade(BaseDados& dm) {
    std::vector<std::string> itens;
    for (const fb::Row& r : dm.Conexao().query("SELECT * FROM TABEMPRESA ORDER BY EMPRESA ASC"))
        itens.push_back(
            fmt::format("{:04} - {}", r["EMPRESA"].asInt(), UpperAcentos(r["NOME"].asString())));
    return itens;
}

// ---- TCEMTPARAM.INI ----------------------------------------------------------------------

const std::vector<std::string>& tabelasDoTribunalLidas() {
    // Built once on first call.
    static const std::vector<std::string> tabelas = [] {
        // The banks, the municipalities, the revenue specifications, the procurement document
        // types and the sanction types, read by the exporters; the funding-source tables, by
        // the run's own check.
        std::vector<std::string> t = {"banco.xml", "MUNICIPIO.xml", "ESPECIFICACAO_RECEITA.xml",
                                      "PROC_LICIT_TIPO_DOCUMENTO.xml", "TIPO_SANCAO.xml"};
        // Each funding-source table of kTabelasFonte, as its file name with ".xml".
        for (const TabelaFonte& f : kTabelasFonte) t.push_back(std::string(f.tabela) + ".xml");
        return t;
    }();
    return tabelas;
}

// A missing or non-numeric key falls back to its default: type 2, CHECKDATA_31 on, month -1. The
// entity is not stored in the form; its saved index (0 when absent) is returned to the caller.
int LeINI(ExportForm& form, const fs::path& path) {
    const IniFile ini(path);
    auto inteiro = [&](std::string_view key, int padrao) {
        return toInt(ini.read(kSecao, key)).value_or(padrao);
    };
    form.EdtLocal = pastaLocal(ini.read(kSecao, "CAMINHO"));
    form.ComboTIPO = inteiro("TIPOARQUIVO", 2);
    form.CheckData31 = inteiro("CHECKDATA_31", 1) != 0;
    form.EdDtTemp = ini.read(kSecao, "DATATEMPESTIVO");
    form.CbMes = inteiro("REFERENCIA", -1);
    return inteiro("ENTIDADE", 0);
}

// CAMINHOVISUAL is the local folder joined with the folder of the type and month, as pastaLocal
// makes it. Nothing reaches the file until save.
void GravaINI(const ExportForm& form, int entidadeIndex, const fs::path& path) {
    IniFile ini(path);
    ini.write(kSecao, "CAMINHO", form.EdtLocal);
    ini.write(kSecao, "CAMINHOVISUAL", pastaLocal(form.EdtLocal + form.pasta()));
    ini.write(kSecao, "TIPOARQUIVO", std::to_string(form.ComboTIPO));
    ini.write(kSecao, "DATATEMPESTIVO", form.EdDtTemp);
    ini.write(kSecao, "REFERENCIA", std::to_string(form.CbMes));
    ini.write(kSecao, "ENTIDADE", std::to_string(entidadeIndex));
    ini.save();
}

// ---- exit codes --------------------------------------------------------------------------

const char* outcomeName(RunResult::Outcome o) {
    // The empty name is reached only by a value outside the enumeration.
    switch (o) {
        case RunResult::Outcome::Completed:
            return "completed";
        case RunResult::Outcome::Stopped:
            return "stopped";
        case RunResult::Outcome::Blocked:
            return "blocked";
        case RunResult::Outcome::Failed:
            return "failed";
        case RunResult::Outcome::AlreadyRunning:
            return "already-running";
        case RunResult::Outcome::Cancelled:
            return "cancelled";
        case RunResult::Outcome::Incomplete:
            return "incomplete";
    }
    return "";
}

// The codes are 0 for a clean completion, 1 for incomplete or withheld files, 2 for a stop or
// block, and 3 for failure, a concurrent run or a cancel. A Completed result still gives 3 when
// cancelled is set, and 1 when withheld is 2, for example.
int exitCode(const RunResult& r) {
    switch (r.outcome) {
        case RunResult::Outcome::Stopped:
        case RunResult::Outcome::Blocked:
            return 2;
        case RunResult::Outcome::Failed:
        case RunResult::Outcome::AlreadyRunning:
        case RunResult::Outcome::Cancelled:
            return 3;
        case RunResult::Outcome::Incomplete:
            return 1;
        case RunResult::Outcome::Completed:
            break;
    }
    if (r.cancelled) return 3;
    return r.withheld > 0 ? 1 : 0;
}

// ---- the run -----------------------------------------------------------------------------

RunDriver::RunDriver(BaseDados& dm, Interaction& ui, RunObserver* observer,
                     const ExporterRegistry& registry)
    : dm_(dm),
      ui_(ui),
      registry_(registry),
      lembra_(std::make_unique<Lembra>(ui, last_)),
      run_(dm, *lembra_, observer) {}

// Defined here, where Lembra is a complete type, because std::unique_ptr<Lembra> needs that to be
// destroyed.
RunDriver::~RunDriver() = default;

// Goes through Lembra so that last_ is recorded and any pending hook fires.
void RunDriver::show(const MessageBox& box) {
    lembra_->show(box);
}

RunResult RunDriver::BtnConfirmaClick(ExportForm& form) {
    bool livre = false;
    // Swaps false for true atomically, so only one caller gets in; a second gets AlreadyRunning
    // without touching the run's state.
    if (!running_.compare_exchange_strong(livre, true)) {
        RunResult r;
        r.outcome = RunResult::Outcome::AlreadyRunning;
        return r;
    }
    // Clears the flag on every way out, exceptions included.
    struct Libera {
        std::atomic<bool>& flag;
        ~Libera() { flag = false; }
    } libera{running_};
    // Stays 0 until executa knows the plan, so a cancel before that reports no file progress.
    passos_ = 0;
    try {
        return executa(form);
    } catch (const RunCancelled&) {
        return cancelado();
    } catch (const std::exception& e) {
        // Any exception while Parar is set counts as a cancel, not a failure.
        if (run_.Parar.load()) return cancelado();
        return falha(e);
    }
}

RunResult RunDriver::cancelado() {
    run_.markCurrentCancelled();
    // Cut in the middle of a database call: the files after it are skipped, and counted, as
    // when the stop is seen between rows.
    if (passos_ > 0) run_.observer().filesProgress(passos_);
    // Progress is closed before the box, so the box is the last thing the user sees.
    run_.observer().runEnding();
    show(kCancelada);
    RunResult r;
    r.outcome = RunResult::Outcome::Cancelled;
    r.message = last_;
    r.cancelled = true;
    r.errors = run_.CdsLog.ErrosGeral;
    r.ignored = run_.CdsLog.ErroIgnorado;
    r.unavailable = run_.unavailable();
    return r;
}

// Without a box, the refusing check has already shown its own through Lembra, so last_ still
// carries that message into the result.
RunResult RunDriver::stop(StopReason reason, std::optional<MessageBox> box) {
    if (box) {
        run_.observer().runEnding();
        show(*box);
    }
    RunResult r;
    r.outcome = RunResult::Outcome::Stopped;
    r.stopReason = reason;
    r.message = last_;
    r.errors = run_.CdsLog.ErrosGeral;
    r.ignored = run_.CdsLog.ErroIgnorado;
    return r;
}

// For example: the error text, then "\rArquivo: ORGAO.XML - Registro: 5", with " - Campo: ... -
// Valor: ..." added for a ConversionError.
RunResult RunDriver::falha(const std::exception& e) {
    // The message names where the run was: the file, the row of its query and, when a value
    // could not be converted, the column and the value.
    std::string detalhe = e.what();
    if (!run_.ArqXML.empty()) {
        detalhe += "\rArquivo: " + run_.ArqXML;
        // A row number is given only while the cursor stands on a row.
        if (!run_.CdsGeral.Eof() && run_.CdsGeral.RecNo() > 0) {
            detalhe += fmt::format(" - Registro: {}", run_.CdsGeral.RecNo());
            if (dynamic_cast<const ConversionError*>(&e) && !run_.CdsGeral.lastFieldName().empty())
                detalhe += " - Campo: " + run_.CdsGeral.lastFieldName() + " - Valor: \"" +
                           run_.CdsGeral.lastFieldValue() + "\"";
        }
    }
    run_.markCurrentFailed();
    // The entries found before the failure are kept for the user, not lost with the run.
    if (logComecado_) {
        try {
            run_.salvaLog();
        } catch (const std::exception& erro) {
            detalhe += std::string("\rO registro de erros não pôde ser gravado: ") + erro.what();
        }
    }
    run_.observer().runEnding();
    show(
        {"Erro", BoxIcon::Error, "Erro na Geração dos Arquivos!\r\rDescrição do Erro: " + detalhe});
    RunResult r;
    r.outcome = RunResult::Outcome::Failed;
    r.message = last_;
    // Reflects a stop request even though the outcome is Failed.
    r.cancelled = run_.Parar.load();
    r.errors = run_.CdsLog.ErrosGeral;
    r.ignored = run_.CdsLog.ErroIgnorado;
    return r;
}

RunResult RunDriver::executa(ExportForm& form) {
    ExportRun& run = run_;
    RunObserver& obs = run.observer();

    // 2. Reset.
    last_.reset();
    // Cleared so that a failure before the log is rebuilt does not save over the previous one.
    logComecado_ = false;
    run.CdsLog.resetCounters();
    run.Parar = false;
    run.QtdDocGerado = 0;
    run.Advertencia = false;
    run.LicitacaoTIPO.clear();
    run.ArqXML.clear();
    run.CdsGeral.clear();
    // The observer shows the counters just reset.
    obs.countersChanged(run.CdsLog.errorCountLabel(), run.CdsLog.ignoredLabel());

    // 3. Repairs; their outcome never stops the run, a failed one (undone whole) is told.
    if (auto falhou = FazAjustes(dm_)) show(atencao(*falhou));

    fb::Connection& conn = dm_.Conexao();

    // 4. The prefix of the revenue-deduction codes: that of the first deduction by code
    // (DISTINCT cannot be ordered by a column it does not select).
    {
        // Takes the lowest CODRE. COALESCE gives '95' when its CODRE_REF is null, and an empty
        // table gives the same '95' below.
        auto rows = conn.query(
            "SELECT FIRST 1 COALESCE(SUBSTRING(A.CODRE_REF FROM 1 FOR 2), '95') AS REC "
            "FROM RECORC_DEDUCOES A ORDER BY A.CODRE");
        run.CodRecDeduz = rows.empty() ? "95" : rows.front()["REC"].asString();
    }

    // 5. The run's lists and folder.
    run.CdsLog.clearFileNames();
    run.Caminho = form.EdtLocal;
    run.clearFileList();
    run.clearCaches();
    run.CkReg = form.CkReg;
    run.CheckFazComErros = form.CheckFazComErros;
    run.CheckBoxXML = form.CheckBoxXML;
    run.CheckData31 = form.CheckData31;
    run.CheckXML = form.CheckXML;

    // 6. The court tables of the exercise.
    {
        // The exercise year from CADCLI.MEXER, or empty without a row. VerSeTemProgAplic shows its
        // boxes through Lembra, and an empty path means it has already told the user, so the stop
        // adds no box.
        auto cli = conn.query("SELECT MEXER FROM CADCLI");
        const std::string ano = cli.empty() ? std::string() : cli.front()[0].asString();
        run.PathAplic = recusaNaPropriaCaixa([&] { return VerSeTemProgAplic(ano, *lembra_); });
        if (run.PathAplic.empty()) return stop(StopReason::SemPastaAplic, std::nullopt);
    }

    // 7. The entity: the first four characters of its item, as a number.
    const std::optional<int> entidade =
        Trim(form.cbent).empty() ? std::nullopt : toInt(substrChars(form.cbent, 0, 4));
    // From an item such as "0007 - NOME" the entity is 7; a blank choice or a non-numeric prefix
    // stops the run.
    if (!entidade) return stop(StopReason::SemEntidade, atencao("Selecione a Entidade!"));

    // 8. The output folder.
    std::error_code ec;
    // The error_code overload makes a folder whose status cannot be read count as missing instead
    // of throwing.
    if (run.Caminho.empty() || !fs::is_directory(run.Caminho, ec))
        return stop(StopReason::PastaInexistente,
                    atencao("Local onde o Arquivo será gerado Inexistente!\r" + run.Caminho));

    // 9. The generation type.
    const std::optional<GenerationType> tipo = form.tipo();
    if (!tipo)
        return stop(StopReason::SemTipo,
                    atencao("Selecione pelo menos 1(um) tipo de arquivo a ser gerado!"));
    // The log rows of the run's own checks carry this run's type.
    run.TipoPasta = std::string(tipoPasta(*tipo));
    run.Pasta = form.pasta();

    // 10. Temporaries of a killed save of the settings go first.
    const fs::path ini = iniPath.empty() ? tcemtParamPath() : iniPath;
    removeStaleTemporaries(ini.parent_path().empty() ? fs::path(".") : ini.parent_path());
    GravaINI(form, entidadeIndex, ini);

    // 11-12. The client record.
    {
        // Read again for the detail level; Ano is taken only once that check passes.
        auto cli = conn.query("SELECT * FROM CADCLI");
        if (cli.empty() || Trim(cli.front()["TCEMT_NIVELDETALHA"].asString()).empty())
            return stop(StopReason::SemNivelDetalhamento,
                        atencao("Nivel de Detalhamento não informado!\rEntre no menu "
                                "\"Configurações > Gerais\" e informe!!!"));
        run.Ano = cli.front()["MEXER"].asString();
    }
    run.Entidade = std::to_string(*entidade);

    // 13. Reconciliations of the budget and the initial load.
    if (*tipo == GenerationType::Orcamento || *tipo == GenerationType::CargaInicial) {
        // Both bounds are the first day of the year, for example "01.01.2024" for Ano "2024".
        const std::string dia = "01.01." + run.Ano;
        // An unset reconciliation is skipped. A false result stops the run with no further box,
        // because the reconciliation has shown its own.
        for (const Conciliacao* c :
             {&CONFRONTA_RECEITA_CONTAS_CONDIA_TCE, &CONFRONTA_DESPESA_CONTAS_CONDIA_TCE})
            if (*c && !recusaNaPropriaCaixa([&] { return (*c)(run, dia, dia); }))
                return stop(StopReason::Conciliacao, std::nullopt);
    }

    // 15. The log rebuilt and saved empty; then 14, so that what the duplicate check of the
    // documents reports stays in the log of this run.
    {
        // The empty log replaces the old one in one rename; a copy under another letter case
        // goes only once the new one is on disk.
        removeStaleTemporaries(run.PastaPrograma);
        // The old log is replaced by an empty one on disk before anything is logged, and only then
        // is logComecado_ set.
        run.CdsLog.clear();
        run.salvaLog();
        logComecado_ = true;
        // Other spellings of the log file's name are removed only after the new one exists.
        // fs::remove reports false without an error for a file already gone, so only a real error
        // throws, and falha handles it.
        std::vector<fs::path> outros;
        for (const auto& e : fs::directory_iterator(run.PastaPrograma))
            if (e.path().filename() != kLogFileName &&
                Upper(e.path().filename().string()) == Upper(std::string(kLogFileName)))
                outros.push_back(e.path());
        for (const fs::path& p : outros)
            if (std::error_code rm; !fs::remove(p, rm) && rm)
                throw ConfigError(fb::mensagemArquivo("apagar o arquivo", p, rm));
    }
    // Runs after the log is rebuilt, so that its entries land in this run's log.
    run.VerificaDuplicidade("TCEMT_DOCDIVERSOS", "DD_NUMERO;DD_EXERCICIO;DD_MESCOMPETENCIA");

    // 16. Progress of the run: every step of the order, and the end.
    const std::vector<RunStep> plano = runPlan(*tipo, form.ComboMOV);
    // One step per plan entry plus the closing step that fimDaGeracao reports; a plan of 40 files
    // gives 41.
    run.resetProgress();
    passos_ = plano.size() + 1;
    obs.runStarted(passos_);
    obs.rowsProgress(0, 0);

    // 17. Carried-over commitments of MENSAL.
    if (*tipo == GenerationType::Mensal)
        if (auto r = verificaRestosAPagar()) return *r;

    // 18-20. Checks that withhold the whole run; errors found before them do not count.
    const int errosAntes = run.CdsLog.ErrosGeral;
    // Only errors added from here on can block the run.
    bool bloqueia = false;
    if (form.CheckFonteRecurso) bloqueia = verificaFonteRecurso(errosAntes);
    {
        // "CONTAC" only when TCEMT_CONTA is "C"; no row or any other value gives "CONTA".
        auto cli = conn.query("SELECT CADCLI.TCEMT_CONTA AS TIPO FROM CADCLI");
        run.TipoContaCorrente =
            !cli.empty() && Trim(cli.front()["TIPO"].asString()) == "C" ? "CONTAC" : "CONTA";
    }
    // verificaOrgaos is called first in the ||, so it runs and logs even when the funding check
    // has already blocked.
    bloqueia = verificaOrgaos(errosAntes) || bloqueia;

    // 21.
    run.LicitacaoTIPO.clear();

    // 22-23.
    if (!bloqueia) {
        // A blocked run skips the branch and the exporters, but still reaches fimDaGeracao, so its
        // log is saved and its message shown.
        if (auto r = ramo(*tipo, form, plano)) return *r;
    }
    return fimDaGeracao(form,
                        bloqueia ? RunResult::Outcome::Blocked : RunResult::Outcome::Completed);
}

std::optional<RunResult> RunDriver::verificaRestosAPagar() {
    // One read of the carried-over commitments for the three checks; the first check with a
    // commitment stops the run.
    std::string faltas, algumaFalta;
    for (const RestosCheck& c : kRestos) {
        // For CODLO_ANT this adds ", CASE WHEN A.CODLO_ANT IS NULL THEN 1 ELSE 0 END AS
        // SEM_CODLO_ANT", and the OR-joined condition keeps only commitments lacking at least one
        // of the three.
        faltas += fmt::format(", CASE WHEN A.{0} IS NULL THEN 1 ELSE 0 END AS SEM_{0}", c.coluna);
        algumaFalta += fmt::format("{}A.{} IS NULL", algumaFalta.empty() ? "" : " OR ", c.coluna);
    }
    const std::vector<fb::Row> linhas = run_.consulta(
        "SELECT A.NEMPG" + faltas +
        " FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA WHERE SUBSTRING(B.BALCO FROM 1 "
        "FOR 4) = '3211' AND (" +
        algumaFalta + ") ORDER BY A.NEMPG");
    // The commitments are listed comma-separated in NEMPG order under the first check that has
    // any.
    for (const RestosCheck& c : kRestos) {
        std::string lista;
        for (const fb::Row& r : linhas)
            if (r[std::string("SEM_") + c.coluna].asInt() == 1)
                lista += (lista.empty() ? "" : ", ") + r["NEMPG"].asString();
        if (lista.empty()) continue;
        return stop(StopReason::RestosAPagar,
                    atencao(c.texto + lista +
                            "\r\rVerifique os Empenhos listados e verifique tambem em "
                            "Configurações > Restos à Pagar, se esta parametrizado!!!"));
    }
    return std::nullopt;
}

bool RunDriver::verificaFonteRecurso(int errosAntes) {
    ExportRun& run = run_;

    // Budget against execution. Each row is one error (counted once).
    for (const fb::Row& r : run.consulta(sqlOrcamentoExecucao())) {
        run.ArqXML = std::string(kFonteRecurso);
        run.Advertencia = false;
        run.Log("A Fonte de Recurso \"(" + texto(r, "FONTERECURSO") + ")\" da " + texto(r, "TIPO") +
                    " no Orçamento está diferente da execução (Contas). "
                    "Ficha: \"" +
                    texto(r, "FICHA") + "\"",
                "Entre no Modulo Orçamento e no Modulo Contas e iguale as fontes de recurso.", 0);
    }
    run.ArqXML.clear();

    // Funding sources against the court's tables.
    fb::Params params;
    const std::string sql = sqlFontesContas(run, params);
    const auto rows = run.consulta(sql, params);
    if (!rows.empty()) {
        run.ArqXML = std::string(kTodos);
        // Without the IDUSO table in the court folder, every row is read but none is checked.
        const bool temTabelas =
            packet::findFileNoCase(run.PathAplic, "DESTINACAO_RECURSO_IDUSO.xml").has_value();
        const std::string dica =
            "Verifique a Fonte de Recurso da Ficha respeitando a tabela padrão do APLIC.";
        for (const fb::Row& r : rows) {
            const std::string tipo = texto(r, "TIPO");
            const std::string ident =
                tipo.starts_with("Empenho de Restos")
                    ? tipo + ": Empenho: " + texto(r, "EMPENHO") + " - Ficha: " + texto(r, "FICHA")
                    : tipo + ": " + texto(r, "FICHA");
            if (!temTabelas) continue;
            // Parts are checked in table order, and the first failure logs one error and ends the
            // row, so a row gives at most one entry. A blank IDUSO, GRUPO or specification code is
            // "not informed", while a blank destination is looked up like any code. A destination
            // of 999999 ends the row with no lookup.
            for (const TabelaFonte& t : kTabelasFonte) {
                const std::string codigo = texto(r, t.coluna);
                const bool destinacao = std::string_view(t.coluna) == "DESTREC_CODIGO";
                if (destinacao && codigo == "999999") break;
                std::string erro;
                if (codigo.empty() && !destinacao) {
                    erro = fmt::format("O {} da Fonte de Recurso não foi informado. ", t.nome);
                } else {
                    // The index is keyed on EXERCICIO and the part's column, so a code counts as
                    // found only for the run's year.
                    const auto& ix = run.ArqAplicIndex(t.tabela, {"EXERCICIO", t.coluna});
                    if (ix.find({std::string_view(run.Ano), std::string_view(codigo)}).empty())
                        erro = fmt::format(
                            "O {} ({}) da Fonte de Recurso não foi encontrado nas Tabela de "
                            "Bancos do Aplic. ",
                            t.nome, codigo);
                }
                if (erro.empty()) continue;
                run.Advertencia = false;
                run.Log(erro + ident, dica, 0);
                break;
            }
        }
        run.ArqXML.clear();
    }
    // True when either query added an error since errosAntes.
    return run.CdsLog.ErrosGeral > errosAntes;
}

// Checks the budget organs for codes used more than once and codes longer than two characters.
bool RunDriver::verificaOrgaos(int errosAntes) {
    ExportRun& run = run_;
    // Organs of the budget (not the extra-budgetary ones): codes used twice, codes longer
    // than the court's two characters.
    constexpr const char* kOrgaos =
        "SELECT 'REPETIDO' AS TIPO, ORGAO, COUNT(*) AS QTD FROM TABORGAO "
        "WHERE UPPER(COALESCE(NOME, '')) NOT LIKE '%EXTRA%' AND PODER <> '99' "
        "GROUP BY ORGAO HAVING COUNT(*) > 1 "
        "UNION ALL "
        "SELECT 'INVÁLIDO (Máximo 3 caracteres)' AS TIPO, ORGAO, COUNT(*) AS QTD FROM TABORGAO "
        "WHERE UPPER(COALESCE(NOME, '')) NOT LIKE '%EXTRA%' AND PODER <> '99' "
        "AND CHAR_LENGTH(TRIM(ORGAO)) > 2 GROUP BY ORGAO";
    bool bloqueia = false;
    const auto rows = dm_.Conexao().query(kOrgaos);
    if (rows.empty()) return false;
    run.ArqXML = std::string(kTodos);
    for (const fb::Row& r : rows) {
        const std::string tipo = texto(r, "TIPO");
        // A repeated code is logged as a warning and an invalid code as an error.
        run.Advertencia = tipo == "REPETIDO";
        run.Log("Existem códigos de orgãos repetidos ou inválidos. Orgão: " +
                    codigoFixo(texto(r, "ORGAO"), 2) +
                    " " + tipo + ".",
                "Módulo Contas > Cadastros Auxiliares > 1 - Tabela da Despesa", 0);
        // Recomputed after each row against the same errosAntes, so it also turns true for errors
        // the funding check added earlier.
        bloqueia = run.CdsLog.ErrosGeral > errosAntes;
    }
    run.ArqXML.clear();
    return bloqueia;
}

std::optional<RunResult> RunDriver::ramo(GenerationType tipo, const ExportForm& form,
                                         const std::vector<RunStep>& plano) {
    ExportRun& run = run_;
    fb::Connection& conn = dm_.Conexao();
    // Set again from the same type and form, so that the exporters see the same folder as the
    // checks.
    run.TipoPasta = std::string(tipoPasta(tipo));
    run.Pasta = form.pasta();
    switch (tipo) {
        case GenerationType::Orcamento:
            // A budget run uses month and day "00"; an initial load uses "99".
            run.Mes = "00";
            run.Dia = "00";
            break;
        case GenerationType::CargaInicial: {
            run.Mes = "99";
            run.Dia = "99";
            auto rows = conn.query(
                "SELECT CAST(SUM(DEBIT) AS NUMERIC(18,2)) AS DEBIT, CAST(SUM(CREDI) AS "
                "NUMERIC(18,2)) AS CREDI FROM CONDIA_TCE WHERE IE = 1");
            // Stops only when a total row exists and its debit and credit sums differ.
            if (!rows.empty() && !(rows.front()["DEBIT"] == rows.front()["CREDI"]))
                return stop(StopReason::DiarioAbertura,
                            atencao("Totais de Débito e Crédito da Abertura do Diário Aplic não "
                                    "confere!!!\rEntre no Diário Aplic > Lançamento Inicial > "
                                    "Manutenção e verfifique!!!"));
            break;
        }
        case GenerationType::Mensal: {
            // An out-of-range month index is clamped; index 5, for example, gives month 6, whose
            // item supplies Mes from its first two characters. PegaDia gets year 0 when Ano is not
            // numeric.
            const int mes = std::clamp(form.CbMes, 0, 11) + 1;
            run.Mes = substrChars(itensMes()[mes - 1], 0, 2);
            run.Dia = PegaDia(mes, toInt(run.Ano).value_or(0));
            // Payment orders up to the month that are not split over commitments.
            auto rows = run.consulta(
                "SELECT ORDPAG.ORDPG FROM ORDPAG LEFT JOIN RATEIO_PAGAMENTO RP ON "
                "RP.ORDPG = ORDPAG.ORDPG WHERE RP.ID IS NULL AND ORDPAG.COMP = 'S' AND "
                "EXTRACT(MONTH FROM ORDPAG.DTPAG) <= ? AND EXTRACT(YEAR FROM ORDPAG.DTPAG) = ?",
                {Value(int64_t{mes}), Value(int64_t{toInt(run.Ano).value_or(0)})});
            // Any payment order of the year, up to the chosen month, without a split over
            // commitments stops the run.
            if (!rows.empty())
                return stop(StopReason::PagamentoSemRateio,
                            MessageBox{"Geração Interrompida!!!", BoxIcon::Error,
                                       "Foram encontrados alguns pagamentos sem especificação do "
                                       "empenho!\rEntre no módulo contas, no menu \"Conta "
                                       "Corrente\" - \"6-Ordem de pagamento\" - \"6-Efetuar "
                                       "Rateio dos cheques p/ empenhos\""});
            // Reconciles from the month's first day to run.Dia of the month, in dd.mm.yyyy form.
            if (CONFRONTA_RECEITA_CONTAS_CONDIA_TCE && !recusaNaPropriaCaixa([&] {
                    return CONFRONTA_RECEITA_CONTAS_CONDIA_TCE(
                        run, "01." + run.Mes + "." + run.Ano,
                        run.Dia + "." + run.Mes + "." + run.Ano);
                }))
                return stop(StopReason::Conciliacao, std::nullopt);
            break;
        }
        case GenerationType::Tempestivo: {
            // Strictly a date: an impossible one is refused as an empty one is.
            const auto data = leDataTempestivo(form.EdDtTemp);
            if (!data)
                return stop(StopReason::DataTempestivo,
                            atencao("Informe a Data de Referência dos Tempestivos!!!"));
            // For 15/03/2024, DTemp becomes "15.03.2024" and Mes becomes "03".
            run.DTemp = fmt::format("{:02}.{:02}.{:04}", data->day, data->month, data->year);
            run.Mes = run.DTemp.substr(3, 2);
            break;
        }
    }
    run.ArqXML.clear();
    const fs::path pasta = run.outputFolder();
    std::error_code ec;
    fs::create_directories(pasta, ec);
    // A folder that cannot be created throws, and BtnConfirmaClick turns that into falha's result.
    if (ec) throw ConfigError(fb::mensagemArquivo("criar a pasta", pasta, ec));
    // Hidden names left by a run that was killed half-way through a write.
    removeStaleTemporaries(pasta);
    // Runs the plan in order; cancelling is seen inside, and the skipped files are still counted.
    runExporters(run, plano, registry_);
    return std::nullopt;
}

RunResult RunDriver::fimDaGeracao(const ExportForm& form, RunResult::Outcome outcome) {
    ExportRun& run = run_;
    // 24.
    run.observer().filesProgress(run.filesDone() + 1);
    run.observer().runEnding();
    // A chosen file that this version does not make, by name or with every file ticked: the
    // packet lacks it, so the run is never a complete success.
    const bool incompleto = run.unavailable() > 0;
    // Exactly one closing box is shown, chosen in this order: cancel, errors, unavailable files,
    // an empty log, warnings.
    if (run.Parar.load()) {
        show(kCancelada);
        outcome = RunResult::Outcome::Cancelled;
    } else if (run.CdsLog.ErrosGeral > 0) {
        show({"ERRO", BoxIcon::Error,
              form.CheckFazComErros
                  ? "Existem Arquivos Gerados com Erro!"
                  : "Existem Arquivos Gerados com Erro!\r\rObs.: Os Arquivos com erros NÃO foram "
                    "Gerados. \rFaça a correção e volte a executar esta rotina."});
    } else if (incompleto) {
        std::string nomes;
        for (const FileListEntry& f : run.LstArqs())
            if (f.status == kStatusIndisponivel) nomes += (nomes.empty() ? "" : ", ") + f.arquivo;
        show(atencao("Arquivos não disponíveis nesta versão NÃO foram gerados: " + nomes));
    } else if (run.CdsLog.empty()) {
        show({"OK", BoxIcon::Information, "Arquivos Gerados com Sucesso!"});
    } else {
        show({"Advertências", BoxIcon::Warning,
              "Concluido com Sucesso, porem, existem Arquivos Gerados com Advertências!"});
    }
    // The log is saved on every path through here, blocked runs included.
    run.salvaLog();

    RunResult r;
    // Only a Completed run turns Incomplete; a Blocked or Cancelled one keeps its own outcome.
    r.outcome = outcome == RunResult::Outcome::Completed && incompleto
                    ? RunResult::Outcome::Incomplete
                    : outcome;
    r.unavailable = run.unavailable();
    r.message = last_;
    r.cancelled = run.Parar.load();
    r.errors = run.CdsLog.ErrosGeral;
    r.ignored = run.CdsLog.ErroIgnorado;
    // Every log entry that is not an error counts as a warning.
    for (const LogEntry& e : run.CdsLog.entries()) r.warnings += e.isError() ? 0 : 1;
    // A file is withheld when its errors keep it out; the developer option writes them all.
    if (!run.CheckFazComErros)
        for (const FileListEntry& f : run.LstArqs())
            r.withheld += f.image == FileImage::CriadoComErros && !f.written ? 1 : 0;
    return r;
}

}  // namespace aplicmt::engine
