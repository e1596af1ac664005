// The XML viewer's work without widgets: listing a folder's generated files, opening one,
// summing a column, saving it back, and the texts of its status panels.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data/interaction.h"
#include "data/packet/table.h"
#include "data/value.h"

namespace aplicmt::viewer {

// The names of the folder's files ending in ".XML" (any case), sorted by name. An unreadable
// or missing folder lists nothing.
std::vector<std::string> ListaDiretorio(const std::filesystem::path& folder);

// Status panel texts.
std::string textoArquivos(size_t count);    // "   Foi encontrado 003 Arquivo(s)"
std::string textoRegistros(size_t count);   // "   Foi encontrado 000012 Registro(s)"
std::string textoLinhaAtual(size_t recNo);  // " Nº da Linha Atual: 000001" (1-based)

// Loads `name` (a bare name) of `folder`; PacketError names the file and the place.
packet::Table abreArquivo(const std::filesystem::path& folder, const std::string& name);

// "Somar Coluna": every value of the column read as a number after turning each "." into a
// ",", as the workstations read "1234.50" (so "1.5" is one and a half). Empty cells add
// nothing; a value that is not a number throws ConversionError naming it and its row.
Decimal somaColuna(const packet::Table& table, int column);
// "Soma: 1.244,750" and the note about amounts with more than two decimals.
std::string mensagemSoma(const Decimal& soma);

// "Salvar": writes the table over `folder` + `name` (atomically, merged, UTF-8) when that file
// exists. Returns the box to show: saved, not found, or the error box.
MessageBox salvaArquivo(const packet::Table& table, const std::filesystem::path& folder,
                        const std::string& name);

// CAMINHOVISUAL of TCEMTPARAM.INI in the data folder of the exercise: the last output folder.
std::string lerCaminhoVisual();
void gravarCaminhoVisual(const std::string& folder);

}  // namespace aplicmt::viewer
