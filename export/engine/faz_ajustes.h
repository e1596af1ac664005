// Repairs of the accounting data made before every export run. Each statement succeeds or is
// skipped on its own; none of them stops the run.
#pragma once

namespace aplicmt {
class BaseDados;
}

namespace aplicmt::engine {

void FazAjustes(BaseDados& dm);

// Revenue codes longer than the court's "9999.99.99.99" in RECTAB, RECORC and RECDIS are
// brought to 13 characters (step of FazAjustes, exposed for tests).
void ajustaCodigosReceitaLongos(BaseDados& dm);

}  // namespace aplicmt::engine
