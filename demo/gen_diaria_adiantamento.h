// The demo's per-diems, advances and occasional payments of May 2014: the city hall's per-diems
// paid (a servant by registration with the post's data, another by CPF, one partly cancelled)
// and their accountability; an advance for services whose accountability holds documents and
// whose balance is returned; the law that rules the advances; the servants' registrations, the
// payment and liquidation dates and the sequence of the payment orders. The chamber's faulty
// ones: a trip that returns before it leaves, an advance to a supplier without registration, a
// cancellation of a per-diem whose CPF is not one.
#pragma once

#include "data/firebird.h"
#include "demo/generator.h"

namespace aplicmt::demo {

// Runs after every other family: the keys it takes follow theirs.
void generateDiariasAdiantamentos(fb::Transaction& tr, GeneratorStats& stats);

}  // namespace aplicmt::demo
