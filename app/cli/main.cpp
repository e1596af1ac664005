// aplicmt: the command-line tool for headless runs.
#include <cstdio>
#include <exception>

#include "app/cli/commands.h"
#include "app/cli/stop_signals.h"
#include "data/trava_motor.h"

using namespace aplicmt;
using namespace aplicmt::cli;

int main(int argc, char** argv) {
    Invocation inv;
    // argv + 1 drops the program name, as parseCommandLine expects.
    const Parsed parsed = parseCommandLine({argv + 1, argv + argc}, inv);
    std::fputs(parsed.out.c_str(), stdout);
    std::fputs(parsed.err.c_str(), stderr);
    // Help, version output and usage errors end here, before any stop-signal handler is installed.
    if (!parsed.run) return parsed.exitCode;
    installStopSignals();
    for (const auto& c : commands()) {
        if (inv.command != c.name) continue;
        try {
            return c.run(inv);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "aplicmt %s: %s\n", c.name, fb::mensagemMotor(e.what()).c_str());
            // An exception is reported as the command's error, and the exit code comes from
            // exitCodeAfterSignal(3).
            return exitCodeAfterSignal(3);
        }
    }
    // No row matched inv.command, which ends as a usage error.
    return kExitUsage;
}
