// aplicmt doctor on a demo home: every check passes; then one fault at a time, each named on
// its own line with what to do, and exit code 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/ini_file.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/temp_dir.h"

using namespace aplicmt;
using namespace aplicmt::testing;
namespace fs = std::filesystem;

namespace {

// Splits the output on '\n' and keeps each line that starts with the prefix; rfind(prefix, 0) == 0
// is a starts-with test. For example, "OK a\nFALHA b\n" with "OK " gives {"OK a"}, and a trailing
// newline adds no empty line.
std::vector<std::string> linesStarting(const std::string& out, const std::string& prefix) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < out.size()) {
        const size_t end = out.find('\n', at);
        // When no newline is left, end is npos and substr takes the rest of the output, so a last
        // line without '\n' is still checked.
        const std::string line = out.substr(at, end == std::string::npos ? end : end - at);
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

}  // namespace

TEST(CliDoctor, DemoHomePassesAndEachFaultIsNamedWithWhatToDo) {
    TempDir dir;
    const fs::path home = dir / "home";
    // The home must exist before APLICMT.INI is overwritten below, so a failed demo stops the test
    // here.
    ASSERT_EQ(runCli({"demo", "--home", home.string(), "--quiet"}).exitCode, 0);
    // The password is a setting that is never shown.
    dir.write("home/APLICMT.INI", "[Conexao]\nUsuario=SYSDBA\nSenha=segredo-da-base\n");

    const CliResult ok = runCli({"doctor", "--home", home.string()});
    EXPECT_EQ(ok.exitCode, 0) << ok.out << ok.err;
    const auto oks = linesStarting(ok.out, "OK ");
    // The passing demo home gives exactly nine OK lines, so adding or removing a check means
    // changing this count.
    EXPECT_EQ(oks.size(), 9u) << ok.out;
    EXPECT_TRUE(linesStarting(ok.out, "FALHA").empty()) << ok.out;
    for (const char* check :
         {"NORVA.INI: ", "Base de dados: ",
          "Biblioteca cliente do Firebird: libfbclient.so.2, versão 3.",
          "Travas do Firebird: ", "Conexão: aberta com o usuário SYSDBA", "Exercício (CADCLI): 2014",
          "Versão da estrutura (VERSAO): ", "Tabelas do TCE: ", " tabelas em ", "Pasta de saída: "})
        EXPECT_NE(ok.out.find(check), std::string::npos) << check << "\n" << ok.out;
    // The password written into APLICMT.INI must not appear anywhere in the report.
    EXPECT_EQ(ok.out.find("segredo-da-base"), std::string::npos);

    const fs::path norva = home / "NORVA.INI";
    const fs::path court = home / "APLIC" / "XML TCE" / "2014";
    const fs::path tcemtParam = home / "NORVA_8" / "ARQ2014" / "TCEMTPARAM.INI";
    const fs::path aside = dir / "aside";
    // Each undo must put the home back exactly as it was. The cases run in order, and the doctor
    // run after the loop expects exit 0 again.
    struct FaultCase {
        const char* name;
        std::function<void()> make;
        std::function<void()> undo;
        std::string line;  // the first fault reported
    };
    const FaultCase cases[] = {
        {"no NORVA.INI", [&] { fs::rename(norva, dir / "NORVA.INI"); },
         [&] { fs::rename(dir / "NORVA.INI", norva); },
         "FALHA  NORVA.INI: não encontrado em " + home.string()},
        {"database path that does not exist",
         [&] {
             // Keeps a copy of NORVA.INI in dir. This undo overwrites the original but leaves the
             // copy behind, so the next case copies with overwrite_existing.
             fs::copy_file(norva, dir / "NORVA.INI");
             IniFile ini(norva);
             // Points the database at a folder that does not exist. The expected line shows doctor
             // adding the year folder and the .FDB name to it.
             ini.write("NORVA", "Caminho_Base_Dados", (dir / "sumiu" / "NORVA_8").string() + "/");
             ini.save();
         },
         [&] { fs::copy_file(dir / "NORVA.INI", norva, fs::copy_options::overwrite_existing); },
         "FALHA  Base de dados: " + (dir / "sumiu" / "NORVA_8" / "ARQ2014").string() +
             "/NORVA2014.FDB não existe. O que fazer: confira Caminho_Base_Dados e Ano"},
        {"relative database path, the report goes on",
         [&] {
             fs::copy_file(norva, dir / "NORVA.INI", fs::copy_options::overwrite_existing);
             IniFile ini(norva);
             // A relative path. The expected text is only a prefix, and the loop checks that the
             // later checks still run.
             ini.write("NORVA", "Caminho_Base_Dados", "NORVA_8/");
             ini.save();
         },
         [&] {
             fs::copy_file(dir / "NORVA.INI", norva, fs::copy_options::overwrite_existing);
             // Removes the copy so that later cases start with no leftover NORVA.INI in dir.
             fs::remove(dir / "NORVA.INI");
         },
         "FALHA  Base de dados: Caminho_Base_Dados não é um caminho completo: 'NORVA_8/'. O que "
         "fazer: "},
        {"a file given as the output folder",
         [&] {
             // copy_file without overwrite fails if a copy is already there, so each undo below
             // must remove the copy it restored from.
             fs::copy_file(tcemtParam, dir / "TCEMTPARAM.INI");
             IniFile ini(tcemtParam);
             // Names an existing file, NORVA.INI, as the output folder.
             ini.write("TCEMT", "CAMINHO", norva.string());
             ini.save();
         },
         [&] {
             fs::copy_file(dir / "TCEMTPARAM.INI", tcemtParam,
                           fs::copy_options::overwrite_existing);
             fs::remove(dir / "TCEMTPARAM.INI");
         },
         "FALHA  Pasta de saída: " + norva.string() + " é um arquivo, não uma pasta. O que fazer: "},
        {"court tables folder empty",
         [&] {
             // Moves the whole court tables folder aside and leaves an empty one in its place. The
             // undo removes the empty folder first, so the rename back has a free target.
             fs::rename(court, aside);
             fs::create_directory(court);
         },
         [&] {
             fs::remove(court);
             fs::rename(aside, court);
         },
         "FALHA  Tabelas do TCE: faltam em " + court.string() + "/: banco.xml, MUNICIPIO.xml, "},
        {"unwritable output folder",
         [&] {
             fs::copy_file(tcemtParam, dir / "TCEMTPARAM.INI");
             IniFile ini(tcemtParam);
             // Not writable even by the superuser.
             ini.write("TCEMT", "CAMINHO", "/proc/");
             ini.save();
         },
         [&] {
             fs::copy_file(dir / "TCEMTPARAM.INI", tcemtParam,
                           fs::copy_options::overwrite_existing);
             fs::remove(dir / "TCEMTPARAM.INI");
         },
         "FALHA  Pasta de saída: /proc/ sem permissão de escrita. O que fazer: "},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        // The undo runs right after the run and before any assertion. A failing ASSERT then cannot
        // leave the home broken for the later cases.
        const CliResult r = runCli({"doctor", "--home", home.string()});
        c.undo();
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        const auto faults = linesStarting(r.out, "FALHA");
        ASSERT_FALSE(faults.empty()) << r.out;
        // This is a prefix test on the first FALHA line. Expected lines ending in "O que fazer: "
        // leave the advice text itself free.
        EXPECT_EQ(faults.front().rfind(c.line, 0), 0u) << faults.front();
        EXPECT_NE(faults.front().find("O que fazer: "), std::string::npos);
        EXPECT_EQ(r.out.find("segredo-da-base"), std::string::npos);
        // Whatever failed, the report reaches its last check and its summary line.
        EXPECT_NE(r.out.find("Pasta de saída: "), std::string::npos) << r.out;
        // This summary line is written even when checks fail.
        EXPECT_NE(r.out.find("verificação(ões) com falha."), std::string::npos) << r.out;
    }
    // Everything put back: all pass again.
    EXPECT_EQ(runCli({"doctor", "--home", home.string()}).exitCode, 0);

    // A court table only the program's windows read is not the export's concern.
    fs::rename(court / "TIPO_INVESTIMENTO.XML", dir / "TIPO_INVESTIMENTO.XML");
    // The table is renamed back before the assertions, so a failure cannot leave the home without
    // it. Doctor must still pass and count 9 tables.
    const CliResult semInvestimento = runCli({"doctor", "--home", home.string()});
    fs::rename(dir / "TIPO_INVESTIMENTO.XML", court / "TIPO_INVESTIMENTO.XML");
    EXPECT_EQ(semInvestimento.exitCode, 0) << semInvestimento.out;
    EXPECT_NE(semInvestimento.out.find("Tabelas do TCE: 9 tabelas em "), std::string::npos)
        << semInvestimento.out;
}
