// What the demo's procurements bought and who competed: the items' expense codes and cost
// centres, the proposals, bid rounds and final results, the participants' certificates, a
// public call, and the deserted tender's cancellation; at every scale the bids of the
// procurements of the other dates.
#pragma once

#include "data/firebird.h"
#include "demo/generator.h"

namespace aplicmt::demo {

// Runs inside the generator's transaction, after generateLicitacoes.
void generateLicitacaoItens(fb::Transaction& tr, GeneratorStats& stats, const GeneratorOptions& o);

}  // namespace aplicmt::demo
