// The demo's data files (schema scripts, base rows, court tables) as the program carries
// them: compiled in, or read from the folder $APLICMT_DEMO_DIR names (a copy of demo/) so
// that edited scripts can be tried without a rebuild.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace aplicmt::demo {

struct EmbeddedFile {
    std::string_view path;  // relative to demo/, with "/": "schema/00_organizacao.sql"
    std::string_view content;
};

// The files compiled into the program, in path order.
std::span<const EmbeddedFile> embeddedFiles();

struct DemoFile {
    std::string name;  // the bare file name
    std::string content;
};

// The files of one folder of the demo ("schema", "seed", "court/2014") whose names end with
// `extension`, sorted by name. Empty when there are none.
std::vector<DemoFile> demoFiles(std::string_view folder, std::string_view extension);
// One file by its path relative to demo/; throws ConfigError naming it when it is missing.
std::string demoFile(std::string_view path);

}  // namespace aplicmt::demo
