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

// Starts the tool in the background, its standard output and error into `out` and `err` (the
// same file may be given for both); returns its pid.
int startCli(const std::vector<std::string>& args, const std::string& out, const std::string& err);

}  // namespace aplicmt::testing
