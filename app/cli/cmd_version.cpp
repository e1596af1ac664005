#include <cstdio>

#include "app/cli/commands.h"
#include "data/funcoes.h"

namespace aplicmt::cli {

int runVersion(const Args&) {
    std::printf("aplicmt %s\n", GetBuildInfo().c_str());
    return 0;
}

}  // namespace aplicmt::cli
