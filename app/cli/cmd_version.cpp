/*
 * Prints the version line to stdout and exits 0; the command takes no options.
 */
#include <cstdio>

#include "app/cli/commands.h"
#include "app/cli/options.h"

namespace aplicmt::cli {

void defineVersion(CLI::App&, Invocation&) {}

int runVersion(const Invocation&) {
    std::printf("%s\n", versionText().c_str());
    return 0;
}

}  // namespace aplicmt::cli
