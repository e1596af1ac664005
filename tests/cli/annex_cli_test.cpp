// `aplicmt annex` on the demo home: PDFs written for an entity and for the consolidated
// statement, the stored signatures looked up, and the exit codes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/cli/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using namespace aplicmt::testing;

TEST(CliAnnex, DemoAnnexesAsPdfAndExitCodes) {
    TempDir dir;
    const fs::path home = dir / "home";
    const CliResult demo = runCli({"demo", "--home", home.string()});
    ASSERT_EQ(demo.exitCode, 0) << demo.err;

    struct Caso {
        const char* anexo;
        const char* entidade;  // "" consolidated
    };
    // As from cron or ssh: no display and no runtime folder, and still not a word on stderr.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string runtimeAntes = runtime ? runtime : "";
    unsetenv("XDG_RUNTIME_DIR");
    for (const Caso& c :
         {Caso{"I", "1"}, Caso{"XXXX", "1"}, Caso{"XXIII", ""}, Caso{"VII", "0001"}}) {
        SCOPED_TRACE(c.anexo);
        const fs::path pdf = dir / (std::string("anexo_") + c.anexo + ".pdf");
        std::vector<std::string> args = {"annex",   "--home", home.string(), "--annex",   c.anexo,
                                         "--month", "05",     "--out",       pdf.string()};
        if (*c.entidade) args.insert(args.end(), {"--entity", c.entidade});
        const CliResult r = runCli(args);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_EQ(readFile(pdf).rfind("%PDF-", 0), 0u);
        // The demo stores signatures for the city hall and for the consolidated statement.
        EXPECT_EQ(r.err.find("sem assinaturas"), std::string::npos) << r.err;
        EXPECT_EQ(r.err, "");
    }
    if (!runtimeAntes.empty()) setenv("XDG_RUNTIME_DIR", runtimeAntes.c_str(), 1);

    // Every annex of the list, one PDF each, for the city hall's May.
    const fs::path todos = dir / "todos";
    const CliResult all = runCli({"annex", "--home", home.string(), "--annex", "all", "--month",
                                  "05", "--entity", "1", "--out", todos.string()});
    EXPECT_EQ(all.exitCode, 0) << all.out << all.err;
    EXPECT_EQ(all.err.find("sem assinaturas"), std::string::npos) << all.err;
    int pdfs = 0;
    for (const auto& e : fs::directory_iterator(todos)) {
        const std::string nome = e.path().filename().string();
        EXPECT_EQ(nome.rfind("ANEXO_", 0), 0u) << nome;
        EXPECT_EQ(e.path().extension(), ".pdf") << nome;
        EXPECT_EQ(readFile(e.path()).rfind("%PDF-", 0), 0u) << nome;
        ++pdfs;
    }
    EXPECT_EQ(pdfs, 31);
    for (const char* n : {"I", "XVI", "XXVIII", "XLII", "XXXX"})
        EXPECT_TRUE(fs::exists(todos / (std::string("ANEXO_") + n + ".pdf"))) << n;

    const CliResult semAssinatura =
        runCli({"annex", "--home", home.string(), "--annex", "I", "--month", "5", "--entity", "3",
                "--out", (dir / "rpps.pdf").string()});
    EXPECT_EQ(semAssinatura.exitCode, 0) << semAssinatura.err;
    EXPECT_NE(semAssinatura.err.find("sem assinaturas definidas para a entidade 3"),
              std::string::npos)
        << semAssinatura.err;

    const CliResult desconhecida =
        runCli({"annex", "--home", home.string(), "--annex", "I", "--month", "05", "--entity", "99",
                "--out", (dir / "x.pdf").string()});
    EXPECT_EQ(desconhecida.exitCode, 2);
    EXPECT_FALSE(fs::exists(dir / "x.pdf"));
    for (const std::vector<std::string>& uso :
         {std::vector<std::string>{"annex", "--annex", "LX", "--month", "05", "--out", "x.pdf"},
          {"annex", "--annex", "I", "--month", "13", "--out", "x.pdf"},
          {"annex", "--annex", "I", "--month", "05", "--entity", "1;2", "--out", "x.pdf"},
          {"annex", "--annex", "I", "--month", "05"}})
        EXPECT_EQ(runCli(uso).exitCode, 64) << uso[2];
}
