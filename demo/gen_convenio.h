// The demo's covenants: those signed before 2014 and still running, one with an amendment of
// 2013 that closes in 2015; on 15/05/2014 a covenant signed with the federal government and its
// law, an amendment launched, two amendments of another covenant, an accountability of a paid
// covenant commitment, a partnership (modality 2); the participants' certificates. Faults that
// block the file only in the health fund's covenant; the covenants' texts are never there, so
// their PDFs warn.
#pragma once

#include "data/firebird.h"
#include "demo/generator.h"

namespace aplicmt::demo {

// Runs after the suppliers, bank accounts and the May execution (covenant 9001 and the
// commitment paid under it) are in.
void generateConvenios(fb::Transaction& tr, GeneratorStats& stats, const GeneratorOptions& o);

}  // namespace aplicmt::demo
