// The demo's internal control: the city hall's system, established by the law 1050 of 2008 with
// the executive as the central organ, its rules (those in force at the initial load and two
// issued in May 2014) and its plan (the initial load's percentages and May's); the chamber has no
// system of its own.
#pragma once

#include "data/firebird.h"
#include "demo/generator.h"

namespace aplicmt::demo {

// Runs after the legislation, whose law 1050 it names.
void generateControleInterno(fb::Transaction& tr, GeneratorStats& stats);

}  // namespace aplicmt::demo
