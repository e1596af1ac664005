// The file that justifies documents not sent: its name and its five columns. The export run
// keeps it in the folder of each send type and the justification editor writes it there.
#pragma once

#include <string_view>
#include <vector>

#include "data/packet/table.h"

namespace aplicmt::packet {

inline constexpr std::string_view kArquivoJustificativa = "JUSTIFICATIVA_NAO_ENVIO_DOC.XML";

inline constexpr std::string_view kJustNomeArqPdf = "JNEDOC_NomeArqPDF";
inline constexpr std::string_view kJustCodigo = "JNEDOC_CodigoJustificativa";
inline constexpr std::string_view kJustDescricao = "JNEDOC_DescJustificativa";
inline constexpr std::string_view kJustCpf = "CG_Identificacao";
inline constexpr std::string_view kJustPagina = "JNEDOC_PaginaInternet";

// The columns in file order: PDF name text(30), justification code i4, description text(255),
// the responsible person's CPF text(20), web page text(255).
const std::vector<Field>& camposJustificativa();

}  // namespace aplicmt::packet
