// The justification of documents not sent: a file the user keeps in each run folder, with no
// table behind it. Its columns are defined here once, for the editor and whoever writes the
// file for the user.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "data/interaction.h"
#include "data/packet/table.h"

namespace aplicmt::registers {

inline constexpr std::string_view kArquivoJustificativa = "JUSTIFICATIVA_NAO_ENVIO_DOC.XML";

// JNEDOC_NomeArqPDF, JNEDOC_CodigoJustificativa, JNEDOC_DescJustificativa, CG_Identificacao,
// JNEDOC_PaginaInternet, in the file's order.
std::vector<packet::Field> camposJustificativa();

// The folder an editor opened by a run works on: the run's own (its root and sub-folder), so
// that what is typed there is what the run sends.
std::filesystem::path pastaJustificativa(const PedidoJustificativa& pedido);

}  // namespace aplicmt::registers
