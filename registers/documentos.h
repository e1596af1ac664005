// The document registers of the manual-entry list: the court's document type of each
// procurement document template and the miscellaneous documents.
#pragma once
#include <filesystem>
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
// "Acompanhamento de Contrato": CONTRATOSACOMPANHAMENTO, its PDFs in the NOTAS folder of the
// accounting data folder.
const Descricao& descricaoAcompanhaContrato();
// The document registers, for the manual-entry list.
const std::vector<const Descricao*>& cadastrosDocumentos();

// The court-table folder of the miscellaneous documents: up to the 2012 exercise the tables
// of the next year's folder beside `pathAplic` (".../2012/" -> ".../2013/").
std::string pastaTabelasDocumentos(const std::string& pathAplic, int exercicio);

// The message when the month of competence does not suit the document type (107 RREO:
// bimesters 1-6; 108 and 124 RGF, 109 public hearing: four-month periods 1-3); nullopt when
// it does, or when the type restricts nothing.
std::optional<std::string> mensagemCompetencia(int64_t tipoDocumento, std::string_view mes);

// The name a follow-up PDF takes: "CONTAC_" + year + month of the date + "_" + the last four
// digits of the contract + ".PDF" (22 characters, the column's width).
std::string nomePdfAcompanhamento(std::string_view contrato, const Date& data);

// The "..." of Nome Arquivo PDF: a PDF chosen by the user is copied into `notas` (created when
// missing) under the built name, which goes into the field. The contract and the date come
// first; a file of that name that another follow-up names is left alone (the user is told and
// nothing is copied). True when the file was copied.
bool copiaPdfAcompanhamento(Registro& r, const std::filesystem::path& notas);

}  // namespace aplicmt::registers
