// libFuzzer target for the INI reader (NORVA.INI, TCEMTPARAM.INI, APLICMT.INI): any text is
// read without a crash, what it says is read back the same after a write, and the NORVA
// section gives its settings and paths.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/config.h"
#include "data/errors.h"
#include "data/ini_file.h"

using namespace aplicmt;

namespace {

[[noreturn]] void mismatch(const char* what) {
    std::fprintf(stderr, "INI round trip changed %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IniFile ini;
    ini.parse(std::string_view(reinterpret_cast<const char*>(data), size));

    // The keys the programs read, then a write of each and a read after it.
    static const char* const kKeys[][2] = {
        {"NORVA", "Ano"},           {"NORVA", "Caminho_Base_Dados"}, {"NORVA", "Servidor"},
        {"NORVA", "SO_Servidor"},   {"TCEMT", "CAMINHO"},            {"TCEMT", "TIPOARQUIVO"},
        {"Conexao", "Usuario"},     {"Conexao", "TempoLimiteComando"},
    };
    for (const auto& k : kKeys) (void)ini.read(k[0], k[1], "padrao");

    const NorvaIni n = NorvaIni::fromIni(ini);
    for (const char* code : {"B", "D", "TB", "TD"}) {
        try {
            (void)CaminhoDB(n, code);
        } catch (const ConfigError&) {
        }
    }

    IniFile back;
    back.parse(ini.text());
    for (const auto& k : kKeys)
        if (back.read(k[0], k[1], "padrao") != ini.read(k[0], k[1], "padrao")) mismatch("a value");

    // A value written is read back as written (trimmed, as values are), other keys unchanged.
    const std::string antes = ini.read("NORVA", "Servidor", "padrao");
    back.write("TCEMT", "CAMINHO", "/saida/");
    IniFile depois;
    depois.parse(back.text());
    if (depois.read("TCEMT", "CAMINHO") != "/saida/") mismatch("the written value");
    if (depois.read("NORVA", "Servidor", "padrao") != antes) mismatch("another key");
    return 0;
}
