// What the printed annexes of procurements, contracts and covenants read beyond the families'
// own rows: the winning proposals filled from each procurement's final result, a procurement
// opened in May 2014 and published twice, an amendment of May adding value to a contract, and
// the covenant a May revenue posting receives money of.
#pragma once

#include "data/firebird.h"
#include "demo/generator.h"

namespace aplicmt::demo {

// Runs after the procurements' bids, the contracts and the covenants are in.
void generateAnexosLicitacao(fb::Transaction& tr, GeneratorStats& stats);

}  // namespace aplicmt::demo
