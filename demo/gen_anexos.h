// The demo's typed annex data: the pension contributions of April and May 2014 as the
// accounting system holds them (employer parts liquidated in the education, FUNDEB, health
// and other allocations, insured parts withheld in extra-budgetary allocations), annexes VII
// and VIII filled from them, and May's rows of the other typed annexes.
#pragma once

#include "data/firebird.h"
#include "demo/generator.h"

namespace aplicmt::demo {

// Runs last: it reads the payments of every family to mark what each liquidation had paid.
void generateAnexos(fb::Transaction& tr, GeneratorStats& stats);

}  // namespace aplicmt::demo
