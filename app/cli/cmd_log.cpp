// aplicmt log --home DIR [--log-format text|json]: the log of the last run (LOG_ERROS.XML).
#include <fmt/format.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/commands.h"
#include "app/cli/options.h"
#include "app/cli/text_out.h"
#include "data/config.h"
#include "data/packet/file_lookup.h"
#include "export/engine/log.h"

namespace aplicmt::cli {

using engine::LogEntry;

// One JSON object per entry, in file order, with the entry's date and time as their toString text;
// an empty log gives the empty array "[]".
Json logJson(const std::vector<LogEntry>& log) {
    Json out = Json::array();
    for (const LogEntry& e : log)
        out.push_back({{"status", e.STATUS},
                       {"tipoArquivo", e.TIPOARQUIVO},
                       {"arquivo", e.ARQUIVO},
                       {"registro", e.REGISTRO},
                       {"descricao", e.DESCRICAO},
                       {"resolver", e.RESOLVER},
                       {"data", e.DATA.toString()},
                       {"hora", e.HORA.toString()}});
    return out;
}

// The entries as text: one block per entry, the program's "\r" as line breaks.
std::string logText(const std::vector<LogEntry>& log) {
    std::string out;
    for (const LogEntry& e : log) {
        // A copy, since the entries are const; only the description has its "\r" turned into line
        // breaks, not RESOLVER.
        std::string descricao = e.DESCRICAO;
        for (char& c : descricao)
            if (c == '\r') c = '\n';
        // Each block is a tab-separated header line (status, type, file, "registro N", date and
        // time), then the description and the resolution, each indented two spaces.
        out += fmt::format("{}\t{}\t{}\tregistro {}\t{} {}\n  {}\n  Como resolver: {}\n", e.STATUS,
                           e.TIPOARQUIVO, e.ARQUIVO, e.REGISTRO, e.DATA.toString(),
                           e.HORA.toString(), descricao, e.RESOLVER);
    }
    return out;
}

void defineLog(CLI::App& app, Invocation& inv) {
    homeOption(app, inv.log.home);
    app.add_option("--log-format", inv.log.logFormat, "Em texto (text, o padrão) ou em JSON (json)")
        ->type_name("text|json")
        ->check(oneOf({"text", "json"}));
}

int runLog(const Invocation& inv) {
    const bool json = inv.log.logFormat == "json";
    // Set before programFolder() is read below, so --home replaces the folder for this run; an
    // empty --home keeps it.
    if (!inv.log.home.empty()) setProgramFolder(inv.log.home);
    // The name is matched without regard to case, so a differently cased log file is still found.
    const auto file = packet::findFileNoCase(programFolder(), engine::kLogFileName);
    if (!file) {
        std::fprintf(stderr, "aplicmt log: %s não encontrado em %s\n",
                     std::string(engine::kLogFileName).c_str(), programFolder().c_str());
        // Exit 1 is the "no log file" code the log command's help footer gives.
        return 1;
    }
    const auto entries = engine::ErrorLog::read(*file);
    // The JSON gets its own final line break, while the text already ends each block with one; an
    // empty log in text prints nothing and still exits 0.
    const std::string text = json ? jsonDump(logJson(entries)) + "\n" : logText(entries);
    std::fputs(text.c_str(), stdout);
    return 0;
}

}  // namespace aplicmt::cli
