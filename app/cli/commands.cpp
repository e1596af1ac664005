#include "app/cli/commands.h"

#include <algorithm>

namespace aplicmt::cli {

// Each sub-command is defined in its own source file.
int runVersion(const Args& args);
int runView(const Args& args);
int runExport(const Args& args);
int runLog(const Args& args);
int runDemo(const Args& args);
int runLrf(const Args& args);

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"version", "aplicmt version", runVersion},
        {"view", "aplicmt view FILE [--format tsv|json]", runView},
        {"export",
         "aplicmt export --home DIR --type orcamento|carga-inicial|mensal|tempestivo [--month MM] "
         "[--date dd/mm/yyyy] [--entity N] --out DIR [--only F1,F2,...] [--with-empty] "
         "[--with-errors] [--answer yes|no] [--log-format text|json]",
         runExport},
        {"log", "aplicmt log --home DIR [--log-format text|json]", runLog},
        {"demo", "aplicmt demo --home DIR [--scale N] [--seed N] [--blocking-faults]", runDemo},
        {"lrf",
         "aplicmt lrf --home DIR --bimester 1-6 --out DIR [--entity N[,N...]] "
         "[--only DED_ORCD,...] [--sql]",
         runLrf},
    };
    return table;
}

bool Options::value(const std::string& name, std::string& out) const {
    for (size_t i = 0; i + 1 < args_.size(); ++i)
        if (args_[i] == name) {
            out = args_[i + 1];
            return true;
        }
    return false;
}

bool Options::flag(const std::string& name) const {
    return std::find(args_.begin(), args_.end(), name) != args_.end();
}

std::vector<std::string> Options::positional(const std::vector<std::string>& valueOptions) const {
    std::vector<std::string> out;
    for (size_t i = 0; i < args_.size(); ++i) {
        const auto& a = args_[i];
        if (a.rfind("--", 0) == 0) {
            if (std::find(valueOptions.begin(), valueOptions.end(), a) != valueOptions.end()) ++i;
            continue;
        }
        out.push_back(a);
    }
    return out;
}

std::vector<std::string> Options::unknown(const std::vector<std::string>& valueOptions,
                                          const std::vector<std::string>& flags) const {
    std::vector<std::string> out;
    for (size_t i = 0; i < args_.size(); ++i) {
        const auto& a = args_[i];
        if (a.rfind("--", 0) != 0) continue;
        if (std::find(valueOptions.begin(), valueOptions.end(), a) != valueOptions.end()) {
            if (i + 1 >= args_.size()) out.push_back(a);
            ++i;
        } else if (std::find(flags.begin(), flags.end(), a) == flags.end()) {
            out.push_back(a);
        }
    }
    return out;
}

}  // namespace aplicmt::cli
