// The court's reference tables of the demo: sources as TSV files with a manifest
// (court/<year>/tables.tsv) that names each table, the file the program looks for and the
// packet layout of its columns; written as data packets into an APLIC folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data/packet/table.h"

namespace aplicmt::demo {

struct CourtTableSpec {
    std::string table;   // "banco"
    std::string file;    // the packet's file name, with the case the program asks for
    std::string source;  // the TSV of the rows
    std::vector<packet::Field> fields;
};

// The manifest of a year; throws ConfigError naming the file and line of a bad entry.
std::vector<CourtTableSpec> courtManifest(int year);
// The rows of one table from its TSV, in the manifest's layout; a header that does not match
// the layout, or a row with another number of cells, throws ConfigError naming file and line.
packet::Table loadCourtTable(int year, const CourtTableSpec& spec);
// Writes every table of the year's manifest into `folder` (created when missing) and returns
// the files written.
std::vector<std::filesystem::path> writeCourtTables(int year, const std::filesystem::path& folder);

}  // namespace aplicmt::demo
