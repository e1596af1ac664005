// The desktop program on a new user's first day: its help and version answer on a console,
// without a display, and a program folder without NORVA.INI gets a box that says what the file
// holds and where to begin, not an error about a database.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/temp_dir.h"

using namespace aplicmt::testing;
namespace fs = std::filesystem;

namespace {

// The program's output and exit code, run through the shell with `env` in front.
std::pair<std::string, int> run(const std::string& env, const std::string& args) {
    const std::string command = "env " + env + " '" + APLICMT_DESKTOP + "' " + args + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return {"", -1};
    std::string out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int status = pclose(p);
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

}  // namespace

TEST(DesktopFirstRun, HelpAndVersionWithoutAWindow) {
    // No display, and a platform that does not exist: a window would end the program.
    const std::string noDisplay = "-u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=nenhuma";
    const auto [help, helpCode] = run(noDisplay, "--help");
    EXPECT_EQ(helpCode, 0) << help;
    for (const char* says : {"Uso: aplicmt-desktop", "--home PASTA", "--version", "Exemplo: ",
                             "aplicmt doctor"})
        EXPECT_NE(help.find(says), std::string::npos) << says << "\n" << help;
    const auto [version, versionCode] = run(noDisplay, "--version");
    EXPECT_EQ(versionCode, 0) << version;
    EXPECT_EQ(version.rfind("aplicmt-desktop 0.", 0), 0u) << version;
}

TEST(DesktopFirstRun, NoNorvaIniSaysWhatItHoldsAndWhereToBegin) {
    TempDir dir;
    const fs::path home = dir / "home", log = dir / "caixas.log";
    fs::create_directories(home);
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("LD_PRELOAD", APLICMT_DESKTOP_DRIVER, 1);
        setenv("APLICMT_DRIVER_LOG", log.c_str(), 1);
        if (!freopen((dir / "saida").c_str(), "w", stdout) ||
            !freopen((dir / "saida").c_str(), "a", stderr))
            _exit(127);
        execl(APLICMT_DESKTOP, APLICMT_DESKTOP, "--home", home.c_str(), nullptr);
        _exit(127);
    }
    // The box waits for an answer, as it would for the user: read, then the program ends.
    std::string boxes;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int status = 0;
    bool ended = false;
    while (std::chrono::steady_clock::now() < end) {
        boxes = fs::exists(log) ? readFile(log) : std::string();
        if (boxes.find("aplicmt doctor") != std::string::npos) break;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    EXPECT_NE(boxes.find("caixa: Atenção | O arquivo NORVA.INI não foi encontrado"),
              std::string::npos)
        << boxes << readFile(dir / "saida");
    for (const char* says : {"[NORVA]", "Ano", "Caminho_Base_Dados", "aplicmt demo --home",
                             "aplicmt doctor"})
        EXPECT_NE(boxes.find(says), std::string::npos) << says << "\n" << boxes;
    EXPECT_EQ(boxes.find("Erro ao Conectar"), std::string::npos) << boxes;
}
