// The demo's documents, councils and consortia: the city hall's documents of the budget, of May
// and of the procurements' event date, a May publication, councils started in 2013 and in May
// 2014 with their members and May meetings, consortia joined and left. No PDF is put beside the
// files and one council's law is not registered, so May warns; the faults that withhold files
// are in June. Also the justification files the user typed for four runs.
#pragma once

#include <filesystem>

#include "data/firebird.h"
#include "demo/generator.h"

namespace aplicmt::demo {

void generateConselhos(fb::Transaction& tr, GeneratorStats& stats);

// A justification file of documents not sent, with two rows, in each run folder of `saida`
// (the budget, the initial load, May and the event date); one already there is left alone.
void writeJustificativas(const std::filesystem::path& saida);

}  // namespace aplicmt::demo
