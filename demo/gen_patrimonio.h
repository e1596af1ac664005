// The demo's asset register, the city hall's: assets bought, donated, found in the balance,
// lent and received on loan, before 2014 and in May 2014, their write-offs of May with their
// laws and the commitments of May's purchases; and, in June, the faults that the asset files
// report as errors (so that May's run keeps every file).
#pragma once

#include "data/firebird.h"
#include "demo/generator.h"

namespace aplicmt::demo {

// Fills the asset tables inside the generator's transaction, after the suppliers, the
// commitments and the procurements exist.
void generatePatrimonio(fb::Transaction& tr, GeneratorStats& stats, const GeneratorOptions& o);

}  // namespace aplicmt::demo
