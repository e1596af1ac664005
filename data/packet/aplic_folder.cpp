/*
 * Finds the folder of the court's tables for `anoAtu`. It looks for PARAM_TCEMT.XML in the program
 * folder, ignoring case, and reads the LOCAL_APLIC column of its first row. Inside that folder it
 * looks for an "XML TCE" or "XML_TCE" sub-folder, then a sub-folder named `anoAtu` inside that.
 * Every failure shows the user a box through the Interaction and returns an empty string, so
 * callers test for emptiness instead of catching. A failed read of the parameter file shows the
 * packet error's own text instead of the invalid-location warning.
 */
#include "data/packet/aplic_folder.h"

#include <filesystem>
#include <optional>

#include "data/config.h"
#include "data/funcoes.h"
#include "data/packet/file_lookup.h"
#include "data/packet/reader.h"

namespace aplicmt {

namespace fs = std::filesystem;

namespace {

// The warning used for every case where the folder cannot be found; `terminates` stays false, so
// the box does not end the program.
MessageBox localInvalido(const std::string& anoAtu) {
    return {"Atenção", BoxIcon::Warning,
            "Local de Instalação do Aplic Inválido!!!\rEntre em Configurações > Gerais e "
            "informe!!!\r\rObs.: Verifique tambem se tem a pasta \"" +
                anoAtu + "\" dentro da Pasta do APLIC.",
            false};
}

// The sub-folder `name` of `folder`, whatever its case; an exact match wins.
std::optional<fs::path> subFolder(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    // An exact spelling is found with one status call and no listing of the folder.
    if (fs::is_directory(folder / name, ec)) return folder / name;
    std::optional<fs::path> found;
    // The error_code overloads turn a folder that cannot be listed, or an error partway through,
    // into the end of the loop. The result is then nullopt or the best match so far, never an
    // exception.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (Upper(it->path().filename().string()) != Upper(name) || !it->is_directory(ec)) continue;
        // When several spellings exist, for example "xml tce" and "XML tce", the smallest in byte
        // order wins, so the answer does not depend on listing order.
        if (!found || it->path().filename() < found->filename()) found = it->path();
    }
    return found;
}

}  // namespace

std::string VerSeTemProgAplic(const std::string& anoAtu, Interaction& ui) {
    const auto param = packet::findFileNoCase(programFolder(), "PARAM_TCEMT.XML");
    if (!param) {
        ui.show(localInvalido(anoAtu));
        return {};
    }
    std::string local;
    try {
        const packet::Table t = packet::readPacket(*param);
        // A missing column gives -1. A missing column or an empty table leaves `local` empty,
        // which falls through to the warning below.
        const int col = t.fieldIndex("LOCAL_APLIC");
        if (col >= 0 && !t.empty()) local = pastaLocal(std::string(t.text(t.row(0), col)));
    } catch (const packet::PacketError& e) {
        ui.show({"Erro", BoxIcon::Error, e.what(), false});
        return {};
    }
    // isBareName keeps a value such as "../x" from leading out of the folder; an empty `anoAtu`
    // also ends in the warning.
    if (!local.empty() && !anoAtu.empty() && packet::isBareName(anoAtu)) {
        // "XML TCE" is tried first; when it exists but lacks `anoAtu`, "XML_TCE" is still tried.
        for (const char* tce : {"XML TCE", "XML_TCE"}) {
            const auto xmlTce = subFolder(local, tce);
            if (!xmlTce) continue;
            if (const auto year = subFolder(*xmlTce, anoAtu)) {
                std::string path = year->string();
                // The trailing separator lets callers append file names directly.
                if (path.back() != '/') path += '/';
                return path;
            }
        }
    }
    ui.show(localInvalido(anoAtu));
    return {};
}

}  // namespace aplicmt
