// Text forms the command-line tool prints: JSON string literals and TSV cells.
#pragma once

#include <string>
#include <string_view>

namespace aplicmt::cli {

// A JSON string literal (quotes included), control characters escaped.
std::string jsonText(std::string_view text);
// A TSV cell: tab, line breaks and backslash escaped as \t \n \r \\.
std::string tsvCell(std::string_view text);

}  // namespace aplicmt::cli
