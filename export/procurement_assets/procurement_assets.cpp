/*
 * Registers the exporters of every family of this library by calling each family's register
 * function in turn.
 */
#include "export/procurement_assets/procurement_assets.h"

#include "export/procurement_assets/avaliacao_patrimonio.h"
#include "export/procurement_assets/contrato.h"
#include "export/procurement_assets/convenio.h"
#include "export/procurement_assets/divida.h"
#include "export/procurement_assets/documentos.h"
#include "export/procurement_assets/legislacao.h"
#include "export/procurement_assets/licitacao.h"
#include "export/procurement_assets/licitacao_itens.h"
#include "export/procurement_assets/material_veiculo.h"
#include "export/procurement_assets/patrimonio.h"
#include "export/procurement_assets/previdencia.h"

namespace aplicmt::procurement {

// The order here only sets the order of the calls; the asset and pension families register once
// however often this runs, as their headers state.
void registerProcurementAssets() {
    registerLicitacao();
    registerPatrimonio();
    registerConvenio();
    registerLicitacaoItens();
    registerContrato();
    registerLegislacao();
    registerPrevidencia();
    registerAvaliacaoPatrimonio();
    registerDivida();
    registerMaterialVeiculo();
    registerDocumentos();
}

}  // namespace aplicmt::procurement
