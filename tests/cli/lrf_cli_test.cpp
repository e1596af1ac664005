// `aplicmt lrf` on the demo home: the ten files of the third bimester, and its exit codes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using namespace aplicmt::testing;

// The test drives the tool as a separate program through runCli, and demo builds the home that
// every lrf run below reads, so nothing after this can pass unless demo exits 0.
TEST(CliLrf, DemoBimesterWritesTheTenFilesAndExitCodesFollowTheRun) {
    TempDir dir;
    const fs::path home = dir / "home", out = dir / "saida";
    // The output folder is created first, because the case at the end shows that lrf exits 2 when
    // the folder given by --out does not exist.
    fs::create_directories(out);
    const CliResult demo = runCli({"demo", "--home", home.string()});
    ASSERT_EQ(demo.exitCode, 0) << demo.err;

    // --sql adds the query text to stderr; the check on the REC_RZDA header further down depends
    // on it.
    const CliResult r = runCli({"lrf", "--home", home.string(), "--bimester", "3", "--out",
                                out.string(), "--sql"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    // Each of the ten files must have content, must end in ";\r\n", and must be announced by name
    // on stdout.
    for (const char* f : {"DED_ORCD", "DED_RZDA", "DES_ORCD", "DES_RZDA", "DFS_ORCD", "DFS_RZDA",
                          "DSO_ORCD", "DSA_ORCD", "REC_ORCD", "REC_RZDA"}) {
        const std::string bytes = readFile(out / (std::string(f) + ".TXT"));
        EXPECT_FALSE(bytes.empty()) << f;
        EXPECT_TRUE(bytes.ends_with(";\r\n")) << f;
        EXPECT_NE(r.out.find(std::string("Arquivo ") + f + ".TXT criado com sucesso!"),
                  std::string::npos);
    }
    EXPECT_NE(r.out.find("10 arquivo(s) criado(s) com sucesso!"), std::string::npos) << r.out;

    // Without --home, the folder of APLICMT_HOME, as every other command.
    {
        const fs::path again = dir / "de-novo";
        fs::create_directories(again);
        // The variable is set in this process only around this one run and removed right after, so
        // the later runs, which all pass --home, do not depend on it.
        setenv("APLICMT_HOME", home.c_str(), 1);
        const CliResult env = runCli({"lrf", "--bimester", "3", "--out", again.string(),
                                      "--only", "REC_ORCD"});
        unsetenv("APLICMT_HOME");
        ASSERT_EQ(env.exitCode, 0) << env.out << env.err;
        // Byte-for-byte equality with the first run shows that the home taken from APLICMT_HOME is
        // the same one that --home named.
        EXPECT_EQ(readFile(again / "REC_ORCD.TXT"), readFile(out / "REC_ORCD.TXT"));
    }

    // The health fund spends in every group in both months: liquidations in May and in June,
    // and the budget of each month moved by its alterations.
    auto linhas = [&](const char* f) {
        std::vector<std::vector<std::string>> lidas;
        std::istringstream in(readFile(out / f));
        for (std::string l; std::getline(in, l);) {
            std::vector<std::string> campos;
            std::istringstream c(l);
            for (std::string x; std::getline(c, x, ';');) campos.push_back(x);
            lidas.push_back(campos);
        }
        return lidas;
    };
    // The rows of both files follow the order of grupos, one row per group.
    const auto orcado = linhas("DSO_ORCD.TXT"), realizado = linhas("DSA_ORCD.TXT");
    const std::vector<std::string> grupos = {"1.11", "1.12", "1.13", "1.20",
                                             "1.30", "2.10", "2.20", "2.30"};
    ASSERT_EQ(orcado.size(), grupos.size());
    ASSERT_EQ(realizado.size(), grupos.size());
    for (size_t i = 0; i < grupos.size(); ++i) {
        SCOPED_TRACE(grupos[i]);
        ASSERT_EQ(orcado[i].size(), 3u);  // the last ";" ends the line
        ASSERT_EQ(realizado[i].size(), 6u);
        EXPECT_EQ(realizado[i][0], grupos[i]);
        // Non-zero values in these columns show that the fund liquidated in both months; the two
        // inequalities that follow show that each month's budget differs from the initial one and
        // from the other month.
        EXPECT_NE(orcado[i][1], "0,00");
        EXPECT_NE(realizado[i][1], "0,00");
        EXPECT_NE(realizado[i][3], "0,00");
        EXPECT_NE(realizado[i][2], orcado[i][1]);
        EXPECT_NE(realizado[i][4], realizado[i][2]);
    }
    EXPECT_NE(r.err.find("-- ############ REC_RZDA.TXT) ############"), std::string::npos);

    struct Caso {
        std::vector<std::string> extra;
        fs::path pasta;
        int codigo;
    };
    // A directory named REC_ORCD.TXT occupies that file's path, so writing it fails while
    // REC_RZDA.TXT is still written; the two checks after the loop rely on this.
    fs::create_directories(dir / "bloqueada" / "REC_ORCD.TXT");
    // The exit codes are: 1 when a file could not be written; 2 for a missing output folder; 64
    // for a bimester outside the range, an unknown file name or a non-numeric entity; 0 for a list
    // of entities. The first case also shows that --only ignores case and accepts a .txt suffix.
    for (const Caso& c : {Caso{{"--bimester", "3", "--only", "rec_orcd,Rec_rzda.txt"},
                               dir / "bloqueada", 1},
                          Caso{{"--bimester", "3"}, dir / "nao-existe", 2},
                          Caso{{"--bimester", "7"}, out, 64},
                          Caso{{"--bimester", "3", "--only", "XYZ"}, out, 64},
                          Caso{{"--bimester", "3", "--entity", "1,x"}, out, 64},
                          Caso{{"--bimester", "3", "--entity", "1,3"}, out, 0}}) {
        // The extra arguments come after --home and --out, which all cases share.
        std::vector<std::string> args = {"lrf", "--home", home.string(), "--out", c.pasta.string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CliResult k = runCli(args);
        // The last extra argument in the failure message names the case that failed.
        EXPECT_EQ(k.exitCode, c.codigo) << c.extra.back() << "\n" << k.out << k.err;
    }
    EXPECT_TRUE(fs::exists(dir / "bloqueada" / "REC_RZDA.TXT"));
    EXPECT_TRUE(fs::is_directory(dir / "bloqueada" / "REC_ORCD.TXT"));
}
