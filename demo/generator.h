// A synthetic municipality for the demo and the benchmarks: organs and units, suppliers,
// the budget and its execution (commitments, liquidations, payments), revenue, bank accounts
// and their book, the ledger in the court's chart and the plan, for the entities of the base
// rows, all of the 2014 exercise. The same seed and scale give the same rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/firebird.h"

namespace aplicmt::demo {

struct GeneratorOptions {
    uint64_t seed = 1;
    int scale = 1;  // 1 a small town, 100 a state capital
    // Also the faults that stop a run before its first file (an organ code "001", a payment
    // of March without its split, a carried-over commitment without last year's
    // classification). Off, the MENSAL run of May for the city hall goes through its checks.
    bool blockingFaults = false;
    // Called after every row inserted, with its table and the rows of the table so far.
    std::function<void(std::string_view table, size_t rows)> progress = nullptr;
};

struct GeneratorStats {
    std::vector<std::pair<std::string, size_t>> rows;  // table, rows inserted, in fill order
    size_t total() const;
    size_t of(const std::string& table) const;
    // Who watches the fill (GeneratorOptions::progress); not a figure.
    std::function<void(std::string_view table, size_t rows)> progress = nullptr;
};

// Fills the database (made from the schema and the base rows) in one transaction.
GeneratorStats generateMunicipality(fb::Connection& conn, const GeneratorOptions& options);

}  // namespace aplicmt::demo
