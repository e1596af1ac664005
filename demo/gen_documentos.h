// The demo's document registers: the titles of the procurement document templates and the
// miscellaneous documents the court receives by generation type (the budget's, May's reports
// of the fiscal-responsibility law and a public hearing, an event-driven one of 15/05/2014).
#pragma once

#include <filesystem>

#include "data/firebird.h"
#include "demo/generator.h"

namespace aplicmt::demo {

// Runs after the procurement family has put its templates in.
void generateDocumentos(fb::Transaction& tr, GeneratorStats& stats);

// The accounting system's disposal types (TCEPR_TIPO_BAIXA_BENS.XML) in the auxiliary-table
// folder: the descriptions the disposal-type mapping shows beside each court modality.
void writeTiposBaixaAuxiliar(const std::filesystem::path& tabdef);

}  // namespace aplicmt::demo
