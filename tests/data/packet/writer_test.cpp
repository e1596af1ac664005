/*
 * Checks the packet writer against the exact XML text of the data packet format. It covers the
 * field declarations and their attributes, the value forms of each field class, and character
 * escaping at any offset of a long text. It also checks that streaming in pieces gives the same
 * text as writing in one go, and that deleted and edited rows are written as plain final rows.
 * Most tests compare with packetText; one parses the output back with parsePacket, and one
 * replaces a file through savePacket.
 */
#include "data/packet/writer.h"

#include <gtest/gtest.h>

#include "data/packet/reader.h"
#include "tests/support/temp_dir.h"

using namespace aplicmt;
using namespace aplicmt::packet;

namespace {

// Builds a two-row table of three text fields; only the first field is marked required, so only
// its FIELD element carries required="true".
Table agencias() {
    Table t({Field::text("BCO_Codigo", 3, true), Field::text("AGN_Codigo", 10),
             Field::text("AGN_Nome", 50)});
    // The ampersand checks escaping inside a row, and the accented letter checks that non-ASCII
    // text is written unchanged.
    t.append({"001", "1234-5", "Agência Centro & Cia"});
    // A null value leaves its attribute out of the ROW entirely, while an empty string is still
    // written as an empty attribute.
    t.append({"104", Value(), ""});
    return t;
}

}  // namespace

// Compares the whole document, so any change to attribute order, spacing or the trailing newline
// breaks this test.
TEST(PacketWriter, WritesTheFormatByteForByte) {
    EXPECT_EQ(
        packetText(agencias()),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"BCO_Codigo\" fieldtype=\"string\" WIDTH=\"3\" required=\"true\"/>"
        "<FIELD attrname=\"AGN_Codigo\" fieldtype=\"string\" WIDTH=\"10\"/>"
        "<FIELD attrname=\"AGN_Nome\" fieldtype=\"string\" WIDTH=\"50\"/>"
        "</FIELDS><PARAMS/></METADATA><ROWDATA>"
        "<ROW BCO_Codigo=\"001\" AGN_Codigo=\"1234-5\" AGN_Nome=\"Agência Centro &amp; Cia\"/>"
        "<ROW BCO_Codigo=\"104\" AGN_Nome=\"\"/>"
        "</ROWDATA></DATAPACKET>\n");
}

// One field of each other class; the output shows which fieldtype and extra attributes each class
// writes.
TEST(PacketWriter, WritesEveryFieldClassWithItsAttributesAndValueForm) {
    Table t({Field::fixedChar("STATUS", 11), Field::integer("REGISTRO"), Field::date("DATA"),
             Field::time("HORA"), Field::real("PERC")});
    // Dates become yyyymmdd and times become hhmmss followed by three more digits: Time{9, 5, 7,
    // 1230} is written as 090507123.
    t.append({"ERRO", -42, Date{2014, 1, 31}, Time{9, 5, 7, 1230}, 12.5});
    const std::string text = packetText(t);
    EXPECT_NE(text.find("<FIELD attrname=\"STATUS\" fieldtype=\"string\" SUBTYPE=\"FixedChar\" "
                        "WIDTH=\"11\"/><FIELD attrname=\"REGISTRO\" fieldtype=\"i4\"/>"
                        "<FIELD attrname=\"DATA\" fieldtype=\"date\"/>"
                        "<FIELD attrname=\"HORA\" fieldtype=\"time\"/>"
                        "<FIELD attrname=\"PERC\" fieldtype=\"r8\"/>"),
              std::string::npos)
        << text;
    EXPECT_NE(
        text.find("<ROW STATUS=\"ERRO\" REGISTRO=\"-42\" DATA=\"20140131\" HORA=\"090507123\" "
                  "PERC=\"12.5\"/>"),
        std::string::npos)
        << text;
}

// Each case pairs raw input with the escaped text the format requires; characters XML cannot hold
// are dropped or replaced, never passed through.
TEST(PacketWriter, EscapesAsTheFormatSays) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a&b", "a&amp;b"},
        {"<x>", "&lt;x&gt;"},
        {"\"q\"", "&quot;q&quot;"},
        {"d'Oeste", "d&apos;Oeste"},
        {"a\tb", "a&#009;b"},
        {"l1\nl2", "l1&#010;l2"},
        {"l1\r\nl2", "l1&#013;&#010;l2"},
        {"C:\\dir", "C:&#092;dir"},
        {"ação", "ação"},
        // Characters XML 1.0 cannot carry would make the court's reader reject the file.
        {"a\x01"
         "b\x1F",
         "ab"},
        {"x\xC3(y", "x\xEF\xBF\xBD(y"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    // First pass: each input escaped on its own.
    for (const auto& c : cases) {
        std::string out;
        appendEscaped(out, c.in);
        EXPECT_EQ(out, c.out) << c.in;
    }
    // Long texts are scanned in blocks: a special character is found at any position.
    for (const auto& c : cases) {
        // The padding always totals 24 characters, so every case is tried at each of 25 offsets;
        // this catches a special character missed at a block boundary.
        for (size_t pos = 0; pos <= 24; ++pos) {
            std::string in = std::string(pos, 'x') + c.in + std::string(24 - pos, 'y');
            std::string out;
            appendEscaped(out, in);
            EXPECT_EQ(out, std::string(pos, 'x') + c.out + std::string(24 - pos, 'y'))
                << c.in << " at " << pos;
        }
    }
}

// Twenty thousand rows are enough to make the writer hand its output to the callback more than
// once.
TEST(PacketWriter, StreamsLargeTablesInPieces) {
    Table t({Field::text("A", 20)});
    for (int i = 0; i < 20000; ++i) t.append({"valor " + std::to_string(i)});
    size_t pieces = 0;
    std::string joined;
    writePacket(t, [&](std::string_view p) {
        ++pieces;
        joined.append(p);
    });
    // The pieces must join into exactly the one-shot text, and that text must parse back to every
    // row.
    EXPECT_GT(pieces, 1u);
    EXPECT_EQ(joined, packetText(t));
    EXPECT_EQ(parsePacket(joined, "grande.xml").rowCount(), 20000u);
}

// Round-trips through the reader so the table carries row state; the deleted first row is gone and
// the edit to the remaining row is written in place.
TEST(PacketWriter, LeavesDeletedRowsOutAndWritesEditsMerged) {
    Table t = parsePacket(packetText(agencias()), "agencia.xml");
    t.remove(t.row(0));
    t.set(t.row(0), 2, "Nova");
    const std::string text = packetText(t);
    // No RowState attribute means deletions and edits are not written as change records, only as
    // the final rows.
    EXPECT_EQ(text.find("RowState"), std::string::npos);
    EXPECT_EQ(text.find("001"), std::string::npos);
    EXPECT_NE(text.find("<ROW BCO_Codigo=\"104\" AGN_Nome=\"Nova\"/>"), std::string::npos);
}

// The file already holds other content; after savePacket it must hold exactly the packet text,
// with nothing of the older file left.
TEST(SavePacket, WritesTheFileAndReplacesAnOlderOne) {
    aplicmt::testing::TempDir dir;
    auto path = dir.write("AGENCIA.XML", "velho");
    savePacket(agencias(), path);
    EXPECT_EQ(aplicmt::testing::readFile(path), packetText(agencias()));
}

// A trailing blank is accepted in a field name, but because no XML attribute name can end in a
// blank, such a field can never carry a value in a ROW.
TEST(PacketWriter, FieldNamedWithATrailingBlankIsInFieldsAndNeverInARow) {
    Table t({Field::text("PAINV_TipoDocumento", 1), Field::text("PAINV_NomeArqPDF ", 21)});
    t.append({"1", Value()});
    const std::string text = packetText(t);
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
              "<FIELD attrname=\"PAINV_TipoDocumento\" fieldtype=\"string\" WIDTH=\"1\"/>"
              "<FIELD attrname=\"PAINV_NomeArqPDF \" fieldtype=\"string\" WIDTH=\"21\"/>"
              "</FIELDS><PARAMS/></METADATA><ROWDATA>"
              "<ROW PAINV_TipoDocumento=\"1\"/>"
              "</ROWDATA></DATAPACKET>\n");
    // Reading the text back keeps the blank in the name and reports the missing attribute as null.
    const Table lida = parsePacket(text, "RPPS_POLITICA_ANUAL_INVEST.XML");
    ASSERT_EQ(lida.fieldCount(), 2);
    EXPECT_EQ(lida.fields()[1].name, "PAINV_NomeArqPDF ");
    ASSERT_EQ(lida.rowCount(), 1u);
    EXPECT_TRUE(lida.isNull(lida.row(0), 1));

    // A value for it would make an attribute no XML reader accepts: refused.
    t.set(t.row(0), 1, Value(""));
    // Once the field holds a value, even an empty string, writing would have to emit an invalid
    // attribute, so packetText throws instead.
    EXPECT_THROW(packetText(t), std::invalid_argument);
    // Blanks elsewhere in a name are still refused.
    EXPECT_THROW(Table({Field::text(" PAINV", 3)}), std::invalid_argument);
    EXPECT_THROW(Table({Field::text("PAINV Nome", 3)}), std::invalid_argument);
}
