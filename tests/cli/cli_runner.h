// Runs the command-line tool and collects its exit code and output.
#pragma once

#include <string>
#include <vector>

namespace aplicmt::testing {

struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

CliResult runCli(const std::vector<std::string>& args);

}  // namespace aplicmt::testing
