// aplicmt: the command-line tool for headless runs.
#include <cstdio>
#include <cstring>
#include <exception>

#include "app/cli/commands.h"

using namespace aplicmt::cli;

static void usage() {
    std::fprintf(stderr, "usage:\n");
    for (const auto& c : commands()) std::fprintf(stderr, "  %s\n", c.usage);
}

int main(int argc, char** argv) {
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        usage();
        return argc < 2 ? kExitUsage : 0;
    }
    Args args(argv + 2, argv + argc);
    for (const auto& c : commands()) {
        if (std::strcmp(c.name, argv[1]) != 0) continue;
        try {
            return c.run(args);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "aplicmt %s: %s\n", c.name, e.what());
            return 3;
        }
    }
    std::fprintf(stderr, "aplicmt: unknown command '%s'\n", argv[1]);
    usage();
    return kExitUsage;
}
