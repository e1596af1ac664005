/*
 * Resolves file names in a folder without regard to case. isBareName guards both look-ups so a
 * name can never point into another folder. findFileNoCase tries the exact path first and only
 * then scans the folder, comparing case-folded names. resolveFileNoCase falls back to the name as
 * given, so a file not yet present gets the caller's spelling. Filesystem errors arrive as error
 * codes and end as "not found", never as exceptions.
 */
#include "data/packet/file_lookup.h"

#include <stdexcept>
#include <string>
#include <system_error>

#include "data/packet/utf8.h"

namespace aplicmt::packet {

// Both separator kinds are refused, and so is an embedded NUL, because the system path calls would
// cut the name there.
bool isBareName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::optional<std::filesystem::path> findFileNoCase(const std::filesystem::path& folder,
                                                    std::string_view name) {
    namespace fs = std::filesystem;
    if (!isBareName(name)) return std::nullopt;
    std::error_code ec;
    fs::path exact = folder / std::string(name);
    // Only regular files count: a directory with the wanted name is passed over.
    if (fs::is_regular_file(exact, ec)) return exact;
    const std::string wanted = foldCase(name);
    std::optional<fs::path> found;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (foldCase(it->path().filename().string()) != wanted) continue;
        // An error reading one entry's type sets `ec`, which ends the scan at the loop test, so
        // the match found so far is returned.
        if (!it->is_regular_file(ec)) continue;
        // Several spellings of one name: take the first in byte order, so the choice does
        // not depend on the order the folder lists them in.
        if (!found || it->path().filename() < found->filename()) found = it->path();
    }
    return found;
}

std::filesystem::path resolveFileNoCase(const std::filesystem::path& folder,
                                        std::string_view name) {
    if (!isBareName(name))
        throw std::invalid_argument("nome de arquivo inválido: '" + std::string(name) + "'");
    if (auto f = findFileNoCase(folder, name)) return *f;
    // This path may not exist; a caller that opens it for reading gets its own not-found error.
    return folder / std::string(name);
}

}  // namespace aplicmt::packet
