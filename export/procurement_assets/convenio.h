// The covenant files: the covenants and their amendments, their participants and the
// participants' registration certificates, the accountability of the money handed over under
// them, and their publications. The covenant and amendment numbers come from the amendment
// routines of export/accounting/aditivos.h.
#pragma once

#include <string>

#include "data/value.h"
#include "export/engine/export_run.h"

namespace aplicmt::procurement {

using engine::ExportRun;

void CONVENIO(ExportRun& run);
void PARTICIPANTE_CONVENIO(ExportRun& run);
void PARTICIPANTE_CONVENIO_CERTIDAO(ExportRun& run);
void PRESTACAO_CONTAS_CONVENIO(ExportRun& run);
void PUBLICACAO_CONVENIO(ExportRun& run);

// Adds the exporters above to the program's registry; once, however often it is called.
void registerConvenio();

// The shortest text of an exact number with the decimal comma: 100, 90, 99,5.
std::string textoCurto(const Decimal& valor);

}  // namespace aplicmt::procurement
