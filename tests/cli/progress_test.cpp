// The status line of long work: drawn on a terminal, at most ten redraws a second, and
// nothing of it when stderr is a file or the user asks for quiet.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/status_line.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/temp_dir.h"

using namespace aplicmt;
using namespace aplicmt::testing;

namespace {

constexpr const char* kRedraw = "\r\033[K";

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The tool with stdout and stderr on a terminal of its own; what the terminal received.
CliResult runOnTerminal(const std::vector<std::string>& args) {
    int master = -1;
    winsize size{};
    size.ws_col = 200;
    size.ws_row = 40;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        std::vector<char*> argv{const_cast<char*>(APLICMT_CLI)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(APLICMT_CLI, argv.data());
        _exit(127);
    }
    CliResult r;
    char buf[4096];
    for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) r.err.append(buf, size_t(n));
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace

TEST(CliProgress, StatusLineOnATerminalOnly) {
    TempDir dir;
    const std::string home = (dir / "home").string();
    const CliResult demo = runOnTerminal({"demo", "--home", home});
    ASSERT_EQ(demo.exitCode, 0) << demo.err;
    EXPECT_NE(demo.err.find(std::string(kRedraw) + "Gerando o município: "), std::string::npos)
        << demo.err.substr(0, 400);

    const std::vector<std::string> exportArgs = {"export",
                                                 "--home",
                                                 home,
                                                 "--out",
                                                 home + "/XML",
                                                 "--type",
                                                 "mensal",
                                                 "--month",
                                                 "05",
                                                 "--only",
                                                 "ORGAO,UNIDADE_ORCAMENTARIA"};
    // The whole month, long enough for the line to show files: N of the files of this run.
    std::vector<std::string> month(exportArgs.begin(), exportArgs.end() - 2);
    const auto began = std::chrono::steady_clock::now();
    const CliResult shown = runOnTerminal(month);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_LE(shown.exitCode, 1) << shown.err;
    EXPECT_NE(shown.err.find(std::string(kRedraw) + "Arquivo "), std::string::npos) << shown.err;
    EXPECT_TRUE(std::regex_search(shown.err, std::regex("\r\033\\[KArquivo [1-9][0-9]* de "
                                                        "[1-9][0-9]*: [A-Z_]+\\.XML  [0-9]+ "
                                                        "registros  0:")))
        << shown.err.substr(0, 600);
    // At most ten redraws a second (and the one that clears the line).
    EXPECT_LE(count(shown.err, kRedraw), static_cast<size_t>(10 * seconds) + 2) << seconds;
    // The line is taken away before the summary.
    EXPECT_EQ(shown.err.find("Arquivo\tTipo de Arquivo") > shown.err.rfind(kRedraw), true);

    std::vector<std::string> quiet = exportArgs;
    quiet.push_back("--quiet");
    const CliResult silent = runOnTerminal(quiet);
    EXPECT_LE(silent.exitCode, 1) << silent.err;
    EXPECT_EQ(silent.err.find('\r' + std::string("\033")), std::string::npos) << silent.err;
    EXPECT_NE(silent.err.find("ORGAO.XML"), std::string::npos) << silent.err;

    const CliResult toFile = runCli(exportArgs);
    EXPECT_LE(toFile.exitCode, 1) << toFile.err;
    EXPECT_EQ(toFile.err.find('\033'), std::string::npos) << toFile.err;
    EXPECT_EQ(toFile.out.find('\033'), std::string::npos);
}

TEST(CliProgress, ExportLineCountsTheFilesOfTheRunAndTheRowsBeingRead) {
    using namespace std::chrono;
    TempDir dir;
    const auto path = dir / "err";
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The line's own thread reads the clock too.
    std::atomic<int64_t> elapsed{0};
    {
        cli::StatusLine line(f, true,
                             [&] { return steady_clock::time_point(seconds(elapsed.load())); });
        cli::ExportProgress progress(line, 2);
        EXPECT_EQ(progress.text(), "Preparando a geração  0:00");
        engine::FileListEntry orgao;
        orgao.arquivo = "ORGAO.XML";
        progress.fileStarted(orgao);
        elapsed = 75;
        // A long query: the rows read so far, and the clock going on.
        progress.rowsFetched(512);
        EXPECT_EQ(progress.text(), "Arquivo 1 de 2: ORGAO.XML  512 registros lidos  1:15");
        progress.rowsProgress(300, 513);
        EXPECT_EQ(progress.text(), "Arquivo 1 de 2: ORGAO.XML  300 registros  1:15");
        engine::FileListEntry razao;
        razao.arquivo = "MOVIMENTO_CONTABIL.XML";
        progress.fileStarted(razao);
        progress.accountText(" Inserindo Conta: 1.1.1");
        EXPECT_EQ(progress.text(),
                  "Arquivo 2 de 2: MOVIMENTO_CONTABIL.XML  0 registros  1:15 Inserindo Conta: 1.1.1");
    }
    std::fclose(f);
}

TEST(CliProgress, AtMostTenRedrawsASecondWhateverComes) {
    using namespace std::chrono;
    TempDir dir;
    const auto path = dir / "err";
    steady_clock::time_point now{};
    {
        std::FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        cli::StatusLine line(f, true, [&] { return now; });
        // Three seconds of rows, one every 10 ms: a redraw each 100 ms.
        for (int i = 0; i < 300; ++i) {
            line.show("linha " + std::to_string(i));
            now += milliseconds(10);
        }
        // A new file 100 ms after the last redraw shows; one sooner waits its turn.
        line.show("novo arquivo");
        now += milliseconds(50);
        line.show("outro arquivo");
        EXPECT_EQ(line.elapsed(), "0:03");
        line.clear();
        std::fclose(f);
    }
    const std::string text = readFile(path);
    EXPECT_EQ(count(text, kRedraw), 30u + 1 + 1) << text;  // the rows, the file, the clearing
    EXPECT_NE(text.find(std::string(kRedraw) + "linha 290"), std::string::npos);
    EXPECT_NE(text.find(std::string(kRedraw) + "novo arquivo"), std::string::npos);
    EXPECT_EQ(text.find("outro arquivo"), std::string::npos);

    // Disabled: nothing at all.
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    {
        cli::StatusLine line(f, false, [&] { return now; });
        line.show("linha");
    }
    std::fclose(f);
    EXPECT_EQ(readFile(path), "");
}
