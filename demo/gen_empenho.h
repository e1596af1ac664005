// The demo's execution of expenditure as the court sees it: sub-commitments and their payment
// orders for every payment, expense authorisers, invoices, and in May 2014 a set of commitments,
// liquidations and payments that make every check of those files speak (warnings in the city
// hall, errors only in the chamber).
#pragma once

#include <filesystem>

#include "data/firebird.h"
#include "demo/generator.h"

namespace aplicmt::demo {

// Runs after the municipality's commitments, liquidations and payments are in.
void generateExecution(fb::Transaction& tr, GeneratorStats& stats);

// The invoices' PDFs the demo's NOTA rows name, written into `notas` (the data folder's NOTAS).
void writeInvoicePdfs(const std::filesystem::path& notas);

}  // namespace aplicmt::demo
