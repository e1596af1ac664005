// The demo's pension institute (entity 3, AURORAPREV): the benefits and contribution rates its
// laws set, the insured payroll and the resources received every month from the city hall, the
// chamber and the institute itself, its investments of the initial load and of the months, and
// three bank accounts of its investment group 11114 with the year's balanced ledger entries on
// them. Faults: a rate under a law the register lacks (a warning of the institute's January),
// and a benefit of the chamber without law or year (an error of the chamber's January).
#pragma once

#include "data/firebird.h"
#include "demo/generator.h"

namespace aplicmt::demo {

// Runs after the bank accounts and the ledger are in, and before the monthly balances are
// summed from the ledger.
void generatePrevidencia(fb::Transaction& tr, GeneratorStats& stats);

}  // namespace aplicmt::demo
