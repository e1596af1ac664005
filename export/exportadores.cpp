/*
 * Registers every exporter family, accounting first and then procurement and assets.
 */
#include "export/exportadores.h"

#include "export/accounting/accounting.h"
#include "export/procurement_assets/procurement_assets.h"

namespace aplicmt {

void registerExporters() {
    accounting::registerAccounting();
    procurement::registerProcurementAssets();
}

}  // namespace aplicmt
