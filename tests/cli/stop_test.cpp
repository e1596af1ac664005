// Stopping the command line as a user or a session does: SIGINT, SIGTERM, and a second signal
// while the first is being honoured. The process is held (SIGSTOP) as soon as its first file
// is on disk, so the signal always lands in the middle of the run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "data/packet/reader.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/temp_dir.h"

using namespace aplicmt;
using namespace aplicmt::testing;
namespace fs = std::filesystem;

namespace {

struct Demo {
    TempDir dir;
    fs::path home() const { return dir / "home"; }
    fs::path out() const { return dir / "out"; }
    fs::path mensal() const { return out() / "MENSAL (05 - MAIO)"; }
    Demo() {
        const CliResult r = runCli({"demo", "--home", home().string()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        fs::create_directories(out());
    }
};

// Starts the export in the background; stdout and stderr go to files of `dir`.
pid_t startExport(const Demo& d) {
    return startCli({"export", "--home", d.home().string(), "--type", "mensal", "--month", "05",
                     "--out", d.out().string(), "--log-format", "json"},
                    (d.dir / "stdout").string(), (d.dir / "stderr").string());
}

// Holds the process once the run has written its first file; false when it ended first.
bool holdMidRun(pid_t pid, const fs::path& folder) {
    for (;;) {
        if (fs::is_directory(folder) && !fs::is_empty(folder)) {
            kill(pid, SIGSTOP);
            return true;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

int exitOf(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Every file left in the folder is a whole packet; no hidden temporary name is left.
void expectOnlyWholeFiles(const fs::path& folder) {
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        EXPECT_NE(name[0], '.') << name;
        EXPECT_NO_THROW(packet::readPacket(e.path())) << name;
    }
}

}  // namespace

TEST(StopSignals, TheRunStopsAtTheNextRowAndExitsWithTheSignalsCode) {
    Demo d;
    for (const int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        fs::remove_all(d.out());
        fs::create_directories(d.out());
        const pid_t pid = startExport(d);
        ASSERT_TRUE(holdMidRun(pid, d.mensal())) << "the run ended before it could be held";
        kill(pid, sig);
        kill(pid, SIGCONT);
        EXPECT_EQ(exitOf(pid), 128 + sig);
        const std::string json = readFile(d.dir / "stdout");
        EXPECT_NE(json.find("\"outcome\":\"cancelled\""), std::string::npos) << json;
        EXPECT_NE(json.find("\"exitCode\":" + std::to_string(128 + sig)), std::string::npos);
        EXPECT_NE(json.find("Geração Cancelada!"), std::string::npos);
        EXPECT_EQ(json.find("Sucesso"), std::string::npos);
        expectOnlyWholeFiles(d.mensal());
    }
}

TEST(StopSignals, ASecondSignalEndsTheProcessAtOnce) {
    Demo d;
    const pid_t pid = startExport(d);
    ASSERT_TRUE(holdMidRun(pid, d.mensal())) << "the run ended before it could be held";
    // Both are pending when it resumes: whichever is handled first asks the run to stop, the
    // other ends the process there and then, before any report.
    kill(pid, SIGINT);
    kill(pid, SIGTERM);
    kill(pid, SIGCONT);
    const int code = exitOf(pid);
    EXPECT_TRUE(code == 130 || code == 143) << code;
    EXPECT_EQ(readFile(d.dir / "stdout"), "");
    expectOnlyWholeFiles(d.mensal());
}
