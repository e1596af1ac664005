// The contract files: the contracts signed or amended in the period with their parties and
// the parties' certificates, apostilles, budget lines, stoppages and annulments,
// publications and follow-up reports. Each row's contract and amendment numbers come from
// the amendment in force (PreparaSQL_CONT_NUMADITIVO / VerificaCONT_NumAditivo).
#pragma once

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

// Adds the exporters above to the program's registry; once, however often it is called.
void registerContrato();

}  // namespace aplicmt::procurement
