/*
 * Tests that findFileNoCase looks up a plain name directly inside one folder, ignoring letter case
 * and preferring an exact spelling, and that resolveFileNoCase returns either the existing
 * spelling or the folder joined with the name as asked. A name with any path part, an empty name,
 * a folder or a file that sits only in a sub-folder is not found. resolveFileNoCase throws
 * invalid_argument for a name that would leave the folder.
 */
#include "data/packet/file_lookup.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

using namespace aplicmt::packet;

TEST(FileLookup, FindsAFileWhateverTheCaseOfItsName) {
    aplicmt::testing::TempDir dir;
    dir.write("BANCO.XML", "b");
    dir.write("Agencia.xml", "a");
    // The accented name checks that case folding reaches beyond ASCII: asking in lowercase must
    // find Ç and Ã written in uppercase.
    dir.write("CARGO_FUNC_PESS_UG_REMUNERAÇÃO.XML", "c");
    dir.write("sub/ORGAO.XML", "o");

    struct Case {
        const char* asked;
        const char* found;  // nullptr: none
    } cases[] = {
        {"banco.xml", "BANCO.XML"},
        {"BANCO.XML", "BANCO.XML"},
        {"AGENCIA.XML", "Agencia.xml"},
        {"cargo_func_pess_ug_remuneração.xml", "CARGO_FUNC_PESS_UG_REMUNERAÇÃO.XML"},
        {"orgao.xml", nullptr},  // only in a sub-folder
        {"sub", nullptr},        // a folder is not a file
        {"../BANCO.XML", nullptr},
        {"sub/ORGAO.XML", nullptr},
        {"..", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        // Every found path must lie directly in the folder, and only the file name's spelling may
        // differ from the request.
        auto f = findFileNoCase(dir.path(), c.asked);
        if (c.found) {
            ASSERT_TRUE(f) << c.asked;
            EXPECT_EQ(f->filename().string(), c.found) << c.asked;
            EXPECT_EQ(f->parent_path(), dir.path());
        } else {
            EXPECT_FALSE(f) << c.asked;
        }
    }
    // A name with no match resolves to the folder plus the name exactly as asked, so a new file
    // takes that spelling.
    EXPECT_EQ(resolveFileNoCase(dir.path(), "novo.xml"), dir / "novo.xml");
    EXPECT_EQ(resolveFileNoCase(dir.path(), "banco.xml"), dir / "BANCO.XML");
    EXPECT_THROW(resolveFileNoCase(dir.path(), "../x.xml"), std::invalid_argument);
}

TEST(FileLookup, AnExactMatchWinsOverOtherSpellings) {
    aplicmt::testing::TempDir dir;
    dir.write("lei.xml", "1");
    dir.write("LEI.XML", "2");
    EXPECT_EQ(findFileNoCase(dir.path(), "LEI.XML")->filename(), "LEI.XML");
    EXPECT_EQ(findFileNoCase(dir.path(), "lei.xml")->filename(), "lei.xml");
    // With two spellings present and neither exact, the one first by bytes wins: 'L' (0x4C) sorts
    // before 'l' (0x6C), so LEI.XML beats lei.xml.
    EXPECT_EQ(findFileNoCase(dir.path(), "Lei.Xml")->filename(), "LEI.XML");  // byte order
}
