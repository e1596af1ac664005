// What the program writes it must read back unchanged: every escaped character, accents,
// empty text against null, and text cut to its width in characters.
#include <gtest/gtest.h>

#include "data/packet/reader.h"
#include "data/packet/writer.h"
#include "tests/support/temp_dir.h"

using namespace aplicmt;
using namespace aplicmt::packet;

// Each text goes through savePacket to a file and readPacket back. The list covers every
// XML-special character, the tab and line breaks that an XML parser turns into spaces inside
// attributes unless they are escaped, backslashes, text of up to four-byte characters, text that
// already looks escaped and must not be unescaped on reading, and the empty string.
TEST(PacketRoundTrip, TextValuesSurviveWriteAndRead) {
    const std::vector<std::string> texts = {
        "&",
        "<",
        ">",
        "\"",
        "'",
        "\t",
        "\n",
        "\r",
        "\\",
        "\r\n",
        "R&D <ltda> \"aspas\" 'apóstrofo' \\barra\\ tab\tfim\nlinha\r",
        "AÇÃO ÚNICA: João, Conceição, Pôrto, 5º, ½, €, 中文, 😀",
        "  espaços  nas  pontas  ",
        "&amp; já escapado &#009;",
        "",
    };
    Table t({Field::text("K", 5), Field::text("V", 200)});
    for (size_t i = 0; i < texts.size(); ++i) t.append({std::to_string(i), texts[i]});
    t.append({"null"});  // V never assigned: null

    aplicmt::testing::TempDir dir;
    savePacket(t, dir / "T.XML");
    Table back = readPacket(dir / "T.XML");

    // Rows read back are Unchanged even though t appended them.
    ASSERT_EQ(back.fields(), t.fields());
    ASSERT_EQ(back.rowCount(), texts.size() + 1);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_FALSE(back.isNull(back.row(i), 1)) << i;
        EXPECT_EQ(back.text(back.row(i), 1), texts[i]) << i;
    }
    EXPECT_TRUE(back.isNull(back.row(texts.size()), 1));
    EXPECT_EQ(back.state(back.row(0)), RowState::Unchanged);
}

// Width counts characters: {3, "ÇÃOxyz"} keeps "ÇÃO", six bytes, and a cut never splits a
// multi-byte character. An empty text stays empty, not null.
TEST(PacketRoundTrip, TextIsCutToTheWidthInCharactersNotBytes) {
    struct Case {
        int width;
        const char* in;
        const char* stored;
    } cases[] = {
        {3, "ÇÃOxyz", "ÇÃO"},  // two-byte letters
        {2, "€€€", "€€"},      // three-byte characters
        {1, "😀😀", "😀"},        // four-byte character
        {5, "São Paulo", "São P"},
        {10, "curto", "curto"},
        {4, "", ""},
    };
    for (const auto& c : cases) {
        Table one({Field::text("A", c.width)});
        one.append({c.in});
        Table back = parsePacket(packetText(one), "one.xml");
        EXPECT_EQ(back.text(back.row(0), 0), c.stored) << c.in;
        EXPECT_FALSE(back.isNull(back.row(0), 0));
    }
}

TEST(PacketRoundTrip, TypedFieldsKeepTheirValues) {
    Table t({Field::integer("I"), Field::date("D"), Field::time("H"), Field::real("R"),
             Field::fixedChar("F", 4)});
    // The row carries both i4 extremes, a leap day, a time with its last part set, a real with no
    // exact binary form, and a fixed-width text.
    t.append({int64_t{2147483647}, Date{2000, 2, 29}, Time{23, 59, 58, 9990}, 0.1, "ab"});
    // Every field but the integer is null here, so null must survive the round trip for date, time
    // and fixed-width fields.
    t.append({int64_t{-2147483648LL}, Value(), Value(), -1e-7, Value()});
    Table back = parsePacket(packetText(t), "tipos.xml");
    ASSERT_EQ(back.fields(), t.fields());
    for (RowId r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(back.isNull(r, c), t.isNull(r, c)) << r << "," << c;
            EXPECT_EQ(back.value(r, c), t.value(r, c)) << r << "," << c;
        }
    // The last part of the time, 9990, comes back as written.
    EXPECT_EQ(back.value(0, 2), Value(Time{23, 59, 58, 9990}));
}
