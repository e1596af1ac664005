// `aplicmt lrf` on the demo home: the ten files of the third bimester, and its exit codes.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/cli/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using namespace aplicmt::testing;

TEST(CliLrf, DemoBimesterWritesTheTenFilesAndExitCodesFollowTheRun) {
    TempDir dir;
    const fs::path home = dir / "home", out = dir / "saida";
    fs::create_directories(out);
    const CliResult demo = runCli({"demo", "--home", home.string()});
    ASSERT_EQ(demo.exitCode, 0) << demo.err;

    const CliResult r = runCli({"lrf", "--home", home.string(), "--bimester", "3", "--out",
                                out.string(), "--sql"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    for (const char* f : {"DED_ORCD", "DED_RZDA", "DES_ORCD", "DES_RZDA", "DFS_ORCD", "DFS_RZDA",
                          "DSO_ORCD", "DSA_ORCD", "REC_ORCD", "REC_RZDA"}) {
        const std::string bytes = readFile(out / (std::string(f) + ".TXT"));
        EXPECT_FALSE(bytes.empty()) << f;
        EXPECT_TRUE(bytes.ends_with(";\r\n")) << f;
        EXPECT_NE(r.out.find(std::string("Arquivo ") + f + ".TXT criado com sucesso!"),
                  std::string::npos);
    }
    EXPECT_NE(r.out.find("10 arquivo(s) criado(s) com sucesso!"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("-- ############ REC_RZDA.TXT) ############"), std::string::npos);

    struct Caso {
        std::vector<std::string> extra;
        fs::path pasta;
        int codigo;
    };
    fs::create_directories(dir / "bloqueada" / "REC_ORCD.TXT");
    for (const Caso& c : {Caso{{"--bimester", "3", "--only", "rec_orcd,Rec_rzda.txt"},
                               dir / "bloqueada", 1},
                          Caso{{"--bimester", "3"}, dir / "nao-existe", 2},
                          Caso{{"--bimester", "7"}, out, 64},
                          Caso{{"--bimester", "3", "--only", "XYZ"}, out, 64},
                          Caso{{"--bimester", "3", "--entity", "1,x"}, out, 64},
                          Caso{{"--bimester", "3", "--entity", "1,3"}, out, 0}}) {
        std::vector<std::string> args = {"lrf", "--home", home.string(), "--out", c.pasta.string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CliResult k = runCli(args);
        EXPECT_EQ(k.exitCode, c.codigo) << c.extra.back() << "\n" << k.out << k.err;
    }
    EXPECT_TRUE(fs::exists(dir / "bloqueada" / "REC_RZDA.TXT"));
    EXPECT_TRUE(fs::is_directory(dir / "bloqueada" / "REC_ORCD.TXT"));
}
