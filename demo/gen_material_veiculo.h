// The demo's stores and fleet, the city hall's: the opening stock, May's entries on purchase
// orders of its commitments and its exits (fuel to the vehicles with their plates), its
// vehicles tied to assets of its departments with May's trips in the gate log; June's
// vehicles carry the faults the fleet files report as errors, so May's run keeps every file.
#pragma once

#include <cstdint>

#include "data/firebird.h"
#include "demo/generator.h"

namespace aplicmt::demo {

// What the stores' requisitions add up to, which the ledger's stock accounts carry too: the
// opening stock of 01/01/2014, May's purchases and May's consumption, in cents.
struct EstoqueDemo {
    int64_t abertura = 0, compras = 0, consumo = 0;
};
EstoqueDemo estoqueDemo(int scale);
// The ledger's stock account of the city hall.
inline constexpr const char* kContaEstoque = "12121010100";

// Fills the stores' and the fleet's tables inside the generator's transaction, after the
// commitments and the asset register exist and before the asset commissions.
void generateMaterialVeiculo(fb::Transaction& tr, GeneratorStats& stats, const GeneratorOptions& o);

}  // namespace aplicmt::demo
