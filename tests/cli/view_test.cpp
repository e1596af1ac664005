/*
 * Runs the view command on a packet XML file and checks its TSV output, its JSON output, and the
 * failures for a cut file, a missing file and bad usage.
 */
#include <gtest/gtest.h>

#include "tests/cli/cli_runner.h"
#include "tests/support/temp_dir.h"

using namespace aplicmt::testing;

namespace {

// The first row holds a tab, written as a character reference; the second row has only BCO_Codigo,
// so its other two fields are missing.
const char* kAgencia =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
    "<FIELD attrname=\"BCO_Codigo\" fieldtype=\"string\" WIDTH=\"3\"/>"
    "<FIELD attrname=\"AGN_Nome\" fieldtype=\"string\" WIDTH=\"50\"/>"
    "<FIELD attrname=\"QTD\" fieldtype=\"i4\"/>"
    "</FIELDS><PARAMS/></METADATA><ROWDATA>"
    "<ROW BCO_Codigo=\"001\" AGN_Nome=\"Agência&#009;Centro\" QTD=\"7\"/>"
    "<ROW BCO_Codigo=\"104\"/>"
    "</ROWDATA></DATAPACKET>";

}  // namespace

TEST(CliView, PrintsFieldsAndRowsAsTsvAndJson) {
    TempDir dir;
    const auto file = dir.write("AGENCIA.XML", kAgencia);
    auto r = runCli({"view", file.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A FIELD line gives name, type and width, with 0 for a field without WIDTH. A tab inside a
    // value is printed as \t and a missing value as \N.
    EXPECT_EQ(r.out,
              "FIELD\tBCO_Codigo\tstring\t3\nFIELD\tAGN_Nome\tstring\t50\nFIELD\tQTD\ti4\t0\n"
              "ROW\t001\tAgência\\tCentro\t7\nROW\t104\t\\N\t\\N\n");

    r = runCli({"view", file.string(), "--format", "json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"Agência\\tCentro\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("null"), std::string::npos) << r.out;
}

TEST(CliView, BadFilesAndUsageFailWithTheReason) {
    TempDir dir;
    const std::string text = kAgencia;
    const auto truncated = dir.write("CORTADO.XML", text.substr(0, text.size() / 2));
    auto r = runCli({"view", truncated.string()});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("CORTADO.XML"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("linha"), std::string::npos) << r.err;

    r = runCli({"view", (dir / "NAO_EXISTE.XML").string()});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("NAO_EXISTE.XML"), std::string::npos) << r.err;

    // Usage errors exit with 64: no file, an unknown --format and an unknown command.
    EXPECT_EQ(runCli({"view"}).exitCode, 64);
    EXPECT_EQ(runCli({"view", "x", "--format", "xml"}).exitCode, 64);
    EXPECT_EQ(runCli({"nada"}).exitCode, 64);
}
