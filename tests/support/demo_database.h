// The demo municipality in a fresh embedded database, for the tests that check an exporter
// against a plain query on the demo's data. Header only: a test using it links aplicmt_demo.
#pragma once

#include <filesystem>

#include "data/firebird.h"
#include "demo/demo_home.h"
#include "demo/generator.h"

namespace aplicmt::testing {

// Makes `fdb` (which must not exist) from the demo's schema and seed and generates the
// municipality of `scale` with seed 1; the parameters to open it.
inline fb::ConnectParams demoDatabase(const std::filesystem::path& fdb, int scale = 1) {
    demo::buildDatabase(fdb, "schema", "seed/norva.sql");
    fb::ConnectParams params;
    params.database = fdb.string();
    auto conn = fb::Connection::open(params);
    demo::generateMunicipality(*conn, {.seed = 1, .scale = scale});
    conn->close();
    return params;
}

}  // namespace aplicmt::testing
