#include "export/procurement_assets/procurement_assets.h"

#include "export/procurement_assets/licitacao.h"

namespace aplicmt::procurement {

void registerProcurementAssets() {
    registerLicitacao();
}

}  // namespace aplicmt::procurement
