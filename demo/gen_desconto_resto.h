// The demo's deductions and carry-overs: the value of every payment order; in May 2014 the city
// hall's deductions withheld from the month's payments (one for each court type, paid to the
// creditors through a bank or from the cash), a liquidation and a payment order cancelled with
// their deductions, its carry-overs processed and unprocessed (open on 1 January, liquidated,
// paid, cancelled) and the year-end register of 2014; the chamber's faulty carry-overs.
#pragma once

#include "data/firebird.h"
#include "demo/generator.h"

namespace aplicmt::demo {

// Runs after every other family: the keys it takes follow theirs.
void generateDescontosRestos(fb::Transaction& tr, GeneratorStats& stats);

}  // namespace aplicmt::demo
