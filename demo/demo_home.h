// `aplicmt demo`: a complete working folder for the program, built from the demo's files and
// the synthetic municipality: NORVA.INI (local mode, exercise 2014), the accounting database
// and the chart database where NORVA.INI puts them, the court's tables with PARAM_TCEMT.XML
// pointing at them, and TCEMTPARAM.INI set for a MENSAL run of May for the city hall.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "demo/generator.h"

namespace aplicmt::demo {

struct DemoOptions {
    std::filesystem::path home;
    GeneratorOptions generator;
};

struct DemoResult {
    std::vector<std::filesystem::path> created;  // the files made, under the home folder
    GeneratorStats stats;
    double seconds = 0;  // the time the generator took
};

// Builds everything in a temporary folder inside the home and swaps it in only when all is
// ready: a failure leaves the home as it was. Refuses (ConfigError) a folder that already
// holds an accounting system's tree not made by this command.
DemoResult createDemoHome(const DemoOptions& options);

// A fresh database from one schema folder of the demo and one seed file ("schema" and
// "seed/norva.sql"); the file must not exist. `ajuste`, when given, rewrites each schema
// script before it runs (another installation's column types).
void buildDatabase(const std::filesystem::path& file, const std::string& schemaFolder,
                   const std::string& seedFile,
                   const std::function<std::string(std::string)>& ajuste = nullptr);

}  // namespace aplicmt::demo
