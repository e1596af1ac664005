// The desktop program as a session's logout or a `kill` meets it: the real aplicmt-desktop
// (offscreen) starts a MENSAL export of the demo, is held as soon as the run's first file is on
// disk, and gets SIGTERM there. It must close as "Sair" does without its question, the run
// cancelled first, leaving only whole files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "data/firebird.h"
#include "data/ini_file.h"
#include "data/packet/reader.h"
#include "tests/support/temp_dir.h"

using namespace aplicmt;
using namespace aplicmt::testing;
namespace fs = std::filesystem;

extern char** environ;

namespace {

// Starts `program` with `args`, the extra `env` entries ("NAME=value") added to ours, its
// standard output and error into `output`.
pid_t start(const char* program, const std::vector<std::string>& args,
            const std::vector<std::string>& env, const fs::path& output) {
    std::vector<std::string> owned = env;
    for (char** e = environ; *e; ++e) owned.emplace_back(*e);
    std::vector<char*> argv{const_cast<char*>(program)}, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    for (auto& e : owned) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    const std::string out = output.string();
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen(out.c_str(), "w", stdout) || !freopen(out.c_str(), "a", stderr)) _exit(127);
        execve(program, argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

// The desktop program on `home`, offscreen, with the driver writing its boxes to `log`.
pid_t startDesktop(const fs::path& home, const fs::path& log, const fs::path& output) {
    return start(APLICMT_DESKTOP, {"--home", home.string()},
                 {"QT_QPA_PLATFORM=offscreen", "LD_PRELOAD=" APLICMT_DESKTOP_DRIVER,
                  "APLICMT_DRIVER_LOG=" + log.string()},
                 output);
}

int exitCode(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The exit code of `pid`, or -1 (and the process killed) when it has not ended in `limit`.
int waitFor(pid_t pid, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return exitCode(status);
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    if (fs::is_directory(folder))
        for (const auto& e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
    return names;
}

}  // namespace

TEST(DesktopStop, SigtermDuringAnExportClosesWithoutTheQuestionAndLeavesOnlyWholeFiles) {
    TempDir dir;
    const fs::path home = dir / "home", ref = dir / "ref", out = dir / "out";
    const fs::path mensal = "MENSAL (05 - MAIO)";
    fs::create_directories(ref);
    fs::create_directories(out);
    ASSERT_EQ(waitFor(start(APLICMT_CLI, {"demo", "--home", home.string()}, {}, dir / "demo"),
                      std::chrono::seconds(300)),
              0)
        << readFile(dir / "demo");
    // The whole run, for what the stopped one leaves to be compared with (1: files withheld
    // for the demo's deliberate faults).
    const int codigoRef = waitFor(start(APLICMT_CLI,
                                        {"export", "--home", home.string(), "--type", "mensal",
                                         "--month", "05", "--out", ref.string()},
                                        {}, dir / "ref.log"),
                                  std::chrono::seconds(300));
    ASSERT_TRUE(codigoRef == 0 || codigoRef == 1) << readFile(dir / "ref.log");
    const std::vector<std::string> completos = namesIn(ref / mensal);
    ASSERT_GT(completos.size(), 3u);

    // The form opens on the demo's settings (MENSAL, May, the city hall); only the output
    // folder is ours.
    fs::path ini;
    for (const auto& e : fs::recursive_directory_iterator(home))
        if (e.path().filename() == "TCEMTPARAM.INI") ini = e.path();
    ASSERT_FALSE(ini.empty());
    {
        IniFile f(ini);
        f.write("TCEMT", "CAMINHO", out.string() + "/");
        f.save();
    }

    const fs::path log = dir / "driver.log";
    const pid_t pid = startDesktop(home, log, dir / "desktop.log");
    // Held once the run's first file is on disk, so that the signal lands mid-run.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    bool segura = false;
    int status = 0;
    while (!segura && std::chrono::steady_clock::now() < limite) {
        if (!namesIn(out / mensal).empty()) {
            kill(pid, SIGSTOP);
            segura = true;
        } else if (waitpid(pid, &status, WNOHANG) == pid) {
            break;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    if (!segura) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "no file of the run appeared while the program ran\n"
               << readFile(log) << readFile(dir / "desktop.log");
    }
    kill(pid, SIGTERM);
    kill(pid, SIGCONT);
    // A question left up would hold the program until it is killed here.
    EXPECT_EQ(waitFor(pid, std::chrono::seconds(120)), 0)
        << readFile(log) << readFile(dir / "desktop.log");

    const std::string caixas = readFile(log);
    EXPECT_NE(caixas.find("clique: Iniciar Geração"), std::string::npos) << caixas;
    EXPECT_EQ(caixas.find("Deseja Finalizar"), std::string::npos) << caixas;
    EXPECT_EQ(caixas.find("Sucesso"), std::string::npos) << caixas;

    // Cancelled: fewer files than the whole run, each one whole and as the whole run made it.
    const std::vector<std::string> deixados = namesIn(out / mensal);
    EXPECT_FALSE(deixados.empty());
    EXPECT_LT(deixados.size(), completos.size());
    for (const std::string& nome : deixados) {
        SCOPED_TRACE(nome);
        EXPECT_NE(nome[0], '.');
        if (nome.ends_with(".XML")) {
            EXPECT_NO_THROW(packet::readPacket(out / mensal / nome));
        }
        EXPECT_EQ(readFile(out / mensal / nome), readFile(ref / mensal / nome));
    }
}

// A start-up that cannot open its database: the file is held by another program (here, this
// test, which opened it without a server). The box names that cause and what to do; a SIGTERM
// while it waits for OK ends the program, as one would before any window.
TEST(DesktopStop, SigtermWhileTheStartUpBoxWaitsEndsTheProgram) {
    TempDir dir;
    const fs::path home = dir / "home";
    ASSERT_EQ(waitFor(start(APLICMT_CLI, {"demo", "--home", home.string()}, {}, dir / "demo"),
                      std::chrono::seconds(300)),
              0)
        << readFile(dir / "demo");
    fs::path fdb;
    for (const auto& e : fs::recursive_directory_iterator(home))
        if (e.path().filename() == "NORVA2014.FDB") fdb = e.path();
    ASSERT_FALSE(fdb.empty());
    fb::ConnectParams p;
    p.database = fdb.string();
    auto outro = fb::Connection::open(p);

    const fs::path log = dir / "driver.log";
    const pid_t pid = startDesktop(home, log, dir / "desktop.log");
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    int status = 0;
    while (readFile(log).find("caixa:") == std::string::npos &&
           std::chrono::steady_clock::now() < limite && waitpid(pid, &status, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::string caixas = readFile(log);
    EXPECT_NE(caixas.find("está aberta por outro programa"), std::string::npos) << caixas;
    EXPECT_NE(caixas.find("O que fazer: feche o outro programa"), std::string::npos) << caixas;
    kill(pid, SIGTERM);
    EXPECT_EQ(waitFor(pid, std::chrono::seconds(60)), 128 + SIGTERM)
        << readFile(log) << readFile(dir / "desktop.log");
    outro->close();
}
