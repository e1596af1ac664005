/*
 * Turns the demo's TSV sources into packet tables. courtManifest reads a year's tables.tsv into
 * specs, and loadCourtTable reads one source TSV against a spec. writeCourtTables runs both for
 * each entry and saves each table with packet::savePacket. Both readers share split, lines and
 * fail, so any error in a file becomes a ConfigError with the file's path and a 1-based line
 * number.
 */
#include "demo/court_tables.h"

#include <fmt/format.h>

#include "data/errors.h"
#include "data/packet/file_lookup.h"
#include "data/packet/writer.h"
#include "demo/demo_files.h"

namespace aplicmt::demo {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> split(std::string_view line, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t at = line.find(sep, start);
        // Empty cells are kept: "a\t\tb" gives three cells, and an empty line gives one empty
        // cell, not zero.
        out.emplace_back(line.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

// The lines of a text, without line ends; a last empty line is dropped.
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // For CRLF files the carriage return is cut, so the last cell can still compare equal to a
        // field name.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.push_back(line);
        start = end + 1;
    }
    return out;
}

std::string folderOf(int year) {
    return "court/" + std::to_string(year);
}

// Line numbers are 1-based: callers pass i + 1 for vector index i.
[[noreturn]] void fail(const std::string& file, size_t line, const std::string& what) {
    throw ConfigError(fmt::format("{}, linha {}: {}", file, line, what));
}

// "NAME:string:WIDTH" or "NAME:i4".
packet::Field parseField(const std::string& text, const std::string& file, size_t line) {
    const auto parts = split(text, ':');
    // "COD:i4" gives an integer field and "NOME:string:60" a text field of width 60. A width that
    // is not a number or not positive falls through to fail.
    if (parts.size() == 2 && parts[1] == "i4") return packet::Field::integer(parts[0]);
    if (parts.size() == 3 && parts[1] == "string") {
        try {
            const int width = std::stoi(parts[2]);
            if (width > 0) return packet::Field::text(parts[0], width);
        } catch (const std::exception&) {
        }
    }
    fail(file, line, "campo inválido \"" + text + "\"");
}

}  // namespace

std::vector<CourtTableSpec> courtManifest(int year) {
    const std::string file = folderOf(year) + "/tables.tsv";
    // The lines are views: the text must outlive them.
    const std::string text = demoFile(file);
    const auto all = lines(text);
    std::vector<CourtTableSpec> out;
    for (size_t i = 1; i < all.size(); ++i) {
        if (all[i].empty()) continue;
        const auto cells = split(all[i], '\t');
        if (cells.size() != 4) fail(file, i + 1, "esperadas 4 colunas");
        CourtTableSpec spec{cells[0], cells[1], cells[2], {}};
        // Both names must pass packet::isBareName: file is joined under the output folder and
        // source under the year's folder.
        if (!packet::isBareName(spec.file) || !packet::isBareName(spec.source))
            fail(file, i + 1, "nome de arquivo inválido");
        for (const auto& f : split(cells[3], ';'))
            spec.fields.push_back(parseField(f, file, i + 1));
        out.push_back(std::move(spec));
    }
    return out;
}

packet::Table loadCourtTable(int year, const CourtTableSpec& spec) {
    const std::string file = folderOf(year) + "/" + spec.source;
    const std::string text = demoFile(file);
    const auto all = lines(text);
    packet::Table table(spec.fields);
    // An empty text has no header line to check.
    if (all.empty()) fail(file, 1, "arquivo vazio");
    const auto header = split(all[0], '\t');
    bool same = header.size() == spec.fields.size();
    // Names and order must both match, so the same columns in another order fail.
    for (size_t c = 0; same && c < header.size(); ++c) same = header[c] == spec.fields[c].name;
    if (!same) fail(file, 1, "as colunas não conferem com tables.tsv");
    for (size_t i = 1; i < all.size(); ++i) {
        if (all[i].empty()) continue;
        const auto cells = split(all[i], '\t');
        if (cells.size() != spec.fields.size())
            fail(file, i + 1, fmt::format("esperadas {} colunas", spec.fields.size()));
        const packet::RowId row = table.append();
        for (size_t c = 0; c < cells.size(); ++c) {
            try {
                // Every cell goes in as text. Any exception from set is rethrown as a ConfigError
                // naming the line and the column.
                table.set(row, static_cast<int>(c), Value(cells[c]));
            } catch (const std::exception& e) {
                fail(file, i + 1, spec.fields[c].name + ": " + e.what());
            }
        }
    }
    table.mergeChangeLog();
    return table;
}

std::vector<fs::path> writeCourtTables(int year, const fs::path& folder) {
    // Tables are written in manifest order; a ConfigError on a later table leaves the files
    // already saved in place.
    fs::create_directories(folder);
    std::vector<fs::path> written;
    for (const auto& spec : courtManifest(year)) {
        const fs::path path = folder / spec.file;
        packet::savePacket(loadCourtTable(year, spec), path);
        written.push_back(path);
    }
    return written;
}

}  // namespace aplicmt::demo
