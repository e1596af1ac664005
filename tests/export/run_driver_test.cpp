/*
 * Drives whole export runs through RunDriver::BtnConfirmaClick against a test database. Scripted
 * exporters stand in for AGENCIA, EMPENHO, ORGAO, TITULO and DOCUMENTO_DIVERSO, and empty ones
 * stand in for every other file. The global roteiro tells the exporters where to log an error,
 * fail, cancel or write no rows, and Observador records progress and presses cancel as a long
 * query opens. DriverTest builds the program folder, the parameter file and the output folder
 * before each test. Each test then checks the outcome, exit code, message boxes, files on disk,
 * file list and saved error log. The last tests kill a writer mid-file and inject database
 * failures at every step.
 */
#include "export/engine/run_driver.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "data/config.h"
#include "data/ini_file.h"
#include "data/packet/reader.h"
#include "data/packet/writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

namespace aplicmt {
// Readable failures: the caption and the text of a message box.
inline void PrintTo(const MessageBox& b, std::ostream* os) {
    *os << b.caption << ": " << b.text;
}
}  // namespace aplicmt

namespace aplicmt::engine {
namespace {

namespace fs = std::filesystem;
using packet::Field;
using testing::TestDatabase;

// What the test exporters do; function pointers carry no state of their own.
struct Roteiro {
    // Every exporter call appends its file, including calls that return at CRIAR_ARQ, so tests can
    // see the whole order of the plan.
    std::vector<std::string> chamados;
    // The driver on which exporters and Observador press cancel. The fixture sets it, and tests
    // that build their own driver replace it.
    RunDriver* driver = nullptr;
    std::string cancelaEm;        // the file after which "Cancelar" is pressed
    std::string cancelaDentro;    // the file during whose rows "Cancelar" is pressed
    std::string cancelaAoFechar;  // the file after whose last row "Cancelar" is pressed
    std::string longaEm;          // the file whose query brings a few thousand rows
    std::string erroEm;           // the file that logs an error on its second row
    std::string falhaEm;          // the file whose row holds a value that is no date
    std::string vazioEm;          // the file that has no row and one error
} roteiro;

// Shared body of the scripted exporters. It records the call, names the file, and returns unless
// CRIAR_ARQ lets the file be made. It then applies the roteiro actions aimed at this file in a
// fixed order: failure, cancel within rows, long query, empty file, error on row 2, and cancel
// before and after Fecha_arq. Finally it closes the file with two rows of COD.
void escreve(ExportRun& run, const char* arquivo) {
    roteiro.chamados.emplace_back(arquivo);
    run.ArqXML = arquivo;
    if (!run.CRIAR_ARQ()) return;
    if (roteiro.falhaEm == arquivo) {
        // The query gives one row. COD is read first, so DATA_EMP is the last field read when
        // asDate throws on "31/02/2014"; the failure message names that field, row 1 and the
        // value.
        run.SQL("SELECT 'x' AS COD, '31/02/2014' AS DATA_EMP FROM RDB$DATABASE", false);
        run.CdsGeral.FieldByName("COD");
        run.CdsGeral.FieldByName("DATA_EMP").asDate();
    }
    if (roteiro.cancelaDentro == arquivo) {
        // Two rows, with cancel pressed before they are stepped through with Incrementar, so the
        // driver must drop the file even though its exporter carries on.
        run.SQL("SELECT 1 AS COD FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE", false);
        roteiro.driver->cancel();
        while (!run.CdsGeral.Eof()) run.Incrementar();
    }
    if (roteiro.longaEm == arquivo) {
        // 60 x 60 rows; "Cancelar" comes as the query starts (see Observador::queryOpened).
        run.SQL(
            "WITH RECURSIVE N (I) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N "
            "WHERE I < 60) SELECT A.I * 100 + B.I AS COD FROM N A CROSS JOIN N B",
            false);
        while (!run.CdsGeral.Eof()) run.Incrementar();
    }
    packet::Table t({Field::text("COD", 5)});
    if (roteiro.vazioEm == arquivo) {
        // Logs one error with row 0 and closes with a count of 0. Such a file is not written, and
        // it is counted as empty rather than withheld.
        run.Log("Previsão sem lançamento", "Orçamento", 0);
        run.Fecha_arq(0, t);
        return;
    }
    for (int i = 1; i <= 2; ++i) {
        t.append({Value(std::to_string(i))});
        // The error carries row number 2, which the saved log shows as REGISTRO.
        if (roteiro.erroEm == arquivo && i == 2) run.Log("Empenho sem credor", "Módulo Contas", i);
    }
    // Cancel after the rows but before Fecha_arq leaves the file unwritten; cancelaEm cancels only
    // after the file has been written.
    if (roteiro.cancelaAoFechar == arquivo) roteiro.driver->cancel();
    run.Fecha_arq(2, t);
    if (roteiro.cancelaEm == arquivo) roteiro.driver->cancel();
}

void AGENCIA(ExportRun& run) {
    escreve(run, "AGENCIA.XML");
}
void EMPENHO(ExportRun& run) {
    escreve(run, "EMPENHO.XML");
}
void ORGAO(ExportRun& run) {
    escreve(run, "ORGAO.XML");
}
void TITULO(ExportRun& run) {
    escreve(run, "TITULO.XML");
}

// Keeps the plan size from runStarted and the count of files done from filesProgress. queryOpened
// ignores every query but the recursive one. For that one it reads the number of Fetch calls made
// so far, as the baseline the long-fetch test subtracts, and then presses cancel.
struct Observador : RunObserver {
    size_t total = 0;
    size_t feitos = 0;
    int buscasNoInicio = -1;  // fetches made when the long query started
    void queryOpened(std::string_view sql, const fb::Params&) override {
        if (sql.find("RECURSIVE") == std::string_view::npos) return;
        fb::injectFailure(fb::FaultPoint::Fetch, 0);
        buscasNoInicio = fb::faultCalls(fb::FaultPoint::Fetch);
        roteiro.driver->cancel();
    }
    void runStarted(size_t t) override { total = t; }
    void filesProgress(size_t d) override { feitos = d; }
};

class DriverTest : public ::testing::Test {
  public:
    // dados gets db.params() twice. driver is built on dados, ui, obs and the full registry, which
    // is why those members are declared before it.
    DriverTest() : dados(db.params(), db.params()), driver(dados, ui, &obs, registry()) {
        fs::create_directories(home());
        fs::create_directories(pastaAplic());
        fs::create_directories(saida());
        // home is the program folder. PARAM_TCEMT.XML gives LOCAL_APLIC as home/aplic/, under
        // which pastaAplic() lies; removing the file stops a run with SemPastaAplic.
        setProgramFolder(home());
        packet::Table param({Field::text("LOCAL_APLIC", 255)});
        param.append({Value((home() / "aplic").string() + "/")});
        packet::savePacket(param, home() / "PARAM_TCEMT.XML");
        // Entity 1 with MEXER 2014 and detail level "1"; setting the level to NULL stops a run
        // with SemNivelDetalhamento.
        db.insert("CADCLI", {{"EMPRESA", 1}, {"MEXER", 2014}, {"TCEMT_NIVELDETALHA", "1"}});
        db.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "Prefeitura"}});

        // roteiro is global and outlives each test, so it is reset here and pointed at this
        // fixture's driver.
        roteiro = Roteiro{};
        roteiro.driver = &driver;
        driver.iniPath = home() / "TCEMTPARAM.INI";
        driver.run().PastaPrograma = home();
        // Default form: the first entity, the output folder with a trailing slash, type 2 (MENSAL
        // in these tests) and month index 4. That index gives Mes "05", Dia "31" and the folder
        // "MENSAL (05 - MAIO)".
        form.cbent = itensEntidade(dados).at(0);
        form.EdtLocal = saida().string() + "/";
        form.CheckFonteRecurso = false;
        form.ComboTIPO = 2;
        form.CbMes = 4;
        // ComboTIPOChange refills CheckXML for the chosen type, so tests call it after any change
        // to ComboTIPO or CheckBoxXML.
        form.ComboTIPOChange();
    }

    // The four test exporters alone: every other file of a type is one this version does not
    // make.
    static const ExporterRegistry& soOsQuatro() {
        // Filled once, by the lambda on the first call. Files with no exporter here are listed as
        // unavailable and leave the run Incomplete.
        static ExporterRegistry r;
        static const bool cheio = [] {
            r.add("AGENCIA", AGENCIA);
            r.add("EMPENHO", EMPENHO);
            r.add("ORGAO", ORGAO);
            r.add("TITULO", TITULO);
            return true;
        }();
        (void)cheio;
        return r;
    }
    // Every file of every type has an exporter: the four above, the others making nothing.
    static void completa(ExporterRegistry& r) {
        // For every type and both values of mov, each Export step whose exporter is absent gets
        // one that calls ProcedureVazia. The find check keeps exporters that were already added.
        for (GenerationType t : kGenerationTypes)
            for (int mov : {0, 1})
                for (const RunStep& step : runPlan(t, mov))
                    if (step.action == StepAction::Export && !r.find(step.exporter))
                        r.add(step.exporter, [](ExportRun& run) { run.ProcedureVazia(); });
    }
    static const ExporterRegistry& registry() {
        static ExporterRegistry r;
        // The same four exporters, then completa, so every file of every plan has an exporter and
        // runs with this registry can complete.
        static const bool cheio = [] {
            r.add("AGENCIA", AGENCIA);
            r.add("EMPENHO", EMPENHO);
            r.add("ORGAO", ORGAO);
            r.add("TITULO", TITULO);
            completa(r);
            return true;
        }();
        (void)cheio;
        return r;
    }

    fs::path home() const { return db.dir().path() / "home"; }
    fs::path pastaAplic() const { return home() / "aplic" / "XML TCE" / "2014"; }
    fs::path saida() const { return db.dir().path() / "saida"; }
    fs::path mensal() const { return saida() / "MENSAL (05 - MAIO)"; }
    // A missing folder gives an empty list; names are sorted so comparisons do not depend on
    // directory order.
    std::vector<std::string> arquivos(const fs::path& pasta) const {
        std::vector<std::string> nomes;
        if (fs::is_directory(pasta))
            for (const auto& e : fs::directory_iterator(pasta))
                nomes.push_back(e.path().filename().string());
        std::sort(nomes.begin(), nomes.end());
        return nomes;
    }
    std::vector<LogEntry> logSalvo() const { return ErrorLog::read(home() / "LOG_ERROS.XML"); }
    RunResult gera() {
        RunResult r = driver.BtnConfirmaClick(form);
        // Prints the failure box to stderr, so a failed expectation shows why the run failed.
        if (r.outcome == RunResult::Outcome::Failed && r.message) PrintTo(*r.message, &std::cerr);
        return r;
    }

    // Members are built in declaration order: db before dados, and dados, ui and obs before
    // driver.
    TestDatabase db;
    BaseDados dados;
    RecordingInteraction ui;
    Observador obs;
    RunDriver driver;
    ExportForm form;
};

TEST_F(DriverTest, MensalWithOnlyEmpenhoCheckedWritesOneFileAndCountsEveryStep) {
    // Clearing CheckBoxXML and refilling the list leaves nothing chosen, so EMPENHO becomes the
    // only file ticked.
    form.CheckBoxXML = false;
    form.ComboTIPOChange();
    ASSERT_EQ(form.CheckXML.setChecked("EMPENHO", true), SelectionList::Result::Done);

    const RunResult r = gera();
    EXPECT_EQ(r.outcome, RunResult::Outcome::Completed);
    EXPECT_EQ(exitCode(r), 0);
    EXPECT_EQ(arquivos(mensal()), std::vector<std::string>{"EMPENHO.XML"});
    ASSERT_EQ(driver.run().LstArqs().size(), 1u);
    // Every exporter of the order was called; the unchecked ones returned at CRIAR_ARQ.
    EXPECT_EQ(roteiro.chamados,
              (std::vector<std::string>{"AGENCIA.XML", "EMPENHO.XML", "ORGAO.XML"}));
    // The observer's total is one more than the number of plan steps, and every step is counted as
    // done.
    EXPECT_EQ(obs.total, runPlan(GenerationType::Mensal).size() + 1);
    EXPECT_EQ(obs.feitos, obs.total);
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back(),
              (MessageBox{"OK", BoxIcon::Information, "Arquivos Gerados com Sucesso!"}));
    EXPECT_EQ(driver.run().Mes, "05");
    EXPECT_EQ(driver.run().Dia, "31");
    EXPECT_TRUE(logSalvo().empty());

    // TCEMTPARAM.INI: every key of the form but CHECKDATA_31.
    const IniFile ini(driver.iniPath);
    EXPECT_EQ(ini.read("TCEMT", "CAMINHO"), form.EdtLocal);
    EXPECT_EQ(ini.read("TCEMT", "CAMINHOVISUAL"), form.EdtLocal + "MENSAL (05 - MAIO)/");
    EXPECT_EQ(ini.read("TCEMT", "TIPOARQUIVO"), "2");
    EXPECT_EQ(ini.read("TCEMT", "REFERENCIA"), "4");
    // ENTIDADE is "0" here, with the first item of itensEntidade chosen.
    EXPECT_EQ(ini.read("TCEMT", "ENTIDADE"), "0");
    EXPECT_FALSE(ini.has("TCEMT", "CHECKDATA_31"));
}

TEST_F(DriverTest, IniKeepsOtherKeysAndReadsItsDefaults) {
    ExportForm lido;
    // A missing file returns 0 and leaves the defaults: type 2, no month (-1) and the CheckData31
    // box ticked.
    EXPECT_EQ(LeINI(lido, home() / "nao_existe.ini"), 0);
    EXPECT_EQ(lido.ComboTIPO, 2);
    EXPECT_EQ(lido.CbMes, -1);
    EXPECT_TRUE(lido.CheckData31);

    const fs::path path = home() / "TCEMTPARAM.INI";
    {
        IniFile ini(path);
        // Both keys are written beforehand, to show what GravaINI overwrites and what it keeps.
        ini.write("TCEMT", "CHECKDATA_31", "0");
        ini.write("TCEMT", "LRF_BIMESTRE", "3");
        ini.save();
    }
    form.CheckData31 = true;
    form.ComboTIPO = 3;
    form.EdDtTemp = "15/03/2014";
    GravaINI(form, 2, path);
    // LeINI returns the value that was passed to GravaINI, here 2.
    EXPECT_EQ(LeINI(lido, path), 2);
    EXPECT_EQ(lido.ComboTIPO, 3);
    EXPECT_EQ(lido.EdDtTemp, "15/03/2014");
    EXPECT_FALSE(lido.CheckData31);  // never written: the unchecked box does not survive
    EXPECT_EQ(IniFile(path).read("TCEMT", "LRF_BIMESTRE"), "3");
}

TEST_F(DriverTest, ChecksStopTheRunBeforeAnyFile) {
    struct Caso {
        const char* nome;
        std::function<void(DriverTest&)> prepara;
        StopReason motivo;
        std::string texto;
    };
    // Each case breaks one precondition. The run must stop with that case's reason, exit code 2
    // and a single warning box, before any exporter runs or anything is written.
    const Caso casos[] = {
        {"no type", [](DriverTest& t) { t.form.ComboTIPO = -1; }, StopReason::SemTipo,
         "Selecione pelo menos 1(um) tipo de arquivo a ser gerado!"},
        {"no entity", [](DriverTest& t) { t.form.cbent = ""; }, StopReason::SemEntidade,
         "Selecione a Entidade!"},
        {"no folder", [](DriverTest& t) { t.form.EdtLocal = (t.saida() / "nada").string(); },
         StopReason::PastaInexistente,
         "Local onde o Arquivo será gerado Inexistente!\r" + (saida() / "nada").string()},
        {"no detail level",
         [](DriverTest& t) { t.db.conn().execute("UPDATE CADCLI SET TCEMT_NIVELDETALHA = NULL"); },
         StopReason::SemNivelDetalhamento,
         "Nivel de Detalhamento não informado!\rEntre no menu \"Configurações > Gerais\" e "
         "informe!!!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        DriverTest& t = *this;
        // The form and the detail level are restored after each case, so each case breaks only its
        // own precondition.
        ExportForm salvo = form;
        c.prepara(t);
        ui.shown.clear();
        const RunResult r = gera();
        EXPECT_EQ(r.outcome, RunResult::Outcome::Stopped);
        EXPECT_EQ(r.stopReason, c.motivo);
        EXPECT_EQ(exitCode(r), 2);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0], (MessageBox{"Atenção", BoxIcon::Warning, c.texto}));
        EXPECT_TRUE(roteiro.chamados.empty());
        EXPECT_TRUE(arquivos(saida()).empty());
        form = salvo;
        db.conn().execute("UPDATE CADCLI SET TCEMT_NIVELDETALHA = '1'");
    }

    // Without PARAM_TCEMT.XML there is no court-table folder.
    fs::remove(home() / "PARAM_TCEMT.XML");
    ui.shown.clear();
    const RunResult r = gera();
    EXPECT_EQ(r.stopReason, StopReason::SemPastaAplic);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_TRUE(ui.shown[0].text.starts_with("Local de Instalação do Aplic Inválido!!!\r"));
}

TEST_F(DriverTest, TempestivoDateIsParsedStrictly) {
    form.ComboTIPO = 3;
    form.ComboTIPOChange();
    // Rejected: empty, blank mask, zeros, an impossible day, unpadded parts, a two-digit year,
    // dots and a trailing character. Only a real date as dd/mm/yyyy passes, and no rejected date
    // creates the TEMPESTIVO folder.
    for (const char* data : {"", "  /  /    ", "00/00/0000", "31/02/2014", "1/3/2014", "15/03/14",
                             "15.03.2014", "15/03/2014x"}) {
        SCOPED_TRACE(data);
        form.EdDtTemp = data;
        ui.shown.clear();
        const RunResult r = gera();
        EXPECT_EQ(r.stopReason, StopReason::DataTempestivo);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0], (MessageBox{"Atenção", BoxIcon::Warning,
                                           "Informe a Data de Referência dos Tempestivos!!!"}));
        EXPECT_FALSE(fs::exists(saida() / "TEMPESTIVO"));
    }
    form.EdDtTemp = "15/03/2014";
    const RunResult r = gera();
    EXPECT_EQ(r.outcome, RunResult::Outcome::Completed);
    // The accepted "15/03/2014" is kept as 15.03.2014 and sets Mes to 03, the month of that date.
    EXPECT_EQ(driver.run().DTemp, "15.03.2014");
    EXPECT_EQ(driver.run().Mes, "03");
    EXPECT_TRUE(fs::is_directory(saida() / "TEMPESTIVO"));
}

TEST_F(DriverTest, MensalStopsOnPaymentsNotSplitUpToTheMonth) {
    // A payment made on 10 March 2014 with no RATEIO_PAGAMENTO row.
    db.insert("ORDPAG", {{"ORDPG", 7}, {"DTPAG", Date{2014, 3, 10}}, {"COMP", "S"}});
    struct Caso {
        int mes;  // CbMes index
        bool para;
    };
    // Month indexes 4 (May) and 2 (March) reach the payment and stop the run; index 1 (February)
    // ends before it, so that run completes.
    for (const Caso c : {Caso{4, true}, Caso{2, true}, Caso{1, false}}) {
        SCOPED_TRACE(c.mes);
        form.CbMes = c.mes;
        ui.shown.clear();
        const RunResult r = gera();
        EXPECT_EQ(r.stopReason == StopReason::PagamentoSemRateio, c.para);
        if (c.para) {
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_EQ(ui.shown[0].caption, "Geração Interrompida!!!");
            EXPECT_EQ(ui.shown[0].icon, BoxIcon::Error);
            EXPECT_EQ(ui.shown[0].text,
                      "Foram encontrados alguns pagamentos sem especificação do empenho!\rEntre "
                      "no módulo contas, no menu \"Conta Corrente\" - \"6-Ordem de pagamento\" - "
                      "\"6-Efetuar Rateio dos cheques p/ empenhos\"");
            EXPECT_TRUE(arquivos(saida()).empty());
        } else {
            EXPECT_EQ(r.outcome, RunResult::Outcome::Completed);
        }
    }
    // Once split over a commitment it no longer stops the run.
    db.insert("RATEIO_PAGAMENTO", {{"ORDPG", 7}, {"PKEMP", 1}});
    form.CbMes = 4;
    EXPECT_EQ(gera().outcome, RunResult::Outcome::Completed);
}

TEST_F(DriverTest, CarriedOverCommitmentsWithoutLastYearsClassificationStop) {
    db.insert("DESDIS", {{"FICHA", 5}, {"BALCO", "321100000"}});
    db.insert("DESPES",
              {{"PKEMP", 1}, {"NEMPG", 12}, {"FICHA", 5}, {"CODLO_ANT", "01"}, {"CATEC_ANT", "3"}});
    db.insert("DESPES", {{"PKEMP", 2}, {"NEMPG", 15}, {"FICHA", 5}, {"CODLO_ANT", "01"}});
    const RunResult r = gera();
    EXPECT_EQ(r.stopReason, StopReason::RestosAPagar);
    ASSERT_TRUE(r.message);
    EXPECT_EQ(r.message->text,
              "Existem Empenhos de Restos à Pagar sem a Categoria Econômica do Exercício "
              "Anterior!!!\r\rEmpenhos => 15\r\rVerifique os Empenhos listados e verifique tambem "
              "em Configurações > Restos à Pagar, se esta parametrizado!!!");
}

TEST_F(DriverTest, TheFirstMissingClassificationNamesItsCommitmentsInOrder) {
    db.insert("DESDIS", {{"FICHA", 5}, {"BALCO", "321100000"}});
    db.insert("DESDIS", {{"FICHA", 6}, {"BALCO", "319000000"}});  // not carried over
    db.insert("DESPES",
              {{"PKEMP", 1}, {"NEMPG", 20}, {"FICHA", 5}, {"CODLO_ANT", "01"}, {"CATEC_ANT", "3"}});
    db.insert("DESPES", {{"PKEMP", 2}, {"NEMPG", 18}, {"FICHA", 5}, {"CFPRO_ANT", "04"}});
    db.insert("DESPES",
              {{"PKEMP", 3}, {"NEMPG", 16}, {"FICHA", 5}, {"CATEC_ANT", "3"}, {"CFPRO_ANT", "04"}});
    db.insert("DESPES", {{"PKEMP", 4}, {"NEMPG", 2}, {"FICHA", 6}});
    const RunResult r = gera();
    EXPECT_EQ(r.stopReason, StopReason::RestosAPagar);
    ASSERT_TRUE(r.message);
    EXPECT_EQ(r.message->text,
              "Existem Empenhos de Restos à Pagar sem a Unidade/Executora ou Orçamentária do "
              "Exercício Anterior!!!\r\rEmpenhos => 16, 18\r\rVerifique os Empenhos listados e "
              "verifique tambem em Configurações > Restos à Pagar, se esta parametrizado!!!");
}

TEST_F(DriverTest, OrganCodeTooLongBlocksTheRunARepeatedOneOnlyWarns) {
    // Three organs share code 02 under different PODER values. That is only a warning, so the run
    // completes with one warning and the warnings message.
    db.insert("TABORGAO", {{"PODER", "01"}, {"ORGAO", "02"}, {"NOME", "Câmara"}});
    db.insert("TABORGAO", {{"PODER", "02"}, {"ORGAO", "02"}, {"NOME", "Prefeitura"}});
    db.insert("TABORGAO", {{"PODER", "03"}, {"ORGAO", "02"}, {"NOME", "Orçamento EXTRA"}});
    RunResult r = gera();
    EXPECT_EQ(r.outcome, RunResult::Outcome::Completed);
    EXPECT_EQ(exitCode(r), 0);
    EXPECT_EQ(r.warnings, 1);
    EXPECT_EQ(r.message->text,
              "Concluido com Sucesso, porem, existem Arquivos Gerados com Advertências!");
    EXPECT_FALSE(roteiro.chamados.empty());

    db.insert("TABORGAO", {{"PODER", "02"}, {"ORGAO", "001"}, {"NOME", "Fundo"}});
    roteiro.chamados.clear();
    r = gera();
    EXPECT_EQ(r.outcome, RunResult::Outcome::Blocked);
    EXPECT_EQ(exitCode(r), 2);
    EXPECT_TRUE(roteiro.chamados.empty());
    EXPECT_EQ(*r.message,
              (MessageBox{"ERRO", BoxIcon::Error,
                          "Existem Arquivos Gerados com Erro!\r\rObs.: Os Arquivos com erros NÃO "
                          "foram Gerados. \rFaça a correção e volte a executar esta rotina."}));
    const std::vector<LogEntry> log = logSalvo();
    // The saved log keeps the warning first and then the error, both from the organ check.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].STATUS, "ADVERTENCIA");
    EXPECT_EQ(log[0].DESCRICAO,
              "Existem códigos de orgãos repetidos ou inválidos. Orgão: 02 REPETIDO.");
    EXPECT_EQ(log[1].STATUS, "ERRO");
    EXPECT_EQ(log[1].ARQUIVO, "TODOS");
    EXPECT_EQ(log[1].TIPOARQUIVO, "MENSAL");
    EXPECT_EQ(log[1].DESCRICAO,
              "Existem códigos de orgãos repetidos ou inválidos. Orgão: 001 INVÁLIDO (Máximo 3 "
              "caracteres).");
    EXPECT_EQ(log[1].RESOLVER, "Módulo Contas > Cadastros Auxiliares > 1 - Tabela da Despesa");
}

TEST_F(DriverTest, FundingSourcesAreCheckedAgainstBudgetAndCourtTables) {
    for (const auto& [tabela, campo, codigo] :
         std::vector<std::tuple<const char*, const char*, const char*>>{
             {"DESTINACAO_RECURSO_IDUSO", "DRIDS_CODIGO", "1"},
             {"DESTINACAO_RECURSO_GRUPO", "DRGRP_CODIGO", "1"},
             {"DESTINACAO_RECURSO_ESPECIFIC", "DRESP_CODIGO", "00"},
             {"DESTINACAO_RECURSO", "DESTREC_CODIGO", "000001"}}) {
        // Each court table is written into pastaAplic with one code for year 2014.
        packet::Table t({Field::integer("EXERCICIO"), Field::text(campo, 6)});
        t.append({Value(int64_t{2014}), Value(codigo)});
        packet::savePacket(t, pastaAplic() / (std::string(tabela) + ".xml"));
    }
    form.CheckFonteRecurso = true;
    // Budget and execution agree; the execution line's group is not in the court's table.
    db.insert("DESORC", {{"FICHA", 10},
                         {"EMPRESA", 1},
                         {"FONINDUSO", "1"},
                         {"FONGRUPO", "1"},
                         {"FONCODIGO", "00"},
                         {"FONRO", "1"}});
    db.insert("DESDIS", {{"FICHA", 10},
                         {"EMPRESA", 1},
                         {"FONINDUSO", "1"},
                         {"FONGRUPO", "7"},
                         {"FONCODIGO", "00"},
                         {"FONRO", "1"}});
    RunResult r = gera();
    EXPECT_EQ(r.outcome, RunResult::Outcome::Blocked);
    std::vector<LogEntry> log = logSalvo();
    ASSERT_EQ(log.size(), 2u);
    // The budget line's source is shown as FONINDUSO.FONGRUPO.FONCODIGO.FONRO with FONRO padded to
    // six digits, so 1, 1, 00 and 1 become 1.1.00.000001.
    EXPECT_EQ(log[0].DESCRICAO,
              "A Fonte de Recurso \"(1.1.00.000001)\" da Ficha de DESPESA no Orçamento está "
              "diferente da execução (Contas). Ficha: \"10\"");
    EXPECT_EQ(log[0].ARQUIVO, "FONTE DE RECURSO");
    EXPECT_EQ(log[1].DESCRICAO,
              "O GRUPO (7) da Fonte de Recurso não foi encontrado nas Tabela de Bancos do Aplic. "
              "Ficha de DESPESA no Contas: 10");
    EXPECT_EQ(log[1].ARQUIVO, "TODOS");
    EXPECT_EQ(r.errors, 2);  // one error per problem

    // Another entity's lines are not this run's business; entity "0" sees every entity.
    db.conn().execute("UPDATE DESDIS SET EMPRESA = 2, FONGRUPO = '1'");
    EXPECT_EQ(gera().outcome, RunResult::Outcome::Completed);
    // Entity "0000" takes every entity, so the line of entity 2 is checked again, now with no
    // group.
    form.cbent = "0000";
    db.conn().execute("UPDATE DESDIS SET FONGRUPO = NULL");
    r = gera();
    EXPECT_EQ(r.outcome, RunResult::Outcome::Blocked);
    log = logSalvo();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().DESCRICAO,
              "O GRUPO da Fonte de Recurso não foi informado. Ficha de DESPESA no Contas: 10");

    // The destination "999999" (others) is not one of the court's table: it is not looked up.
    db.conn().execute("UPDATE DESDIS SET FONGRUPO = '1', FONRO = '999999'");
    db.conn().execute("UPDATE DESORC SET FONRO = '999999'");
    r = gera();
    EXPECT_EQ(r.outcome, RunResult::Outcome::Completed);
    EXPECT_EQ(r.errors, 0);
}

TEST_F(DriverTest, CancelBetweenFilesSkipsTheRestAndNeverReportsSuccess) {
    // Cancel is pressed right after AGENCIA.XML is written.
    roteiro.cancelaEm = "AGENCIA.XML";
    const RunResult r = gera();
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.outcome, RunResult::Outcome::Cancelled);
    EXPECT_STREQ(outcomeName(r.outcome), "cancelled");
    EXPECT_EQ(exitCode(r), 3);
    EXPECT_EQ(arquivos(mensal()), std::vector<std::string>{"AGENCIA.XML"});
    EXPECT_EQ(obs.feitos, obs.total);  // the skipped files are still counted
    ASSERT_TRUE(r.message);
    // rfind at position 0 returning 0 means the text starts with the prefix.
    EXPECT_EQ(r.message->text.rfind("Geração Cancelada!", 0), 0u) << r.message->text;
    // No box shown during a cancelled run may mention Sucesso.
    for (const auto& box : ui.shown) EXPECT_EQ(box.text.find("Sucesso"), std::string::npos);
}

TEST_F(DriverTest, CancelDuringTheRowsOfAFileLeavesItUnwritten) {
    // The earlier full run leaves all three files; its EMPENHO.XML is the copy that must survive.
    gera();  // an earlier run wrote every file
    ASSERT_TRUE(fs::exists(mensal() / "EMPENHO.XML"));
    const std::string anterior = testing::readFile(mensal() / "EMPENHO.XML");
    roteiro.cancelaDentro = "EMPENHO.XML";
    roteiro.chamados.clear();
    const RunResult r = gera();
    EXPECT_EQ(r.outcome, RunResult::Outcome::Cancelled);
    EXPECT_EQ(exitCode(r), 3);
    // The file being made is not half-made: its earlier copy stays as it was, as does ORGAO,
    // after it.
    EXPECT_EQ(arquivos(mensal()),
              (std::vector<std::string>{"AGENCIA.XML", "EMPENHO.XML", "ORGAO.XML"}));
    EXPECT_EQ(testing::readFile(mensal() / "EMPENHO.XML"), anterior);
    // chamados was cleared before this run, so the count covers the cancelled run alone.
    EXPECT_EQ(std::count(roteiro.chamados.begin(), roteiro.chamados.end(), "ORGAO.XML"), 1);
    ASSERT_FALSE(driver.run().LstArqs().empty());
    // The last list entry is the file that was being made when cancel came.
    const FileListEntry& atual = driver.run().LstArqs().back();
    EXPECT_EQ(atual.arquivo, "EMPENHO.XML");
    EXPECT_FALSE(atual.written);
    EXPECT_EQ(atual.status, "CANCELADO!");
    EXPECT_EQ(obs.feitos, obs.total);
    EXPECT_EQ(r.message->text.rfind("Geração Cancelada!", 0), 0u);
}

// "Cancelar" as a long query starts: the fetch stops at its first row, not after thousands.
TEST_F(DriverTest, CancelAtTheStartOfALongFetchStopsItThere) {
    roteiro.longaEm = "EMPENHO.XML";
    const RunResult r = gera();
    EXPECT_EQ(r.outcome, RunResult::Outcome::Cancelled);
    // buscasNoInicio stays -1 unless the recursive query was opened.
    ASSERT_GE(obs.buscasNoInicio, 0) << "the long query was opened";
    // At most two Fetch calls follow the cancel, against the 3600 rows the query would give.
    EXPECT_LE(fb::faultCalls(fb::FaultPoint::Fetch) - obs.buscasNoInicio, 2);
    EXPECT_FALSE(fs::exists(mensal() / "EMPENHO.XML"));
    ASSERT_FALSE(driver.run().LstArqs().empty());
    EXPECT_EQ(driver.run().LstArqs().back().status, "CANCELADO!");
}

// "Cancelar" after a file's last row, before it is written: the file is not written.
TEST_F(DriverTest, CancelAfterTheLastRowLeavesTheFileUnwritten) {
    roteiro.cancelaAoFechar = "EMPENHO.XML";
    const RunResult r = gera();
    EXPECT_EQ(r.outcome, RunResult::Outcome::Cancelled);
    // Only AGENCIA.XML remains, since this output folder has had no earlier run.
    EXPECT_EQ(arquivos(mensal()), std::vector<std::string>{"AGENCIA.XML"});
    ASSERT_FALSE(driver.run().LstArqs().empty());
    EXPECT_EQ(driver.run().LstArqs().back().arquivo, "EMPENHO.XML");
    EXPECT_FALSE(driver.run().LstArqs().back().written);
    EXPECT_EQ(driver.run().LstArqs().back().status, "CANCELADO!");
}

TEST_F(DriverTest, AChosenFileWithoutExporterIsListedAsUnavailableNotDone) {
    fs::create_directories(mensal());
    // An older file under the name of a file with no exporter must be left as it was.
    packet::savePacket(packet::Table({Field::text("OLD", 3)}), mensal() / "LIQUIDACAO_EMPENHO.XML");
    const std::string antes = testing::readFile(mensal() / "LIQUIDACAO_EMPENHO.XML");
    form.CheckBoxXML = false;
    form.ComboTIPOChange();
    ASSERT_EQ(form.CheckXML.setChecked("AGENCIA", true), SelectionList::Result::Done);
    ASSERT_EQ(form.CheckXML.setChecked("LIQUIDACAO_EMPENHO", true), SelectionList::Result::Done);
    // A separate driver with only the four exporters and no observer, sharing the fixture's INI
    // path and program folder.
    RunDriver d(dados, ui, nullptr, soOsQuatro());
    d.iniPath = driver.iniPath;
    d.run().PastaPrograma = home();
    const RunResult r = d.BtnConfirmaClick(form);
    // One chosen file lacks an exporter. The result is Incomplete with exit code 1 and one
    // unavailable file, and the message names that file without saying Sucesso.
    EXPECT_EQ(r.outcome, RunResult::Outcome::Incomplete);
    EXPECT_STREQ(outcomeName(r.outcome), "incomplete");
    EXPECT_EQ(exitCode(r), 1);
    EXPECT_EQ(r.unavailable, 1);
    EXPECT_EQ(testing::readFile(mensal() / "LIQUIDACAO_EMPENHO.XML"), antes);
    const auto& lista = d.run().LstArqs();
    // AGENCIA first, then the unavailable file, which is not written.
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[1].arquivo, "LIQUIDACAO_EMPENHO.XML");
    EXPECT_EQ(lista[1].status, "Não disponível nesta versão");
    EXPECT_FALSE(lista[1].written);
    EXPECT_NE(r.message->text.find("LIQUIDACAO_EMPENHO.XML"), std::string::npos);
    EXPECT_EQ(r.message->text.find("Sucesso"), std::string::npos);

    // Every file chosen: those without exporter are listed the same way, and the packet that
    // lacks them is not reported as a complete success either.
    form.CheckBoxXML = true;
    form.ComboTIPOChange();
    ui.shown.clear();
    const RunResult todos = d.BtnConfirmaClick(form);
    EXPECT_EQ(todos.outcome, RunResult::Outcome::Incomplete);
    EXPECT_EQ(exitCode(todos), 1);
    EXPECT_GT(todos.unavailable, 1);
    EXPECT_EQ(testing::readFile(mensal() / "LIQUIDACAO_EMPENHO.XML"), antes);
    ASSERT_TRUE(todos.message);
    EXPECT_EQ(todos.message->caption, "Atenção");
    // The message starts with the fixed prefix and then names the files that were not made.
    EXPECT_EQ(
        todos.message->text.rfind("Arquivos não disponíveis nesta versão NÃO foram gerados: ", 0),
        0u)
        << todos.message->text;
    EXPECT_NE(todos.message->text.find("LIQUIDACAO_EMPENHO.XML"), std::string::npos);
    for (const auto& box : ui.shown) EXPECT_EQ(box.text.find("Sucesso"), std::string::npos);
    // The files it makes were written all the same.
    EXPECT_TRUE(fs::exists(mensal() / "AGENCIA.XML"));
}

TEST_F(DriverTest, FileWithErrorIsWithheldUnlessTheDeveloperOptionIsOn) {
    // An error on EMPENHO's second row withholds that file with exit code 1. The other two files
    // are written, and one log entry has REGISTRO 2.
    roteiro.erroEm = "EMPENHO.XML";
    RunResult r = gera();
    EXPECT_EQ(exitCode(r), 1);
    EXPECT_EQ(r.withheld, 1);
    EXPECT_EQ(arquivos(mensal()), (std::vector<std::string>{"AGENCIA.XML", "ORGAO.XML"}));
    // Compares the first 47 bytes; each \r counts as one byte.
    EXPECT_EQ(r.message->text.substr(0, 47), "Existem Arquivos Gerados com Erro!\r\rObs.: Os Ar");
    const std::vector<LogEntry> log = logSalvo();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].ARQUIVO, "EMPENHO.XML");
    EXPECT_EQ(log[0].REGISTRO, 2);

    // With CheckFazComErros, the file with an error is written anyway and the run exits 0 with the
    // shorter message.
    form.CheckFazComErros = true;
    r = gera();
    EXPECT_EQ(exitCode(r), 0);
    EXPECT_EQ(r.message->text, "Existem Arquivos Gerados com Erro!");
    EXPECT_EQ(arquivos(mensal()),
              (std::vector<std::string>{"AGENCIA.XML", "EMPENHO.XML", "ORGAO.XML"}));

    // A file with an error and no row is not written even so: it is empty, not withheld.
    roteiro.vazioEm = "ORGAO.XML";
    r = gera();
    EXPECT_EQ(r.withheld, 0);
    EXPECT_EQ(exitCode(r), 0);
    EXPECT_EQ(r.message->text, "Existem Arquivos Gerados com Erro!");
    // The ORGAO.XML left by the previous run in this folder is gone, so an empty file removes its
    // earlier copy.
    EXPECT_EQ(arquivos(mensal()), (std::vector<std::string>{"AGENCIA.XML", "EMPENHO.XML"}));
}

TEST_F(DriverTest, AnExceptionNamesTheFileTheRowAndTheValue) {
    roteiro.falhaEm = "EMPENHO.XML";
    const RunResult r = gera();
    EXPECT_EQ(r.outcome, RunResult::Outcome::Failed);
    EXPECT_EQ(exitCode(r), 3);
    ASSERT_TRUE(r.message);
    EXPECT_EQ(r.message->caption, "Erro");
    // The failure text joins the conversion error, the file, the row (1), the last field read and
    // that field's value.
    EXPECT_EQ(r.message->text,
              "Erro na Geração dos Arquivos!\r\rDescrição do Erro: '31/02/2014' não é uma data "
              "válida\rArquivo: EMPENHO.XML - Registro: 1 - Campo: DATA_EMP - Valor: "
              "\"31/02/2014\"");
    ASSERT_FALSE(driver.run().LstArqs().empty());
    // The failing file is listed with the CriadoComErros image.
    EXPECT_EQ(driver.run().LstArqs().back().image, FileImage::CriadoComErros);
    // The files before it stay; the later ones were never reached.
    EXPECT_EQ(arquivos(mensal()), std::vector<std::string>{"AGENCIA.XML"});
}

// The run's folder cannot be made: the message names the folder, the cause and what to do.
TEST_F(DriverTest, AFolderThatCannotBeMadeIsNamedWithItsCauseAndRemedy) {
    fs::create_directories(saida());
    // A regular file stands where the month folder should go, so the folder cannot be created.
    std::ofstream(mensal()) << "um arquivo onde a pasta do mês iria";
    const RunResult r = gera();
    EXPECT_EQ(r.outcome, RunResult::Outcome::Failed);
    EXPECT_EQ(exitCode(r), 3);
    ASSERT_TRUE(r.message);
    EXPECT_NE(r.message->text.find("Não foi possível criar a pasta '" + mensal().string() +
                                   "': um arquivo ocupa o lugar de uma das pastas do caminho. O "
                                   "que fazer: renomeie ou apague esse arquivo, ou escolha "
                                   "outra pasta."),
              std::string::npos)
        << r.message->text;
}

TEST_F(DriverTest, AFailedRunKeepsWhatItFoundAndTheEarlierCopyOfItsFile) {
    gera();  // an earlier run wrote every file
    const std::string anterior = testing::readFile(mensal() / "EMPENHO.XML");
    // An earlier run wrote all three files. Now AGENCIA logs an error and EMPENHO then fails.
    roteiro.erroEm = "AGENCIA.XML";
    roteiro.falhaEm = "EMPENHO.XML";
    const RunResult r = gera();
    ASSERT_EQ(r.outcome, RunResult::Outcome::Failed);
    // The error found before the failure is in the log, not lost with the run.
    const std::vector<LogEntry> log = logSalvo();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].DESCRICAO, "Empenho sem credor");
    EXPECT_EQ(log[0].ARQUIVO, "AGENCIA.XML");
    // AGENCIA, withheld for its error, is removed; EMPENHO, which failed, stays as it was.
    EXPECT_EQ(arquivos(mensal()), (std::vector<std::string>{"EMPENHO.XML", "ORGAO.XML"}));
    // EMPENHO.XML keeps its earlier copy, as does ORGAO.XML, which was never reached.
    EXPECT_EQ(testing::readFile(mensal() / "EMPENHO.XML"), anterior);
}

TEST_F(DriverTest, FilesWithoutDataAreOnlyCounted) {
    // TITULO can be ticked, but nothing is written, listed or deleted for it, even with an
    // exporter registered under its name.
    fs::create_directories(mensal());
    packet::savePacket(packet::Table({Field::text("OLD", 3)}), mensal() / "TITULO.XML");
    const std::string antes = testing::readFile(mensal() / "TITULO.XML");
    // TITULO is ticked by default.
    ASSERT_TRUE(form.CheckXML.isSelected("TITULO"));
    const RunResult r = gera();
    EXPECT_EQ(exitCode(r), 0);
    EXPECT_EQ(testing::readFile(mensal() / "TITULO.XML"), antes);
    for (const auto& f : driver.run().LstArqs()) EXPECT_NE(f.arquivo, "TITULO.XML");
    EXPECT_EQ(std::count(roteiro.chamados.begin(), roteiro.chamados.end(), "TITULO.XML"), 0);
    // The file is still counted in the progress.
    EXPECT_EQ(obs.feitos, obs.total);
}

void DOCUMENTO_DIVERSO(ExportRun& run) {
    escreve(run, "DOCUMENTO_DIVERSO.XML");
}

// Two documents with one number and month that differ, and an exact copy of the first.
TEST_F(DriverTest, DocumentsInConflictWithholdTheDocumentFileInTheRunsThatMakeIt) {
    // Codes 1 and 3 are alike in every field but CODIGO; code 2 differs from them only in TIPO.
    for (int codigo : {1, 2, 3})
        db.insert("TCEMT_DOCDIVERSOS", {{"CODIGO", codigo},
                                        {"DD_NUMERO", "10"},
                                        {"DD_EXERCICIO", "2014"},
                                        {"DD_MESCOMPETENCIA", 5},
                                        {"TIPO", codigo == 2 ? "TEMPESTIVO" : "MENSAL"}});
    const MessageBox retido{"ERRO", BoxIcon::Error,
                            "Existem Arquivos Gerados com Erro!\r\rObs.: Os Arquivos com erros "
                            "NÃO foram Gerados. \rFaça a correção e volte a executar esta rotina."};
    const MessageBox sucesso{"OK", BoxIcon::Information, "Arquivos Gerados com Sucesso!"};
    ExporterRegistry comDocumentos;
    comDocumentos.add("DOCUMENTO_DIVERSO", DOCUMENTO_DIVERSO);
    completa(comDocumentos);
    struct Case {
        const char* nome;
        int tipo;
        bool soEmpenho;                    // DOCUMENTO_DIVERSO not selected
        const ExporterRegistry* registro;  // with or without its exporter
        bool retem;
    };
    // The file is withheld only in MENSAL runs where it is chosen, whether or not it has an
    // exporter. When it is not chosen, or in CARGA INICIAL, nothing is logged.
    const Case cases[] = {
        {"MENSAL, no exporter of the file yet", 2, false, &soOsQuatro(), true},
        {"MENSAL, with its exporter", 2, false, &comDocumentos, true},
        {"MENSAL, the file not selected", 2, true, &registry(), false},
        {"CARGA INICIAL, not in its order", 1, false, &registry(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        ui.shown.clear();
        // A new driver for each case, on that case's registry and with no observer.
        RunDriver d(dados, ui, nullptr, *c.registro);
        d.iniPath = driver.iniPath;
        d.run().PastaPrograma = home();
        form.ComboTIPO = c.tipo;
        form.CheckBoxXML = !c.soEmpenho;
        form.ComboTIPOChange();
        if (c.soEmpenho) form.CheckXML.setChecked("EMPENHO", true);
        const RunResult r = d.BtnConfirmaClick(form);
        // Without its exporter the document file, chosen with every other, leaves the run
        // incomplete.
        ASSERT_EQ(r.outcome, c.registro == &soOsQuatro() ? RunResult::Outcome::Incomplete
                                                         : RunResult::Outcome::Completed);

        // The exact copy is gone in every run; the two that differ stay.
        EXPECT_EQ(dados.Conexao().query("SELECT CODIGO FROM TCEMT_DOCDIVERSOS").size(), 2u);
        const std::vector<LogEntry> log = logSalvo();
        int naLista = 0;
        // The file may appear at most once in the list, never written and with one record in
        // error.
        for (const FileListEntry& f : d.run().LstArqs()) {
            if (f.arquivo != "DOCUMENTO_DIVERSO.XML") continue;
            ++naLista;
            EXPECT_FALSE(f.written);
            EXPECT_EQ(f.image, FileImage::CriadoComErros);
            EXPECT_EQ(f.status, "1 REGISTROS COM ERROS!");
        }
        EXPECT_FALSE(fs::exists(d.run().outputFolder() / "DOCUMENTO_DIVERSO.XML"));
        if (c.retem) {
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0].ARQUIVO, "DOCUMENTO_DIVERSO.XML");
            EXPECT_EQ(log[0].STATUS, "ERRO");
            EXPECT_EQ(log[0].DESCRICAO,
                      "Documentos Diversos repetidos com dados diferentes (DD_NUMERO: 10, "
                      "DD_EXERCICIO: 2014, DD_MESCOMPETENCIA: 5). Mantenha apenas um documento "
                      "com esta numeração.");
            EXPECT_EQ(naLista, 1);
            EXPECT_EQ(r.withheld, 1);
            EXPECT_EQ(exitCode(r), 1);
            EXPECT_EQ(r.message, retido);
        } else {
            EXPECT_TRUE(log.empty());
            EXPECT_EQ(naLista, 0);
            EXPECT_EQ(exitCode(r), 0);
            EXPECT_EQ(r.message, sucesso);
        }
    }
}

TEST_F(DriverTest, ReconciliationHooksStopTheBudgetRun) {
    form.ComboTIPO = 0;
    form.ComboTIPOChange();
    std::vector<std::string> periodos;
    // The CONFRONTA_RECEITA hook records its period and lets the run go on. The CONFRONTA_DESPESA
    // hook shows its own box and returns false, which stops the run with that box's text as the
    // message.
    driver.CONFRONTA_RECEITA_CONTAS_CONDIA_TCE = [&](ExportRun&, const std::string& a,
                                                     const std::string& b) {
        periodos.push_back(a + "-" + b);
        return true;
    };
    driver.CONFRONTA_DESPESA_CONTAS_CONDIA_TCE = [&](ExportRun& run, const std::string&,
                                                     const std::string&) {
        run.ui().show({"Atenção", BoxIcon::Warning, "Despesa não confere"});
        return false;
    };
    const RunResult r = gera();
    EXPECT_EQ(r.stopReason, StopReason::Conciliacao);
    // The CONFRONTA_RECEITA hook is called once, with 01.01.2014 as both bounds.
    EXPECT_EQ(periodos, std::vector<std::string>{"01.01.2014-01.01.2014"});
    EXPECT_EQ(r.message->text, "Despesa não confere");

    // CARGA INICIAL: the opening entries of the journal must balance.
    driver.CONFRONTA_DESPESA_CONTAS_CONDIA_TCE = nullptr;
    form.ComboTIPO = 1;
    form.ComboTIPOChange();
    // The opening entries for IE 1 total 100.00 in debits against 99.99 in credits, so the run
    // stops. The next row adds 0.01 in credits, both totals become 100.00, and the run completes.
    db.insert("CONDIA_TCE", {{"IE", 1}, {"DEBIT", Decimal{10000, 2}}, {"CREDI", Decimal{9999, 2}}});
    EXPECT_EQ(gera().stopReason, StopReason::DiarioAbertura);
    db.insert("CONDIA_TCE", {{"IE", 1}, {"DEBIT", Decimal{0, 2}}, {"CREDI", Decimal{1, 2}}});
    EXPECT_EQ(gera().outcome, RunResult::Outcome::Completed);
}

TEST_F(DriverTest, ASecondPressDuringARunIsIgnored) {
    // The run calls back into the driver from an exporter, as a second press would.
    static RunResult segundo;
    struct Reentra {
        static void AGENCIA2(ExportRun&) {
            static ExportForm f;
            // Called while d is still inside its own BtnConfirmaClick, with a blank form.
            segundo = roteiro.driver->BtnConfirmaClick(f);
        }
    };
    ExporterRegistry r;
    r.add("AGENCIA", Reentra::AGENCIA2);
    completa(r);
    RunDriver d(dados, ui, nullptr, r);
    d.iniPath = driver.iniPath;
    d.run().PastaPrograma = home();
    // Pointed at d, the driver that is running, so the nested call reaches it.
    roteiro.driver = &d;
    EXPECT_EQ(d.BtnConfirmaClick(form).outcome, RunResult::Outcome::Completed);
    EXPECT_EQ(segundo.outcome, RunResult::Outcome::AlreadyRunning);
}

// A run killed while it writes a large file leaves neither the file nor a temporary one.
TEST(OutputFiles, KilledWhileWritingLeavesNothing) {
    // The child writes 400000 rows. The parent polls the child's /proc fd list every 200
    // microseconds, for up to 20 seconds, until a descriptor points into the folder. It then kills
    // the child with SIGKILL and expects the folder to be empty.
    testing::TempDir dir;
    const fs::path pasta = dir.path() / "MENSAL (05 - MAIO)";
    fs::create_directories(pasta);
    packet::Table grande({Field::text("EMP_Numero", 20), Field::text("EMP_Historico", 200)});
    for (int i = 0; i < 400000; ++i)
        grande.append({Value(std::to_string(i)), Value(std::string(180, 'h'))});

    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    // The child catches everything and leaves with _exit, which skips the atexit handlers and
    // static destructors of the copied test process.
    if (filho == 0) {
        try {
            packet::savePacket(grande, pasta / "EMPENHO.XML");
        } catch (...) {
        }
        ::_exit(0);
    }
    // Wait until the child holds the unnamed file open in the folder, then kill it.
    bool escrevendo = false;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!escrevendo && std::chrono::steady_clock::now() < limite) {
        std::error_code ec;
        for (const auto& fd :
             fs::directory_iterator("/proc/" + std::to_string(filho) + "/fd", ec)) {
            const fs::path alvo = fs::read_symlink(fd.path(), ec);
            // read_symlink gives the path the descriptor refers to; a path under the folder means
            // the write has begun.
            if (!ec && alvo.string().starts_with(pasta.string())) escrevendo = true;
        }
        if (!escrevendo) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(filho, SIGKILL);
    int status = 0;
    ::waitpid(filho, &status, 0);
    ASSERT_TRUE(escrevendo) << "the child never opened its file";
    // A signal status proves the kill came before the write finished.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child finished before it was killed";
    EXPECT_TRUE(fs::is_empty(pasta));

    // Left alone it writes the whole file.
    packet::savePacket(grande, pasta / "EMPENHO.XML");
    EXPECT_EQ(packet::readPacket(pasta / "EMPENHO.XML").rowCount(), 400000u);
    EXPECT_EQ(std::distance(fs::directory_iterator(pasta), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace aplicmt::engine

namespace aplicmt::engine {
namespace {

TEST_F(DriverTest, AFailureAtAnyDatabaseStepEndsTheRunWithoutAPartialFile) {
    // Desliga's destructor switches injection off at all three points, even when an assertion ends
    // the test early.
    struct Desliga {
        ~Desliga() {
            for (auto k :
                 {fb::FaultPoint::Statement, fb::FaultPoint::Fetch, fb::FaultPoint::Commit})
                fb::injectFailure(k, 0);
        }
    } desliga;
    roteiro.falhaEm.clear();
    int falhas = 0;
    for (auto tipo : {fb::FaultPoint::Statement, fb::FaultPoint::Fetch, fb::FaultPoint::Commit}) {
        // For each point, n counts up from 1 and the failure is set at the nth call. The loop ends
        // at the first n the run never reaches, so each call of that kind in a run gets its turn
        // to fail.
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::to_string(static_cast<int>(tipo)) + "/" + std::to_string(n));
            // A fresh output folder each time, so the files checked below come from this run
            // alone.
            fs::remove_all(saida());
            fs::create_directories(saida());
            ui.shown.clear();
            fb::injectFailure(tipo, n);
            const RunResult r = driver.BtnConfirmaClick(form);
            // Read before switching injection off, because this count decides whether the nth call
            // was reached.
            const bool atingiu = fb::faultCalls(tipo) >= n;
            fb::injectFailure(tipo, 0);
            if (!atingiu) break;
            ++falhas;
            // A repair that fails is skipped quietly; any other failure ends the run and says
            // so, never with success.
            if (r.outcome == RunResult::Outcome::Failed) {
                EXPECT_EQ(exitCode(r), 3);
                ASSERT_TRUE(r.message);
                EXPECT_NE(r.message->text.find("Falha provocada"), std::string::npos)
                    << r.message->text;
            } else {
                EXPECT_EQ(r.outcome, RunResult::Outcome::Completed);
            }
            if (r.outcome != RunResult::Outcome::Completed) {
                for (const auto& box : ui.shown) {
                    EXPECT_EQ(box.text.find("Sucesso"), std::string::npos);
                }
            }
            // Whatever is on disk reads back whole; no temporary name is left.
            if (fs::is_directory(mensal()))
                for (const auto& e : fs::directory_iterator(mensal())) {
                    EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
                    EXPECT_NO_THROW(packet::readPacket(e.path())) << e.path();
                }
            if (fs::exists(home() / "LOG_ERROS.XML")) {
                EXPECT_NO_THROW(logSalvo());
            }
        }
    }
    // Across the three points, more than ten injected failures must have been reached.
    EXPECT_GT(falhas, 10);
}

}  // namespace
}  // namespace aplicmt::engine
