// The asset register files: movable and immovable assets, their write-offs, the commitments
// they were bought through, and the assets lent or received on loan with the loan terms.
// Also what the valuation, inventory and vehicle files share with them: the asset's number,
// its acquisition kind and the loan term's number.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "export/engine/export_run.h"

namespace aplicmt::procurement {

using engine::ExportRun;

void BAIXA_BENS_IMOVEIS(ExportRun& run);
void BAIXA_BENS_MOVEIS(ExportRun& run);
void BENS_IMOVEIS(ExportRun& run);
void BENS_IMOVEIS_EMPENHO(ExportRun& run);
void BENS_MOVEIS(ExportRun& run);
void BENS_MOVEIS_EMPENHO(ExportRun& run);
void COMODATO_BENS(ExportRun& run);
void ITEM_COMODATO_BENS_IMOVEIS(ExportRun& run);
void ITEM_COMODATO_BENS_MOVEIS(ExportRun& run);

// Adds the exporters above to the program's registry; once, however often it is called.
void registerPatrimonio();

// ---- shared by every asset file

// Group followed by plate of the asset `a` (PT_CADPAT), the raw number the queries select.
std::string exprGrupoChapa(std::string_view a);
// The number the court knows an asset by (MOV_NumRP, IMOV_Matricula): the digits of group
// and plate, left-padded with zeros to twenty ("01" + "0045" -> 00000000000000010045).
std::string numeroBem(std::string_view grupoChapa);
// The court's acquisition kind from ORIG_PAT of the asset `a`: 'C' 1 purchase, 'D' 2
// donation, 'F' 3, 'P' and 'I' 4 incorporation found in the balance, anything else 1.
std::string exprTipoAquisicao(std::string_view a);

// VarComdNumTermo from the current CdsGeral row (columns COMD_NumTermo and ANO): the term's
// digits to eleven places, "/", the year (term 12 of 2013 -> 00000000012/2013). A term
// without a number is an error of the row and leaves VarComdNumTermo empty; `GrupoChapa`
// ("01/0045") names the asset in the message, or is empty for the term itself.
void VerificaCOMD_NumTermo(ExportRun& run, std::string_view GrupoChapa);

// BENS_MOVEIS_EMPENHO from the rows `consulta` leaves in the run's CdsGeral (EMPRESA,
// MOV_NUMRP, EMP_NUMERO, ANOEMP, ORG_CODIGO, UNOR_CODIGO): each row checked and written.
// BENS_MOVEIS_EMPENHO passes its own query; the file is not opened when it is not chosen.
void bensMoveisEmpenho(ExportRun& run, const std::function<void(ExportRun&)>& consulta);

}  // namespace aplicmt::procurement
