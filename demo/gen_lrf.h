// The demo's fiscal-transparency figures: the dotted economic category of every allocation, the
// revenue allocations' forecasts, the revenue budget alterations, and a deduction of the city
// hall under a code beginning 97 with alterations in May and June and postings in June.
#pragma once

#include "data/firebird.h"
#include "demo/generator.h"

namespace aplicmt::demo {

// Runs after the budget and the revenue are in.
void generateLrf(fb::Transaction& tr, GeneratorStats& stats);

}  // namespace aplicmt::demo
