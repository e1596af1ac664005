// The contract files: the contracts signed or amended in the period with their parties and
// the parties' certificates, apostilles, budget lines, stoppages and annulments,
// publications and follow-up reports. Each row's contract and amendment numbers come from
// the amendment in force (PreparaSQL_CONT_NUMADITIVO / VerificaCONT_NumAditivo).
#pragma once

#include <functional>
#include <string>

#include "data/firebird.h"
#include "export/engine/export_run.h"

namespace aplicmt::procurement {

using engine::ExportRun;

void CONTRATADO(ExportRun& run);
void CONTRATADO_CERTIDAO(ExportRun& run);
void CONTRATO(ExportRun& run);
void CONTRATO_APOSTILAMENTO(ExportRun& run);
void CONTRATO_DOTACAO(ExportRun& run);
void PARALISACAO_RESCISAO_CONTRATO(ExportRun& run);
void PUBLICACAO_CONTRATO(ExportRun& run);
void CONTRATO_ACOMPANHAMENTO(ExportRun& run);

// CONTRATO's query up to its joins: the select list (the amendment and covenant in force, the
// procurement, the overseer) over the contracts joined to the supplier and the procurement.
// The covenant must be joined as CV and the period added; the fragment's parameters go first.
std::string selecaoCONTRATO(const ExportRun& run, fb::Params& params);
// CONTRATO from the rows `consulta` leaves in the run's CdsGeral (the columns of
// selecaoCONTRATO): each row checked and written. CONTRATO passes its own query; the file is
// not opened when it is not chosen.
void escreveCONTRATO(ExportRun& run, const std::function<void(ExportRun&)>& consulta);

// Adds the exporters above to the program's registry; once, however often it is called.
void registerContrato();

}  // namespace aplicmt::procurement
