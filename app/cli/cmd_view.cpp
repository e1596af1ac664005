// aplicmt view ARQUIVO [--format tsv|json]: the fields and rows of a data packet.
#include <fmt/format.h>

#include <cstdio>
#include <string>
#include <type_traits>
#include <variant>

#include "app/cli/commands.h"
#include "app/cli/options.h"
#include "app/cli/text_out.h"
#include "data/packet/reader.h"

namespace aplicmt::cli {

namespace {

using packet::FieldClass;
using packet::Table;

// Tab-separated, one line per field ("FIELD name class width") then per row ("ROW" and a
// cell per field); tab, line breaks and backslash escaped as \t \n \r \\, null as \N.
void printTsv(const Table& t) {
    // All field lines come before the first ROW line, so a reader knows the columns before any
    // data.
    for (const auto& f : t.fields())
        std::fputs(
            fmt::format("FIELD\t{}\t{}\t{}\n", tsvCell(f.name), className(f), f.width).c_str(),
            stdout);
    for (auto id : t.rows()) {
        std::string line = "ROW";
        for (int c = 0; c < t.fieldCount(); ++c)
            line += '\t' + (t.isNull(id, c) ? std::string("\\N") : tsvCell(t.text(id, c)));
        line += '\n';
        std::fputs(line.c_str(), stdout);
    }
}

// The header is written in one piece and each row as soon as it is built, so the whole table is
// never held as one string.
void printJson(const Table& t, const std::string& file) {
    std::string out = "{\"file\": " + jsonText(file) + ",\n \"fields\": [";
    for (int c = 0; c < t.fieldCount(); ++c) {
        const auto& f = t.fields()[c];
        out += fmt::format("{}\n  {{\"name\": {}, \"class\": {}, \"width\": {}, \"required\": {}}}",
                           c ? "," : "", jsonText(f.name), jsonText(className(f)), f.width,
                           f.required);
    }
    out += "],\n \"rows\": [";
    std::fputs(out.c_str(), stdout);
    bool firstRow = true;
    for (auto id : t.rows()) {
        // A comma goes before every row but the first; with no rows the output closes as "rows":
        // [].
        std::string line = firstRow ? "\n  [" : ",\n  [";
        firstRow = false;
        for (int c = 0; c < t.fieldCount(); ++c) {
            if (c) line += ", ";
            const auto cls = t.fields()[c].fieldClass;
            if (t.isNull(id, c))
                line += "null";
            else if (cls == FieldClass::Integer || cls == FieldClass::Float)
                // Re-printed, as the packet allows forms JSON does not ("007", ".5").
                line += std::visit(
                    [](const auto& v) -> std::string {
                        // A numeric field whose stored value is not arithmetic prints null instead
                        // of its text.
                        if constexpr (std::is_arithmetic_v<std::decay_t<decltype(v)>>)
                            return fmt::format("{}", v);
                        else
                            return "null";
                    },
                    t.value(id, c).storage());
            else
                line += jsonText(t.text(id, c));
        }
        line += ']';
        std::fputs(line.c_str(), stdout);
    }
    std::fputs("]}\n", stdout);
}

}  // namespace

void defineView(CLI::App& app, Invocation& inv) {
    app.add_option("ARQUIVO", inv.view.file, "O arquivo XML (pacote de dados)")
        ->type_name("XML")
        ->required()
        ->check(notEmpty("o caminho de um arquivo"));
    app.add_option("--format", inv.view.format,
                   "Em colunas separadas por tabulação (tsv, o padrão) ou em JSON (json)")
        ->type_name("tsv|json")
        ->check(oneOf({"tsv", "json"}));
}

// An unreadable packet ends with 2 before anything is printed; other exceptions are left to main.
int runView(const Invocation& inv) {
    const std::string& file = inv.view.file;
    Table t;
    try {
        t = packet::readPacket(file);
    } catch (const packet::PacketError& e) {
        std::fprintf(stderr, "aplicmt view: %s\n", e.what());
        return 2;
    }
    if (inv.view.format == "json")
        printJson(t, file);
    else
        printTsv(t);
    // A failing flush of stdout, such as a closed pipe, gives exit 1, the view command's "output
    // could not be written" code.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace aplicmt::cli
