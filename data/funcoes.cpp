#include "data/funcoes.h"

namespace aplicmt {

std::string GetBuildInfo() { return APLICMT_VERSION; }

}  // namespace aplicmt
