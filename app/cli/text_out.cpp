/*
 * Prints JSON documents as one line each, and escapes TSV cells so a value keeps its row and
 * column; doubling the backslash keeps the escapes reversible.
 */
#include "app/cli/text_out.h"

namespace aplicmt::cli {

std::string jsonDump(const Json& doc) {
    // No indentation; ensure_ascii false keeps accented text as UTF-8.
    return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string jsonText(std::string_view text) {
    return jsonDump(Json(std::string(text)));
}

std::string tsvCell(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace aplicmt::cli
