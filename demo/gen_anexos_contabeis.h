// The demo's accounting annexes: the chart's titles and systems, the ledger's monthly balances
// per entity (CONPLA_TCE_MES, from the journal), the extra-budgetary accounts, the duodécimo
// granted to the chamber and received back by the city hall, advances with their
// accountability, the per-diems of the per-diem commitments and the bank accounts' funds.
#pragma once

#include "data/firebird.h"
#include "demo/generator.h"

namespace aplicmt::demo {

// Runs last: the monthly balances close the journal every family has written.
void generateAnexosContabeis(fb::Transaction& tr, GeneratorStats& stats);

}  // namespace aplicmt::demo
