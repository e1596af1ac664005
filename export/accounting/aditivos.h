// Contract and covenant numbers as the court wants them: the number and the amendment in force
// in the month of reference. A query adds the amendment columns with the select-list fragment
// (after its "CT.ANO AS CONT_ANO, " or "CV.ANO AS ANOCONVENIO, " column), then each row goes
// through the matching Verifica routine before the numbers are used.
#pragma once

#include <string>
#include <string_view>

#include "data/firebird.h"
#include "export/engine/export_run.h"

namespace aplicmt::accounting {

// CONT_NUMADITIVO and CONT_NATUREZA of the contract aliased CT, each followed by ", ". The
// month of reference ("01" for CARGA INICIAL, Mes otherwise) is appended to `params` as the
// fragment's parameters, in the order they appear: call it where the fragment is placed.
std::string PreparaSQL_CONT_NUMADITIVO(const engine::ExportRun& run, fb::Params& params);
// The same for a row that joins the contract's amendments as CAD: in MENSAL an amendment
// inscribed in the month gives its own number and nature (each one inscribed is sent, not only
// the one in force); any other row, and the other runs, the amendment in force.
std::string PreparaSQL_CONT_NUMADITIVO_Inscrito(const engine::ExportRun& run, fb::Params& params);
// "(SELECT FIRST 1 CA.<coluna> ...)": the column of the contract CT's amendment that
// CONT_NUMADITIVO names (in force in the month of reference by year and month, the latest
// launched), null when none is. Its parameters are appended as above.
std::string aditivoContratoEmVigor(std::string_view coluna, const engine::ExportRun& run,
                                   fb::Params& params);
// VarContNumero and VarContNumAdit from CONT_NUMERO, CONT_NUMADITIVO and CONT_ANO of the
// current CdsGeral row; problems are logged when `MostraErro`.
void VerificaCONT_NumAditivo(engine::ExportRun& run, std::string_view NatContrato, bool MostraErro);

// CONV_NUMADITIVO and CONV_NATUREZA of the covenant aliased CV (and its DTVENC), as above.
std::string PreparaSQL_CONV_NUMADITIVO(const engine::ExportRun& run, fb::Params& params);
// The nature of the covenant amendment aliased `a` (its covenant aliased CV): the first
// character of its kind, else by its value and closing date against the covenant's due date:
// 4 both changed, 3 only the date moved, 2 only the value, 5 anything else.
std::string naturezaAditivoConvenio(std::string_view a);
// The covenant's amendment number as written; sets VarConvNumero. Reads CONV_NUMERO,
// CONV_NUMADITIVO and ANOCONVENIO of the current CdsGeral row.
std::string VerificaCONV_NumAditivo(engine::ExportRun& run, std::string_view NatConvenio,
                                    bool MostraErro);

}  // namespace aplicmt::accounting
