// Shared functions used throughout the program: the value formatter Ret, text, mask, number
// and date helpers, files, and the workstation identity.
#pragma once

#include <string>

namespace aplicmt {

// The program's version as major.minor.release.build.
std::string GetBuildInfo();

}  // namespace aplicmt
