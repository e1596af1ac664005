#include "export/procurement_assets/procurement_assets.h"

#include "export/procurement_assets/contrato.h"
#include "export/procurement_assets/convenio.h"
#include "export/procurement_assets/legislacao.h"
#include "export/procurement_assets/licitacao.h"
#include "export/procurement_assets/licitacao_itens.h"
#include "export/procurement_assets/patrimonio.h"

namespace aplicmt::procurement {

void registerProcurementAssets() {
    registerLicitacao();
    registerPatrimonio();
    registerConvenio();
    registerLicitacaoItens();
    registerContrato();
    registerLegislacao();
}

}  // namespace aplicmt::procurement
