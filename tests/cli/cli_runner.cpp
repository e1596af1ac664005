/*
 * Runs the built tool in a forked child whose standard output and error are redirected into files,
 * optionally after taking on another user's environment, supplementary groups and ids. `start`
 * returns at once with the pid; `run` waits for the child and reads both files back into a result.
 */
#include "tests/cli/cli_runner.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/temp_dir.h"

namespace aplicmt::testing {

namespace {

pid_t start(const std::vector<std::string>& args, const std::string& out, const std::string& err,
            const OtherUser* user) {
    const pid_t pid = fork();
    if (pid == 0) {
        // When both names are the same file, stderr opens in append mode so it does not truncate
        // what stdout just opened there.
        if (!freopen(out.c_str(), "w", stdout) ||
            !freopen(err.c_str(), err == out ? "a" : "w", stderr))
            _exit(127);
        if (user) {
            for (const auto& [name, value] : user->env) setenv(name.c_str(), value.c_str(), 1);
            // Groups and gid change before the uid, because once the uid is no longer root neither
            // can be changed.
            if (setgroups(user->groups.size(), user->groups.data()) != 0 ||
                setgid(user->gid) != 0 || setuid(user->uid) != 0)
                _exit(126);
        }
        const char* program = user && !user->program.empty() ? user->program.c_str() : APLICMT_CLI;
        std::vector<char*> argv{const_cast<char*>(program)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program, argv.data());
        // execv returns only on failure, giving exit code 127.
        _exit(127);
    }
    return pid;
}

CliResult run(const std::vector<std::string>& args, const OtherUser* user) {
    TempDir dir;
    const auto out = dir / "out", err = dir / "err";
    const pid_t pid = start(args, out.string(), err.string(), user);
    int status = 0;
    waitpid(pid, &status, 0);
    CliResult r;
    // A child ended by a signal reports -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readFile(out);
    r.err = readFile(err);
    return r;
}

}  // namespace

int startCli(const std::vector<std::string>& args, const std::string& out, const std::string& err) {
    return start(args, out, err, nullptr);
}

CliResult runCli(const std::vector<std::string>& args) {
    return run(args, nullptr);
}

CliResult runCliAs(const OtherUser& user, const std::vector<std::string>& args) {
    return run(args, &user);
}

}  // namespace aplicmt::testing
