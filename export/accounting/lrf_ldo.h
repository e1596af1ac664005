// The fiscal-responsibility and budget-guideline annex files: the bimonthly collection targets,
// the monthly disbursement schedule, the public hearings, the publications of the fiscal
// reports and the impact estimates; the LDO annexes of fiscal targets, revenue waivers and their
// compensation, and fiscal risks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/value.h"
#include "export/engine/export_run.h"

namespace aplicmt::accounting {

// The file of the revenue waivers the planning module keeps in the accounting data folder.
inline constexpr std::string_view kLdoRenuncia = "LDORENUNCIA.XML";

void LRF_META_ARRECADACAO(engine::ExportRun& run);
void LRF_CRONOGRAMA_DESEMBOLSO(engine::ExportRun& run);
void LRF_AUDIENCIA_PUBLICA(engine::ExportRun& run);
void LRF_PUBLICACAO_ANEXOS(engine::ExportRun& run);
void LRF_ESTIMATIVA_IMPACTO(engine::ExportRun& run);
void LDO_AMF_META_FISCAL(engine::ExportRun& run);
void LDO_AMF_RENUNCIA_REC_AUMEN_DES(engine::ExportRun& run);
void LDO_AMF_COMPENSACAO(engine::ExportRun& run);
void LDO_ARF_PASSIVO_RISCOS(engine::ExportRun& run);

// The law reference of the LDO files: the instituting LDO law's number in five digits, "/" and
// the year of its date ("01230/2013"); empty when there is no such law.
std::string leiLdo(engine::ExportRun& run);

// An amount typed as text the Brazilian way ("1.500,50", "R$ 2.000", "350.75"), or a number
// field's value. Nothing, when the text is no amount (a sentence with a number in it).
std::optional<Decimal> valorDigitado(const Value& v);

// Adds the exporters above to the program's registry; once, however often it is called.
void registerLrfLdo();

}  // namespace aplicmt::accounting
