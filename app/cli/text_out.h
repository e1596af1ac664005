// Text forms the command-line tool prints: JSON documents and TSV cells.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace aplicmt::cli {

// Keys stay in the order they are set, as a reader of the output expects them.
using Json = nlohmann::ordered_json;

// The document as one line of text; bytes that are not UTF-8 become U+FFFD instead of ending
// the program.
std::string jsonDump(const Json& doc);
// A JSON string literal (quotes included).
std::string jsonText(std::string_view text);
// A TSV cell: tab, line breaks and backslash escaped as \t \n \r \\.
std::string tsvCell(std::string_view text);

}  // namespace aplicmt::cli
