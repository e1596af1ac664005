// Runs the command-line tool and collects its exit code and output.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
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

// Another user of the machine, as the tool is run by it (the caller must be root): its ids,
// its supplementary groups and variables set in its environment.
struct OtherUser {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;
    std::vector<std::pair<std::string, std::string>> env;
    std::string program;  // a copy of the tool the user can reach; empty: the built one
};
CliResult runCliAs(const OtherUser& user, const std::vector<std::string>& args);

}  // namespace aplicmt::testing
