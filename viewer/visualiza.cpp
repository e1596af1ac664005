/*
 * Implements the viewer's widget-free work as standalone functions that keep no state between
 * calls: listing a folder's XML files, loading one, summing a column, saving the table back, and
 * building status texts. The last output folder is read and written through the same parameter INI
 * file, located by paramIni.
 */
#include "viewer/visualiza.h"

#include <fmt/format.h>

#include <algorithm>

#include "data/config.h"
#include "data/errors.h"
#include "data/funcoes.h"
#include "data/ini_file.h"
#include "data/packet/file_lookup.h"
#include "data/packet/reader.h"
#include "data/packet/writer.h"

namespace aplicmt::viewer {

namespace fs = std::filesystem;

std::vector<std::string> ListaDiretorio(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    if (folder.empty()) return names;
    // The error_code overloads make an unreadable folder or a failed step end the listing quietly
    // instead of throwing.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // An entry whose status cannot be read counts as not a regular file and is skipped.
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        // Requiring more than four characters leaves out a file named just ".xml".
        if (name.size() > 4 && Upper(name.substr(name.size() - 4)) == ".XML") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string textoArquivos(size_t count) {
    return fmt::format("   Foi encontrado {:03} Arquivo(s)", count);
}

std::string textoRegistros(size_t count) {
    return fmt::format("   Foi encontrado {:06} Registro(s)", count);
}

std::string textoLinhaAtual(size_t recNo) {
    return fmt::format(" Nº da Linha Atual: {:06}", recNo);
}

packet::Table abreArquivo(const fs::path& folder, const std::string& name) {
    return packet::readPacket(packet::resolveFileNoCase(folder, name));
}

Decimal somaColuna(const packet::Table& table, int column) {
    Decimal soma;
    size_t recNo = 0;
    for (packet::RowId id : table.rows()) {
        // The counter advances before the skips, so the row named in an error is 1-based and
        // counts null and empty cells too.
        ++recNo;
        if (table.isNull(id, column)) continue;
        std::string text(table.text(id, column));
        if (Empty(text)) continue;
        std::replace(text.begin(), text.end(), '.', ',');
        const auto d = Decimal::parse(text);
        // The message quotes the cell's unaltered text, not the copy with its dots replaced.
        if (!d)
            throw ConversionError(fmt::format("'{}' não é um valor numérico válido (linha {})",
                                              table.text(id, column), recNo));
        soma = soma + *d;
    }
    return soma;
}

std::string mensagemSoma(const Decimal& soma) {
    return "Soma: " + AllTrim(Formatar("###.###.###.##0,000", soma)) + "\r\r" +
           "Observação: Para colunas de valores cuja a decimal for maior que 2 casas em nosso "
           "sistema" +
           "\r" +
           "esta soma não será precisa, pois os campos no XML do layout do APLIC tem no maximo "
           "2 casas.";
}

MessageBox salvaArquivo(const packet::Table& table, const fs::path& folder,
                        const std::string& name) {
    const MessageBox naoEncontrado{"Atenção", BoxIcon::Warning,
                                   "Arquivo ou Pasta não Encontrada ou não foi Selecionada.",
                                   false};
    // An empty folder or a name that is not bare returns the not-found box before any lookup.
    if (folder.empty() || !packet::isBareName(name)) return naoEncontrado;
    const auto path = packet::findFileNoCase(folder, name);
    // Only an existing regular file is overwritten; no file is ever created here.
    if (!path || !fs::is_regular_file(*path)) return naoEncontrado;
    try {
        packet::savePacket(table, *path);
    } catch (const std::exception&) {
        return {"Erro", BoxIcon::Error, "Erro ao salvar o Arquivo. Processo Cancelado!", false};
    }
    return {"Informação", BoxIcon::Information, "Arquivo Salvo com Sucesso!", false};
}

namespace {

fs::path paramIni() {
    const fs::path folder = CaminhoDB("D");
    // The INI name is matched ignoring case inside the folder from CaminhoDB("D").
    return packet::resolveFileNoCase(folder, "TCEMTPARAM.INI");
}

}  // namespace

std::string lerCaminhoVisual() {
    try {
        // Any failure opening or reading the INI yields an empty folder.
        return pastaLocal(IniFile(paramIni()).read("TCEMT", "CAMINHOVISUAL"));
    } catch (const std::exception&) {
        return {};
    }
}

void gravarCaminhoVisual(const std::string& folder) {
    // Unlike the read, failures here are not caught and reach the caller.
    IniFile ini(paramIni());
    ini.write("TCEMT", "CAMINHOVISUAL", folder);
    ini.save();
}

}  // namespace aplicmt::viewer
