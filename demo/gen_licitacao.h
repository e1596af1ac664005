// The demo's procurements: the processes sent to the court on the TEMPESTIVO date of the demo
// (15/05/2014), their items, budget lines, publications, commission, sessions, opinions and
// printed documents, and the supplier blocks of the contracts in force.
#pragma once

#include "data/firebird.h"
#include "demo/generator.h"

namespace aplicmt::demo {

// The event date the demo's procurements are sent to the court on.
inline constexpr const char* kDataTempestivo = "15/05/2014";

// Fills the procurement tables inside the generator's transaction, after the suppliers and
// the budget exist.
void generateLicitacoes(fb::Transaction& tr, GeneratorStats& stats, const GeneratorOptions& o);

}  // namespace aplicmt::demo
