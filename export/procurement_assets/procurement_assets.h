// The procurement, contract, asset and other families as a whole.
#pragma once

namespace aplicmt::procurement {

// Adds the exporters of these families to the program's registry (once). Whoever links
// aplicmt_export_procurement_assets calls it before a run, beside registerAccounting().
void registerProcurementAssets();

}  // namespace aplicmt::procurement
