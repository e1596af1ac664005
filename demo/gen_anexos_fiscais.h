// The demo's fiscal-responsibility and budget-guideline annexes: a negative month in the
// revenue forecast, the city hall's public hearing and report publication of May, impact
// estimates of 2013 and of May 2014, the LDO's fiscal targets and their comparison, the fiscal
// risks of every type, and the revenue waivers of the planning module's file.
#pragma once

#include <filesystem>

#include "data/firebird.h"
#include "demo/generator.h"

namespace aplicmt::demo {

// Runs after the revenue and the planning laws are in.
void generateAnexosFiscais(fb::Transaction& tr, GeneratorStats& stats);

// The planning module's revenue waivers, written as "LDORENUNCIA.XML" into `dados` (the data
// folder): three taxes whose compensation is typed the Brazilian way, as a bare number and as
// a plain amount.
void writeLdoRenuncia(const std::filesystem::path& dados);

}  // namespace aplicmt::demo
