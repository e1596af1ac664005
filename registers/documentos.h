// The document registers of the manual-entry list: the court's document type of each
// procurement document template and the miscellaneous documents.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "registers/registro.h"

namespace aplicmt::registers {

// "Parametrização dos Documentos para Licitação": MODELO_RTF, only CODIGO_TCE altered.
const Descricao& descricaoParamDocumento();
// "Documentos Diversos": TCEMT_DOCDIVERSOS.
const Descricao& descricaoDocumentosDiversos();
// The document registers, for the manual-entry list.
const std::vector<const Descricao*>& cadastrosDocumentos();

// The court-table folder of the miscellaneous documents: up to the 2012 exercise the tables
// of the next year's folder beside `pathAplic` (".../2012/" -> ".../2013/").
std::string pastaTabelasDocumentos(const std::string& pathAplic, int exercicio);

// The message when the month of competence does not suit the document type (107 RREO:
// bimesters 1-6; 108 and 124 RGF, 109 public hearing: four-month periods 1-3); nullopt when
// it does, or when the type restricts nothing.
std::optional<std::string> mensagemCompetencia(int64_t tipoDocumento, std::string_view mes);

}  // namespace aplicmt::registers
