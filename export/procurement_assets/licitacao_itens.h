// What a procurement bought and who competed: the lots of global procurements and their
// cancellation, the items and their cancellation, the participants of the last session and
// their registration certificates, the final bids per item and per lot, and subcontracting.
// TEMPESTIVO files of the procurements sent to the court on the event date; their reference
// checks look into the procurement files written before them in the same run.
#pragma once

#include "export/engine/export_run.h"

namespace aplicmt::procurement {

using engine::ExportRun;

void PROC_LICIT_LOTE(ExportRun& run);
void CANCELAMENTO_PROC_LICIT_LOTE(ExportRun& run);
void ITEM_PROC_LICIT(ExportRun& run);
void CANCELAMENTO_ITEM_PROC_LICIT(ExportRun& run);
void PARTICIPANTE_PROC_LICIT(ExportRun& run);
void PARTICIPANTE_PROC_LICIT_CERTID(ExportRun& run);
void PARTICIPACAO_PROC_LICIT_ITEM(ExportRun& run);
void PARTICIPACAO_PROC_LICIT_LOTE(ExportRun& run);
void SUBCONTRATACAO_PROC_LICIT(ExportRun& run);

// Adds the exporters above to the program's registry; once, however often it is called.
void registerLicitacaoItens();

}  // namespace aplicmt::procurement
