// The demo's planning as the court sees it: the plan and guideline laws with their May change
// laws, the programme register with goals and indicators, allocations and projects created in
// May and December, the May decrees of every kind of change and the law register entries the
// planning files check (errors only in the chamber).
#pragma once

#include <filesystem>

#include "data/firebird.h"
#include "demo/generator.h"

namespace aplicmt::demo {

// Runs after the budget and its amendments are in.
void generatePlanning(fb::Transaction& tr, GeneratorStats& stats);

// The execution of the plan the city hall typed for the first four months, written as
// "PPAExecucao.XML" into `dados` (the data folder).
void writePlanExecution(const std::filesystem::path& dados);

}  // namespace aplicmt::demo
