// The signature file of the demo's printed annexes.
#pragma once

#include <filesystem>

namespace aplicmt::demo {

// ASSINATURA_RELATORIO.XML in the accounting data folder, with the rows of entities 1 and 0.
void writeAnnexSignatures(const std::filesystem::path& dados);

}  // namespace aplicmt::demo
