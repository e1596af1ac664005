// The demo's legislation and officials: the laws as the register stores them (the budget,
// guideline and plan laws registered in January 2014, a federal law, laws that alter or revoke
// others, a law of May 2014), a decree of 2013 whose special credit is reopened in January and a
// May decree under a law the register lacks, the place where the budget acts are published,
// the officials whose activity starts or ends in May with their pay and asset declarations. The
// PDFs the files name are never there, so they warn; the faults that withhold files are in June.
#pragma once

#include "data/firebird.h"
#include "demo/generator.h"

namespace aplicmt::demo {

// Runs after every other family has put its laws and decrees in.
void generateLegislacao(fb::Transaction& tr, GeneratorStats& stats);

}  // namespace aplicmt::demo
