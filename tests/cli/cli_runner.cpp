#include "tests/cli/cli_runner.h"

#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace aplicmt::testing {

int startCli(const std::vector<std::string>& args, const std::string& out, const std::string& err) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen(out.c_str(), "w", stdout) ||
            !freopen(err.c_str(), err == out ? "a" : "w", stderr))
            _exit(127);
        std::vector<char*> argv{const_cast<char*>(APLICMT_CLI)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(APLICMT_CLI, argv.data());
        _exit(127);
    }
    return pid;
}

CliResult runCli(const std::vector<std::string>& args) {
    TempDir dir;
    const auto out = dir / "out", err = dir / "err";
    const pid_t pid = startCli(args, out.string(), err.string());
    int status = 0;
    waitpid(pid, &status, 0);
    CliResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readFile(out);
    r.err = readFile(err);
    return r;
}

}  // namespace aplicmt::testing
