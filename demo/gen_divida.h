// The demo's debt: the city hall's active debt (tax inscriptions under 1112.02.00.00, non-tax
// ones with their debtor under 1932.00.00.00, of 2013 and of May 2014, with May's write-offs and
// the executions of 2013 and May), its public debt (a loan on a contract and an instalment
// agreement inscribed before 2014 with their balances, a court order and a second agreement of
// May), the commitments that pay the debts with May's liquidations and payment, and an
// official's debt balance. May only warns; the faults that withhold the debt files are in June.
#pragma once

#include "data/firebird.h"
#include "demo/generator.h"

namespace aplicmt::demo {

// Runs after the expenditure, the contracts and the officials are in.
void generateDivida(fb::Transaction& tr, GeneratorStats& stats);

}  // namespace aplicmt::demo
