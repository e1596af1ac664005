// The files that close every run with what the entity types by hand: the miscellaneous
// documents and their publications, the justification of documents not sent, the municipal
// councils with their members and meetings, the consortia the entity joins and leaves, and
// the internal-control system with its rules and plan.
#pragma once

#include "export/engine/export_run.h"

namespace aplicmt::procurement {

using engine::ExportRun;

void DOCUMENTO_DIVERSO(ExportRun& run);
void DOCUMENTO_DIVERSO_PUBLICACAO(ExportRun& run);
void JUSTIFICATIVA_NAO_ENVIO_DOC(ExportRun& run);
void CONSELHO_MUNICIPAL(ExportRun& run);
void MEMBRO_CONSELHO_MUNICIPAL(ExportRun& run);
void REUNIAO_CONSELHO_MUNICIPAL(ExportRun& run);
void CONSORCIO_MUNICIPIOS_INICIO(ExportRun& run);
void CONSORCIO_MUNICIPIOS_FIM(ExportRun& run);
void CONTROLE_INTERNO_NORMAS(ExportRun& run);
void CONTROLE_INTERNO_PLANO(ExportRun& run);
void CONTROLE_INTERNO_SCI(ExportRun& run);

// Adds the exporters above to the program's registry; once, however often it is called.
void registerDocumentos();

}  // namespace aplicmt::procurement
