// Exports through a real Firebird server on 127.0.0.1 (the test's own, see fb_server.h): the
// files equal those of the embedded engine, two runs at once agree, a register save goes
// through during a run, and a server that stops answering or dies ends the run cleanly.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "data/base_dados.h"
#include "data/config.h"
#include "data/ini_file.h"
#include "data/packet/reader.h"
#include "export/accounting/accounting.h"
#include "export/engine/run_driver.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/fb_server.h"
#include "tests/support/temp_dir.h"

using namespace aplicmt;
using namespace aplicmt::testing;
namespace fs = std::filesystem;

namespace {

// Each test gets its own temporary folder, whose home the demo command fills in SetUp, and the
// test's own Firebird server; every test is skipped when that server is not running.
class Server : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!server.running())
            GTEST_SKIP() << "servidor Firebird indisponível: " << server.skipReason();
        // The demo builds the home the export reads: NORVA.INI, APLICMT.INI and the databases
        // under NORVA_8.
        const CliResult r = runCli({"demo", "--home", home().string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // The demo's NORVA.INI text is kept before throughServer rewrites it, so embedded() can
        // bring it back.
        embedded_ = readFile(home() / "NORVA.INI");
    }
    // The program folder is a setting of the whole process, and the last test sets it to this
    // home; clearing it keeps the folder from reaching later tests.
    void TearDown() override { setProgramFolder({}); }

    fs::path home() const { return dir / "home"; }
    fs::path database() const { return home() / "NORVA_8" / "ARQ2014" / "NORVA2014.FDB"; }
    // NORVA.INI of the home names the server.
    void throughServer() {
        // Servidor and Diretorio_Servidor switch the home to server mode, where the exercise
        // database is reached as host:path; Diretorio_Servidor ends in '/' because the year folder
        // is appended to it.
        IniFile ini(home() / "NORVA.INI");
        ini.write("NORVA", "Servidor", server.host());
        ini.write("NORVA", "SO_Servidor", "LINUX");
        ini.write("NORVA", "Diretorio_Servidor", (home() / "NORVA_8").string() + "/");
        ini.save();
        // The server's user and password go in APLICMT.INI under [Conexao], beside the time limits
        // the settings read.
        IniFile login(home() / "APLICMT.INI");
        login.write("Conexao", "Usuario", server.user());
        login.write("Conexao", "Senha", server.password());
        login.save();
    }
    void embedded() { dir.write("home/NORVA.INI", embedded_); }
    // A monthly run for May; its files land in <out>/MENSAL (05 - MAIO), the folder the tests
    // below poll and check.
    std::vector<std::string> exportArgs(const fs::path& out) const {
        fs::create_directories(out);
        return {"export",  "--home", home().string(), "--type",    "mensal",
                "--month", "05",     "--out",         out.string()};
    }
    // Keyed by the path relative to the folder, so two trees from different roots compare equal
    // with == when the same names hold the same bytes.
    static std::map<std::string, std::string> files(const fs::path& folder) {
        std::map<std::string, std::string> m;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            if (e.is_regular_file())
                m[fs::relative(e.path(), folder).string()] = readFile(e.path());
        return m;
    }
    // Starts the command without waiting for it; stdout and stderr share one log, which is shown
    // when a check fails.
    pid_t spawnCli(const std::vector<std::string>& args, const fs::path& log) const {
        return startCli(args, log.string(), log.string());
    }
    // Blocks until the child ends; a death by signal gives -1, which never equals an expected exit
    // code.
    static int exitOf(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    FirebirdServer server;
    TempDir dir;
    std::string embedded_;
};

// The embedded run sets the reference exit code and files; then two runs through the server,
// started together, must each give both.
TEST_F(Server, ExportsEqualTheEmbeddedOnesAndTwoAtOnceAgree) {
    const CliResult local = runCli(exportArgs(dir / "local"));
    // Only 3 is refused: it is the code of a failed run, as the last test checks, so 0 or 1 can
    // serve as the reference.
    ASSERT_NE(local.exitCode, 3) << local.err;
    throughServer();
    // Both children are started before either is waited for, so their work on the server overlaps.
    const pid_t a = spawnCli(exportArgs(dir / "a"), dir / "a.log");
    const pid_t b = spawnCli(exportArgs(dir / "b"), dir / "b.log");
    EXPECT_EQ(exitOf(a), local.exitCode) << readFile(dir / "a.log");
    EXPECT_EQ(exitOf(b), local.exitCode) << readFile(dir / "b.log");
    const auto esperado = files(dir / "local");
    // Without this, two empty trees would pass as equal.
    ASSERT_FALSE(esperado.empty());
    EXPECT_TRUE(files(dir / "a") == esperado);
    EXPECT_TRUE(files(dir / "b") == esperado);
}

TEST_F(Server, ARegisterSaveGoesThroughWhileAnExportRuns) {
    throughServer();
    const pid_t run = spawnCli(exportArgs(dir / "a"), dir / "a.log");
    // A separate connection plays the register save, with a 30 s limit so a blocked statement
    // fails instead of hanging the test.
    fb::ConnectParams p = server.params(database());
    p.statementTimeoutSeconds = 30;
    auto conn = fb::Connection::open(p);
    fb::Transaction t = conn->begin();
    // Writing NOME over itself changes no data but still writes company 1's row, which the run
    // reads, inside the same transaction as the insert.
    t.execute("UPDATE TABEMPRESA SET NOME = NOME WHERE EMPRESA = ?", {Value(int64_t{1})});
    t.execute(
        "INSERT INTO TCEMT_DOCDIVERSOS (CODIGO, DD_NUMERO, DD_EXERCICIO, DD_MESCOMPETENCIA, "
        "TIPO) VALUES (?, '77', '2014', 5, 'MENSAL')",
        {Value(int64_t{987654})});
    t.commit();
    // The run must not fail because of the save; any code but 3 passes.
    EXPECT_NE(exitOf(run), 3) << readFile(dir / "a.log");
    // The committed insert is seen exactly once after the run ended.
    EXPECT_EQ(conn->query("SELECT COUNT(*) FROM TCEMT_DOCDIVERSOS WHERE CODIGO = 987654")
                  .at(0)[0]
                  .asInt(),
              1);
}

TEST_F(Server, AWrongPasswordIsToldClearlyAndNeverShown) {
    fb::ConnectParams p = server.params(database());
    p.password = "senha-errada-123";
    try {
        fb::Connection::open(p);
        FAIL() << "opened with a wrong password";
    } catch (const fb::FbError& e) {
        const std::string msg = e.what();
        // rfind with position 0 only matches at the start, so the message must begin with the
        // login failure text.
        EXPECT_EQ(msg.rfind("Usuário ou senha inválidos para o banco de dados", 0), 0u) << msg;
        EXPECT_NE(msg.find(server.host()), std::string::npos) << msg;
        EXPECT_EQ(msg.find("senha-errada-123"), std::string::npos);
    }
    // Through the command line: the message names the server; the password is nowhere.
    throughServer();
    // APLICMT.INI is rewritten whole, so only the wrong password reaches the command line.
    dir.write("home/APLICMT.INI",
              "[Conexao]\nUsuario=" + server.user() + "\nSenha=senha-errada-123\n");
    const CliResult r = runCli(exportArgs(dir / "a"));
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("Usuário ou senha inválidos"), std::string::npos) << r.err;
    EXPECT_EQ((r.out + r.err).find("senha-errada-123"), std::string::npos);
    // Only the "senha-errada" prefix is searched, so even a cut copy of the password in the output
    // or in the error log fails the test.
    EXPECT_EQ((r.out + r.err + readFile(home() / "LOG_ERROS.XML")).find("senha-errada"),
              std::string::npos);
}

// A stop while the server does not answer: the call in progress is aborted after a short
// grace and the process ends with the signal's code, at the first signal, with no limit to
// wait for (the limit is off) and no partial file.
TEST_F(Server, AStopWhileTheServerIsSilentEndsTheProcessAtTheFirstSignal) {
    throughServer();
    IniFile login(home() / "APLICMT.INI");
    // A limit of 0 switches the statement limit off, so only the signal can end the blocked call.
    login.write("Conexao", "TempoLimiteComando", "0");
    login.save();
    const fs::path out = dir / "a";
    const fs::path pasta = out / "MENSAL (05 - MAIO)";
    // SIGTERM runs first, then SIGINT, against the same server and home.
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        // The first pass pauses and resumes the server; the second pass can only run while the
        // server is back up.
        if (!server.running()) GTEST_SKIP() << "servidor não reiniciado";
        // Clearing the output makes the poll below wait for this pass's own files.
        fs::remove_all(out);
        const pid_t run = spawnCli(exportArgs(out), dir / "a.log");
        // Held once the run is in its files: the server stops answering mid-run.
        while (!(fs::is_directory(pasta) && !fs::is_empty(pasta))) {
            int status = 0;
            // If the run has already exited before any file appears, the test fails here instead
            // of polling forever.
            ASSERT_NE(waitpid(run, &status, WNOHANG), run) << readFile(dir / "a.log");
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        server.pause();
        // The 300 ms let the run reach a call that waits on the silent server before the signal
        // lands.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(run, sig);
        int status = 0;
        waitpid(run, &status, 0);
        // Resumed only once the child is reaped, so the server is answering for the next pass.
        server.resume();
        ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal, not by its own exit";
        // The code is 128 plus the signal number: 143 for SIGTERM (15), 130 for SIGINT (2).
        EXPECT_EQ(WEXITSTATUS(status), 128 + sig) << readFile(dir / "a.log");
        for (const auto& e : fs::directory_iterator(pasta)) {
            // A name starting with '.' would be a temporary file left by the cut; every other file
            // must still read as a whole packet.
            EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
            EXPECT_NO_THROW(packet::readPacket(e.path())) << e.path();
        }
    }
}

// The limit is on the server's silence, not on the work: a statement that keeps a live server
// busy past it completes.
TEST_F(Server, AStatementLongerThanTheLimitOnALiveServerCompletes) {
    fb::ConnectParams p = server.params(database());
    p.statementTimeoutSeconds = 1;
    auto conn = fb::Connection::open(p);
    // The block loops for 3000 ms on a live server, three times the 1 s limit. SUSPEND is outside
    // the WHILE, so it returns exactly one row holding the loop's count.
    const auto rows = conn->query(
        "EXECUTE BLOCK RETURNS (N INTEGER) AS DECLARE INICIO TIMESTAMP; BEGIN "
        "INICIO = CAST('NOW' AS TIMESTAMP); N = 0; "
        "WHILE (DATEDIFF(MILLISECOND FROM INICIO TO CAST('NOW' AS TIMESTAMP)) < 3000) DO "
        "N = N + 1; SUSPEND; END");
    ASSERT_EQ(rows.size(), 1u);
    // A count above zero shows the loop ran instead of being cut.
    EXPECT_GT(rows[0][0].asInt(), 0);
}

// A read that the server's silence cuts fails naming the server and the limit: it never ends
// as if the rows were over, nor with the client's own words.
TEST_F(Server, AReadCutForTheServersSilenceFailsNamingTheServer) {
    fb::ConnectParams p = server.params(database());
    p.statementTimeoutSeconds = 2;
    auto conn = fb::Connection::open(p);
    fb::Transaction tx = conn->begin();
    // Far more rows than the client reads ahead.
    fb::Cursor c = tx.open("SELECT A.DEBIT, B.CREDI FROM CONDIA_TCE A CROSS JOIN CONDIA_TCE B");
    // The first 100 rows are read while the server still answers.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(c.next());
    server.pause();
    std::string msg;
    try {
        // The loop only drains rows. If next() returns false without throwing, msg stays empty and
        // the check below reports a read that ended as if the rows were over.
        while (c.next()) {
        }
    } catch (const fb::FbError& e) {
        msg = e.what();
    }
    server.resume();
    // The limit of 2 s set above appears in the message as "nenhuma resposta em 2 s".
    EXPECT_NE(msg.find("parou de responder: nenhuma resposta em 2 s"), std::string::npos)
        << (msg.empty() ? "the read ended as if the rows were over" : msg);
    EXPECT_NE(msg.find(server.host()), std::string::npos) << msg;
}

// The run in process, so the server can be stopped at a known file.
class Halt : public engine::RunObserver {
  public:
    // Counts the fileStarted calls. At the at-th one, counting from 1, it records that entry's
    // file name and runs the action, so with at = 2 the server stops as the second file starts.
    Halt(int at, std::function<void()> act) : at_(at), act_(std::move(act)) {}
    void fileStarted(const engine::FileListEntry& e) override {
        if (++seen_ == at_) {
            file = e.arquivo;
            act_();
        }
    }
    std::string file;

  private:
    int at_;
    int seen_ = 0;
    std::function<void()> act_;
};

TEST_F(Server, AServerStoppedOrKilledMidRunEndsItWithoutAPartialFile) {
    for (const bool mata : {false, true}) {
        SCOPED_TRACE(mata ? "killed" : "stopped");
        // After a kill, the next pass needs a server that came back; without one it is skipped.
        if (!server.running()) GTEST_SKIP() << "servidor não reiniciado";
        fb::ConnectParams p = server.params(database());
        p.statementTimeoutSeconds = 2;
        p.connectTimeoutSeconds = 3;
        // Two connections, the exercise database and the TABDEF one, both through the server and
        // under the short limits set above.
        BaseDados dm(p, server.params(home() / "NORVA_8" / "TABDEF" / "TCE_PCASP.FDB"));
        // The run reads its settings from this home; TearDown clears the folder again.
        setProgramFolder(home());
        RecordingInteraction ui;
        Halt halt(2, [&] { mata ? server.kill() : server.pause(); });
        accounting::registerAccounting();
        // The driver runs inside the test process with Halt as its observer, so the stop lands at
        // a known file rather than at a polled moment.
        engine::RunDriver driver(dm, ui, &halt);
        driver.iniPath = dir / "TCEMTPARAM.INI";
        driver.run().PastaPrograma = home();
        engine::ExportForm form;
        form.cbent = engine::itensEntidade(dm).at(0);
        form.EdtLocal = (dir / "out").string() + "/";
        fs::create_directories(dir / "out");
        form.ComboTIPO = 2;
        // The form is filled so that its output goes to the MENSAL (05 - MAIO) folder checked
        // below.
        form.CbMes = 4;
        form.ComboTIPOChange();
        const engine::RunResult r = driver.BtnConfirmaClick(form);
        EXPECT_EQ(r.outcome, engine::RunResult::Outcome::Failed);
        EXPECT_EQ(engine::exitCode(r), 3);
        ASSERT_TRUE(r.message);
        // The failure names the file that was in progress when the server went away.
        EXPECT_NE(r.message->text.find("Arquivo: " + halt.file), std::string::npos)
            << r.message->text;
        // The wording about silence and the host is checked only for the paused server, not for
        // the killed one.
        if (!mata) {
            EXPECT_NE(r.message->text.find("parou de responder: nenhuma resposta em 2 s"),
                      std::string::npos)
                << r.message->text;
            EXPECT_NE(r.message->text.find(server.host()), std::string::npos) << r.message->text;
        }
        const fs::path pasta = dir / "out" / "MENSAL (05 - MAIO)";
        // The file in progress is not left on disk, and the loop below finds no temporary file
        // either.
        EXPECT_FALSE(fs::exists(pasta / halt.file));
        for (const auto& e : fs::directory_iterator(pasta))
            EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
        // The server is resumed before the next pass, which checks that it is running again.
        server.resume();
    }
}

}  // namespace
