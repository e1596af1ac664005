// A municipality's folders as their users name them: accents and blanks in every part of the
// path, from the demo through the check of the installation to an export and its files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/packet/reader.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/temp_dir.h"

using namespace aplicmt;
using namespace aplicmt::testing;
namespace fs = std::filesystem;

TEST(CliAccentedHome, DemoDoctorAndExportUnderPrefSaoJoseExercicio2014) {
    TempDir dir;
    const fs::path home = dir / "Pref São José" / "Exercício 2014";
    const fs::path out = dir / "Saída São José";
    fs::create_directories(out);

    const CliResult demo = runCli({"demo", "--home", home.string(), "--quiet"});
    ASSERT_EQ(demo.exitCode, 0) << demo.out << demo.err;
    ASSERT_TRUE(fs::exists(home / "NORVA_8" / "ARQ2014" / "NORVA2014.FDB"));

    const CliResult doctor = runCli({"doctor", "--home", home.string()});
    EXPECT_EQ(doctor.exitCode, 0) << doctor.out << doctor.err;
    EXPECT_NE(doctor.out.find("Conexão: aberta"), std::string::npos) << doctor.out;

    const CliResult run = runCli({"export", "--home", home.string(), "--type", "mensal",
                                  "--month", "05", "--out", out.string(), "--quiet"});
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.exitCode << run.out << run.err;
    const fs::path mensal = out / "MENSAL (05 - MAIO)";
    ASSERT_TRUE(fs::is_directory(mensal));
    int files = 0;
    for (const auto& e : fs::directory_iterator(mensal)) {
        if (e.path().extension() == ".XML" || e.path().extension() == ".xml") {
            EXPECT_NO_THROW(packet::readPacket(e.path())) << e.path();
        }
        ++files;
    }
    EXPECT_GT(files, 20);
}
