// Where the court's tables of the exercise are: LOCAL_APLIC of PARAM_TCEMT.XML plus
// "XML TCE" (or "XML_TCE") and the year.
#pragma once

#include <string>

#include "data/interaction.h"

namespace aplicmt {

// The court-table folder `PathAplic` (ending with a separator), or empty after telling the
// user why it is missing. Folder names are matched without case, as on the workstations.
std::string VerSeTemProgAplic(const std::string& anoAtu, Interaction& ui);

}  // namespace aplicmt
