// Sub-commands of the command-line tool. Exit codes: 0 success, 64 usage error; the
// export command documents its own.
#pragma once

#include <string>
#include <vector>

namespace aplicmt::cli {

using Args = std::vector<std::string>;

struct Command {
    const char* name;
    const char* usage;
    int (*run)(const Args& args);
};

// The table of sub-commands, defined in commands.cpp.
const std::vector<Command>& commands();

constexpr int kExitUsage = 64;

// Small option reader: "--name value" pairs and "--flag" switches.
class Options {
public:
    explicit Options(const Args& args) : args_(args) {}
    // The value after --name, or empty with found=false.
    bool value(const std::string& name, std::string& out) const;
    bool flag(const std::string& name) const;
    // Arguments that are not options nor option values, in order.
    std::vector<std::string> positional(const std::vector<std::string>& valueOptions) const;
    // Options not in the known lists: a usage error for the caller to report.
    std::vector<std::string> unknown(const std::vector<std::string>& valueOptions,
                                     const std::vector<std::string>& flags) const;

private:
    const Args& args_;
};

}  // namespace aplicmt::cli
