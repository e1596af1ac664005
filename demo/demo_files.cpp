/*
 * Serves the demo's files from one of two sources, chosen on each call by APLICMT_DEMO_DIR: the
 * folder it names, or the compiled-in table from embeddedFiles. demoFiles lists one folder and
 * demoFile fetches one path. Neither falls back to the other source, so while the variable is set,
 * a file absent from that folder is missing even if it is compiled in.
 */
#include "demo/demo_files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/errors.h"

namespace aplicmt::demo {

namespace fs = std::filesystem;

namespace {

// The folder of the override, or empty to use the compiled-in files.
fs::path overrideFolder() {
    const char* env = std::getenv("APLICMT_DEMO_DIR");
    // An unset variable and an empty one both select the compiled-in files.
    return env && *env ? fs::path(env) : fs::path();
}

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ConfigError("Arquivo não encontrado: " + path.string());
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

std::vector<DemoFile> demoFiles(std::string_view folder, std::string_view extension) {
    std::vector<DemoFile> out;
    if (const fs::path root = overrideFolder(); !root.empty()) {
        std::error_code ec;
        // Because an error code is passed, a folder that does not exist yields no entries and an
        // empty result instead of a throw.
        for (const auto& e : fs::directory_iterator(root / folder, ec)) {
            const std::string name = e.path().filename().string();
            if (e.is_regular_file() && endsWith(name, extension))
                out.push_back({name, readWhole(e.path())});
        }
    } else {
        const std::string prefix = std::string(folder) + "/";
        for (const auto& f : embeddedFiles()) {
            if (f.path.substr(0, prefix.size()) != prefix) continue;
            const std::string_view name = f.path.substr(prefix.size());
            // Only direct children match: "schema/a.sql" is listed for folder "schema" but
            // "schema/x/a.sql" is not. The extension match is case-sensitive.
            if (name.find('/') == std::string_view::npos && endsWith(name, extension))
                out.push_back({std::string(name), std::string(f.content)});
        }
    }
    // Both sources are sorted by name, so callers get the same order, for example of schema
    // scripts, either way.
    std::sort(out.begin(), out.end(),
              [](const DemoFile& a, const DemoFile& b) { return a.name < b.name; });
    return out;
}

std::string demoFile(std::string_view path) {
    if (const fs::path root = overrideFolder(); !root.empty()) return readWhole(root / path);
    for (const auto& f : embeddedFiles())
        if (f.path == path) return std::string(f.content);
    throw ConfigError("Arquivo de demonstração não encontrado: " + std::string(path));
}

}  // namespace aplicmt::demo
