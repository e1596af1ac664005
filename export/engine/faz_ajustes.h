// Repairs of the accounting data made before every export run. Each repair runs in one
// transaction that commits only when every statement of it succeeded; a single-statement
// repair on a table this database lacks is skipped quietly; none of them stops the run.
#pragma once

#include <optional>
#include <string>

namespace aplicmt {
class BaseDados;
}

namespace aplicmt::engine {

// The message of a repair that failed (and changed nothing), for the user.
std::optional<std::string> FazAjustes(BaseDados& dm);

// Revenue codes longer than the court's "9999.99.99.99" in RECTAB, RECORC and RECDIS are
// brought to 13 characters (step of FazAjustes, exposed for tests).
std::optional<std::string> ajustaCodigosReceitaLongos(BaseDados& dm);

}  // namespace aplicmt::engine
