// aplicmt log --home DIR [--log-format text|json]: the log of the last run (LOG_ERROS.XML).
#include <fmt/format.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/commands.h"
#include "app/cli/text_out.h"
#include "data/config.h"
#include "data/packet/file_lookup.h"
#include "export/engine/log.h"

namespace aplicmt::cli {

using engine::LogEntry;


// The entries as a JSON array, or as text: one block per entry, the program's "\r" as
// line breaks.
std::string logText(const std::vector<LogEntry>& log, bool json) {
    std::string out;
    if (json) {
        out = "[";
        for (size_t i = 0; i < log.size(); ++i) {
            const LogEntry& e = log[i];
            out += fmt::format(
                "{}{{\"status\":{},\"tipoArquivo\":{},\"arquivo\":{},\"registro\":{},"
                "\"descricao\":{},\"resolver\":{},\"data\":{},\"hora\":{}}}",
                i ? "," : "", jsonText(e.STATUS), jsonText(e.TIPOARQUIVO), jsonText(e.ARQUIVO),
                e.REGISTRO, jsonText(e.DESCRICAO), jsonText(e.RESOLVER),
                jsonText(e.DATA.toString()), jsonText(e.HORA.toString()));
        }
        return out + "]";
    }
    for (const LogEntry& e : log) {
        std::string descricao = e.DESCRICAO;
        for (char& c : descricao)
            if (c == '\r') c = '\n';
        out += fmt::format("{}\t{}\t{}\tregistro {}\t{} {}\n  {}\n  Como resolver: {}\n", e.STATUS,
                           e.TIPOARQUIVO, e.ARQUIVO, e.REGISTRO, e.DATA.toString(),
                           e.HORA.toString(), descricao, e.RESOLVER);
    }
    return out;
}

// "text" or "json" from --log-format; false for anything else.
bool logFormat(const Options& opts, bool& json) {
    std::string format = "text";
    opts.value("--log-format", format);
    json = format == "json";
    return format == "text" || format == "json";
}

int runLog(const Args& args) {
    const Options opts(args);
    std::string home;
    bool json = false;
    if (!opts.unknown({"--home", "--log-format"}, {}).empty() ||
        !opts.positional({"--home", "--log-format"}).empty() || !logFormat(opts, json)) {
        std::fprintf(stderr, "usage: aplicmt log --home DIR [--log-format text|json]\n");
        return kExitUsage;
    }
    if (opts.value("--home", home)) setProgramFolder(home);
    const auto file = packet::findFileNoCase(programFolder(), engine::kLogFileName);
    if (!file) {
        std::fprintf(stderr, "aplicmt log: %s não encontrado em %s\n",
                     std::string(engine::kLogFileName).c_str(), programFolder().c_str());
        return 1;
    }
    const std::string text = logText(engine::ErrorLog::read(*file), json);
    std::fputs(text.c_str(), stdout);
    if (json) std::fputs("\n", stdout);
    return 0;
}

}  // namespace aplicmt::cli
