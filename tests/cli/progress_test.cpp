// The status line of long work: drawn on a terminal, at most ten redraws a second, and
// nothing of it when stderr is a file or the user asks for quiet.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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
    const CliResult shown = runOnTerminal(exportArgs);
    EXPECT_LE(shown.exitCode, 1) << shown.err;
    EXPECT_NE(shown.err.find(std::string(kRedraw) + "Arquivo "), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find(": ORGAO.XML  "), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find(" registros  0:"), std::string::npos) << shown.err;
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

TEST(CliProgress, AtMostTenRedrawsASecondButEveryNewFileShows) {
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
        line.show("novo arquivo", true);
        EXPECT_EQ(line.elapsed(), "0:03");
        line.clear();
        std::fclose(f);
    }
    const std::string text = readFile(path);
    EXPECT_EQ(count(text, kRedraw), 30u + 1 + 1) << text;  // the rows, the file, the clearing
    EXPECT_NE(text.find(std::string(kRedraw) + "linha 290"), std::string::npos);
    EXPECT_NE(text.find(std::string(kRedraw) + "novo arquivo"), std::string::npos);

    // Disabled: nothing at all.
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    {
        cli::StatusLine line(f, false, [&] { return now; });
        line.show("linha", true);
    }
    std::fclose(f);
    EXPECT_EQ(readFile(path), "");
}
