// The demo's asset commissions: the commission of 2013 (the initial load's) and May's with
// its members, May's depreciations and revaluations of the city hall's assets, and the
// incorporations of January to May the inventory sums; the faults the valuation files report
// as errors lie outside the city hall's May run (a June commission's member with a wrong CPF,
// the chamber's May depreciations without its authoriser's registration).
#pragma once

#include "data/firebird.h"
#include "demo/generator.h"

namespace aplicmt::demo {

// Fills the commission tables and the valuation movements inside the generator's
// transaction, after the asset register exists.
void generateAvaliacaoPatrimonio(fb::Transaction& tr, GeneratorStats& stats,
                                 const GeneratorOptions& o);

}  // namespace aplicmt::demo
