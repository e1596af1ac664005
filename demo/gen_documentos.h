// The demo's document registers: the titles of the procurement document templates and the
// miscellaneous documents the court receives by generation type (the budget's, May's reports
// of the fiscal-responsibility law and a public hearing, an event-driven one of 15/05/2014).
#pragma once

#include "data/firebird.h"
#include "demo/generator.h"

namespace aplicmt::demo {

// Runs after the procurement family has put its templates in.
void generateDocumentos(fb::Transaction& tr, GeneratorStats& stats);

}  // namespace aplicmt::demo
