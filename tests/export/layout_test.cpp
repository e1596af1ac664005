/*
 * Checks LayoutRegistry and Layout. add validates a file's columns against the catalogue and the
 * column rules, and then either stores the layout or throws a LayoutError naming the file and,
 * where one is at fault, the 1-based column. find looks a layout up by file name in any case, with
 * or without the .XML ending, and all lists layouts in catalogue order. Within a layout, indexOf
 * and find match column names ignoring case but keep the stored spelling. A refused or repeated
 * add leaves the registry as it was.
 */
#include "export/engine/layout.h"

#include <gtest/gtest.h>

#include <string>

namespace aplicmt::engine {
namespace {

// Returns a fresh list on each call, so the test can both register it and compare the stored
// columns against it by value.
std::vector<Column> agencia() {
    return {Column::text("BCO_Codigo", 3), Column::text("AGN_Codigo", 10),
            Column::text("AGN_Nome", 50)};
}

TEST(Layouts, RegisteredLayoutIsFoundByFileName) {
    LayoutRegistry registry;
    const Layout& layout = registry.add("AGENCIA.XML", agencia());
    // Registered in lower case without the ending, yet all() reports it as ORGAO.XML, so add ties
    // the layout to the catalogue's own entry for the name.
    registry.add("orgao", {Column::text("ORG_Codigo", 2), Column::integer("EXERCICIO", true)});

    EXPECT_EQ(registry.find("agencia.xml"), &layout);
    EXPECT_EQ(registry.find("AGENCIA"), &layout);
    EXPECT_EQ(layout.file, findFile("AGENCIA.XML"));
    EXPECT_EQ(layout.columns, agencia());
    // Neither an unregistered name nor a name outside the catalogue throws; both give nullptr.
    EXPECT_EQ(registry.find("EMPENHO.XML"), nullptr);
    EXPECT_EQ(registry.find("NO_SUCH_FILE.XML"), nullptr);

    // Case of the column names is kept, but they are looked up case aside.
    EXPECT_EQ(layout.indexOf("agn_nome"), 2u);
    EXPECT_EQ(layout.find("AGN_NOME")->name, "AGN_Nome");
    // A prefix of a column name matches nothing, because the lookup compares whole names.
    EXPECT_EQ(layout.indexOf("AGN"), std::nullopt);

    // Catalogue order, whatever the order of registration.
    const auto all = registry.all();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->file->file, "AGENCIA.XML");
    EXPECT_EQ(all[1]->file->file, "ORGAO.XML");
}

TEST(Layouts, LayoutsThatBreakTheRulesAreRefused) {
    struct Case {
        const char* file;
        std::vector<Column> columns;
        const char* message;
    };
    // Each case breaks one rule, and message is a substring the error text must contain. The
    // repeated-name check ignores case, since bco_codigo clashes with BCO_Codigo. TITULO.XML is
    // refused even though the catalogue knows it. A name is refused when empty, all blanks,
    // starting with a digit or a blank, or holding a blank. Float and Date columns are refused,
    // and an integer column may not carry a width.
    const Case cases[] = {
        {"NO_SUCH_FILE.XML", agencia(), "layout of NO_SUCH_FILE.XML: not a file of the catalogue"},
        {"TITULO.XML", agencia(), "layout of TITULO.XML: the file is produced without data"},
        {"AGENCIA.XML", {}, "layout of AGENCIA.XML: no columns"},
        {"AGENCIA.XML",
         {Column::text("BCO_Codigo", 3), Column::text("AGN_Codigo", 0)},
         "layout of AGENCIA.XML, column 2 \"AGN_Codigo\": a text column needs a width"},
        {"AGENCIA.XML",
         {Column::text("BCO_Codigo", 3), Column::text("bco_codigo", 3)},
         "column 2 \"bco_codigo\": repeated column name"},
        {"AGENCIA.XML", {Column::text("AGN Nome", 50)}, "not a valid column name"},
        {"AGENCIA.XML", {Column::text("", 50)}, "not a valid column name"},
        {"AGENCIA.XML", {Column::text("1AGN", 50)}, "not a valid column name"},
        {"AGENCIA.XML", {Column::text(" AGN_Nome", 50)}, "not a valid column name"},
        {"AGENCIA.XML", {Column::text("  ", 50)}, "not a valid column name"},
        {"AGENCIA.XML",
         {{"AGN_Valor", ColumnClass::Float, 0, false}},
         "APLIC files hold only text and integer columns"},
        {"AGENCIA.XML",
         {{"AGN_Data", ColumnClass::Date, 0, false}},
         "APLIC files hold only text and integer columns"},
        {"AGENCIA.XML",
         {{"AGN_Codigo", ColumnClass::Integer, 10, false}},
         "an integer column has no width"},
    };
    for (const Case& c : cases) {
        LayoutRegistry registry;
        try {
            registry.add(c.file, c.columns);
            // ADD_FAILURE rather than FAIL, so one wrongly accepted case does not hide the ones
            // after it.
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const LayoutError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // Checked whether or not add threw, so a refused layout is never left half-registered.
        EXPECT_EQ(registry.find(c.file), nullptr) << c.message;
    }
}

// A trailing blank is admitted, unlike a leading one, and it stays part of the name: the lookup
// with the blank finds column 1, and the one without it finds nothing.
TEST(Layouts, NameEndingInABlankIsAdmittedAndKeptSo) {
    LayoutRegistry registry;
    const Layout& layout = registry.add(
        "RPPS_POLITICA_ANUAL_INVEST.XML",
        {Column::integer("PAINV_TipoDocumento"), Column::text("PAINV_NomeArqPDF ", 21)});
    EXPECT_EQ(layout.columns[1].name, "PAINV_NomeArqPDF ");
    EXPECT_EQ(layout.indexOf("PAINV_NomeArqPDF "), 1u);
    EXPECT_EQ(layout.indexOf("PAINV_NomeArqPDF"), std::nullopt);
}

TEST(Layouts, SecondLayoutForAFileIsRefusedAndTheFirstKept) {
    LayoutRegistry registry;
    const Layout& first = registry.add("AGENCIA.XML", agencia());
    // "Agencia.xml" names the same file as AGENCIA.XML, so this second add throws even though its
    // column is valid.
    EXPECT_THROW(registry.add("Agencia.xml", {Column::text("X", 1)}), LayoutError);
    EXPECT_EQ(registry.find("AGENCIA.XML"), &first);
    // The first layout keeps its three columns; the refused add did not overwrite them.
    EXPECT_EQ(first.columns.size(), 3u);
}

}  // namespace
}  // namespace aplicmt::engine
