// The signature file of the demo's printed annexes.
#pragma once

#include <filesystem>

namespace aplicmt::demo {

// ASSINATURA_RELATORIO.XML in the accounting data folder, with the rows of entities 1 and 0
// (the client's own entity signs the consolidated statement): the authority on the left, the
// treasurer in the centre and the accountant on the right, as TABEMPRESA of `database` names
// them.
void writeAnnexSignatures(const std::filesystem::path& dados,
                          const std::filesystem::path& database);

}  // namespace aplicmt::demo
