/*
 * Tests that parsePacket, from memory, and readPacket, from disk, turn a data-packet XML text into
 * a Table. Field definitions come from METADATA and rows from ROWDATA, and a change log is rebuilt
 * from the RowState attributes. Foreign packets with reordered attributes, single quotes, line
 * breaks and extra content are accepted. Bad input throws PacketError, which names the file, the
 * line and column where known, and a reason in Portuguese. Written back through packetText, a
 * field of unknown type keeps the type it declared.
 */
#include "data/packet/reader.h"

#include <gtest/gtest.h>

#include "data/packet/writer.h"
#include "tests/support/temp_dir.h"

using namespace aplicmt;
using namespace aplicmt::packet;

// Written by hand as other programs write packets: attributes in another order, line breaks
// and indentation, single quotes, extra attributes and elements, a change log with RowState.
static const char* kForeign = R"(<?xml version='1.0' standalone='yes'?>
<DATAPACKET Version="2.0">
  <METADATA>
    <FIELDS>
      <FIELD WIDTH="3" fieldtype="string" attrname="BCO_Codigo" required="true"/>
      <FIELD fieldtype="string"   attrname="BCO_Nome" WIDTH="40" extra="x">
        <PARAM Name="ORIGIN" Value="BANCO.NOME"/>
      </FIELD>
      <FIELD attrname="BCO_Ordem" fieldtype="i4"/>
      <FIELD attrname="BCO_Ativo" fieldtype="boolean"/>
    </FIELDS>
    <PARAMS CHANGE_LOG="3 2 8 4 0 4 5 0 2" LCID="1046"/>
  </METADATA>
  <ROWDATA>
    <ROW BCO_Nome="Banco do Brasil" BCO_Codigo="001" BCO_Ordem="1"/>
    <ROW RowState="1" BCO_Codigo="104" BCO_Nome="Caixa" BCO_Ordem="2"/>
    <ROW RowState="8" BCO_Codigo="104" BCO_Nome="Caixa Econômica Federal" BCO_Ordem="2"/>
    <ROW BCO_Codigo="237" RowState="4" BCO_Nome="Bradesco" BCO_Ativo="TRUE" Lixo="?"/>
    <ROW BCO_Ordem="9" BCO_Codigo="999" RowState="2" BCO_Nome="Extinto"/>
    <ROW
        BCO_Codigo = "341"
        BCO_Nome = 'Itaú'/>
  </ROWDATA>
</DATAPACKET>
)";

TEST(PacketReader, ReadsAHandWrittenPacketInAnyAttributeOrderWithRowStates) {
    Table t = parsePacket(kForeign, "BANCO.XML");

    // Required and WIDTH are read whatever their place among the attributes, and the extra
    // attribute and PARAM child of BCO_Nome do not alter the field.
    ASSERT_EQ(t.fieldCount(), 4);
    EXPECT_EQ(t.fields()[0], Field::text("BCO_Codigo", 3, true));
    EXPECT_EQ(t.fields()[1], Field::text("BCO_Nome", 40));
    EXPECT_EQ(t.fields()[2], Field::integer("BCO_Ordem"));
    // "boolean" is not one of the known classes, so the field becomes FieldClass::Other and
    // className reports the type as written.
    EXPECT_EQ(t.fields()[3].fieldClass, FieldClass::Other);
    EXPECT_EQ(className(t.fields()[3]), "boolean");

    // The original of the edited row and the deleted row are not rows of the table.
    ASSERT_EQ(t.rowCount(), 4u);
    // row(i) is a by-name view of the i-th live row, so index 1 is the edited Caixa row holding
    // its new name, not its original.
    auto row = [&](size_t i) { return t.view(t.row(i)); };
    EXPECT_EQ(row(0).text("BCO_Nome"), "Banco do Brasil");
    EXPECT_EQ(row(0).value("BCO_Ordem"), Value(int64_t{1}));
    EXPECT_EQ(row(1).text("BCO_Nome"), "Caixa Econômica Federal");
    EXPECT_EQ(row(2).text("BCO_Codigo"), "237");
    // Bradesco's row has no BCO_Ordem attribute, so that field is null, not an empty text.
    EXPECT_TRUE(row(2).isNull("BCO_Ordem"));
    EXPECT_EQ(row(2).text("BCO_Ativo"), "TRUE");
    // This row spreads its attributes over lines, with spaces around '=' and a single-quoted
    // value, and still parses.
    EXPECT_EQ(row(3).text("BCO_Nome"), "Itaú");

    // ... but they are in the change log, as they were when the file was saved.
    auto changes = t.changes();
    // The log holds the edit, the insertion and the deletion in that order, and the deleted row's
    // values stay readable through its RowId.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].kind, RowState::Modified);
    EXPECT_EQ(t.originalText(changes[0].row, 1), "Caixa");
    EXPECT_EQ(changes[1].kind, RowState::Inserted);
    EXPECT_EQ(changes[2].kind, RowState::Deleted);
    EXPECT_EQ(t.text(changes[2].row, 0), "999");

    // After the merge no change is pending, and the live row count is still four.
    t.mergeChangeLog();
    EXPECT_FALSE(t.hasChanges());
    EXPECT_EQ(t.rowCount(), 4u);
    // Written back, the foreign field keeps its type.
    EXPECT_NE(packetText(t).find("<FIELD attrname=\"BCO_Ativo\" fieldtype=\"boolean\"/>"),
              std::string::npos);
}

TEST(PacketReader, BadFilesGiveAClearErrorNamingFileLineAndCause) {
    // A valid packet from the writer serves as the base that the truncation cases cut short.
    const std::string good = packetText([] {
        Table t({Field::text("A", 5), Field::integer("N")});
        t.append({"x", 1});
        return t;
    }());
    struct Case {
        const char* name;
        std::string content;
        // The cases with no position are those where there is no offending line to point at: an
        // empty file, and a packet that closes without METADATA.
        long line;  // 0: no position
        const char* reason;
    } cases[] = {
        {"empty", "", 0, "arquivo vazio"},
        {"truncated", good.substr(0, good.size() - 20), 2, "arquivo incompleto"},
        {"cut in a tag", good.substr(0, good.find("<ROW") + 8), 2, "arquivo incompleto"},
        {"dtd entity",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE DATAPACKET [<!ENTITY x \"boom\">]>\n"
         "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS/></METADATA></DATAPACKET>",
         2, "DTD não é permitido"},
        {"external entity",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE d SYSTEM \"file:///etc/passwd\">\n<d>&x;</d>", 2,
         "DTD não é permitido"},
        {"undeclared entity",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"string\"/></FIELDS>"
         "</METADATA><ROWDATA>\n<ROW A=\"&ent;\"/></ROWDATA></DATAPACKET>",
         2, "entidade não definida"},
        {"not a packet", "<?xml version=\"1.0\"?>\n<html><body/></html>", 2,
         "não é um pacote de dados (elemento raiz 'html')"},
        {"not xml", "A;B;C\n1;2;3\n", 1, "XML malformado"},
        {"bad integer",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"N\" fieldtype=\"i4\"/></FIELDS>"
         "</METADATA><ROWDATA>\n\n<ROW N=\"12a\"/></ROWDATA></DATAPACKET>",
         3, "valor '12a' inválido para o campo 'N' (i4)"},
        {"bad date",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"D\" fieldtype=\"date\"/></FIELDS>"
         "</METADATA><ROWDATA><ROW D=\"20140231\"/></ROWDATA></DATAPACKET>",
         1, "valor '20140231' inválido para o campo 'D' (date)"},
        {"rows before metadata", "<DATAPACKET><ROWDATA/></DATAPACKET>", 1,
         "ROWDATA antes de METADATA"},
        {"no metadata", "<DATAPACKET Version=\"2.0\"/>", 0, "pacote de dados sem METADATA"},
        {"field without name",
         "<DATAPACKET><METADATA><FIELDS><FIELD fieldtype=\"i4\"/></FIELDS></METADATA>"
         "</DATAPACKET>",
         1, "FIELD sem attrname"},
        {"field name no row could carry",
         "<DATAPACKET><METADATA><FIELDS>\n<FIELD attrname=\"A B\" fieldtype=\"i4\"/></FIELDS>"
         "</METADATA></DATAPACKET>",
         2, "nome de campo inválido 'A B'"},
        {"repeated field",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/>"
         "<FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS></METADATA></DATAPACKET>",
         1, "campo 'A' repetido"},
        {"repeated field in another case",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"Org_Codigo\" fieldtype=\"i4\"/>"
         "<FIELD attrname=\"ORG_CODIGO\" fieldtype=\"i4\"/></FIELDS></METADATA></DATAPACKET>",
         1, "campo 'ORG_CODIGO' repetido"},
        {"the last of many fields repeating the first", [] {
             // There are 50000 distinct fields and then one that repeats the first only in a
             // different case, so the duplicate check must compare case-insensitively across all
             // earlier fields.
             std::string xml = "<DATAPACKET><METADATA><FIELDS>";
             for (int i = 0; i < 50000; ++i)
                 xml += "<FIELD attrname=\"F" + std::to_string(i) + "\" fieldtype=\"i4\"/>";
             return xml + "<FIELD attrname=\"f0\" fieldtype=\"i4\"/></FIELDS></METADATA></DATAPACKET>";
         }(), 1, "campo 'f0' repetido"},
    };
    aplicmt::testing::TempDir dir;
    for (const auto& c : cases) {
        // Each case overwrites the same ARQ.XML, so the file named in every error is the same
        // path.
        auto path = dir.write("ARQ.XML", c.content);
        try {
            readPacket(path);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const PacketError& e) {
            EXPECT_EQ(e.file(), path.string()) << c.name;
            // The line must match exactly; the reason needs only to contain the expected text,
            // since the message may go on to say more.
            EXPECT_EQ(e.line(), c.line) << c.name << ": " << e.what();
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << c.name << ": " << e.what();
            const std::string what = e.what();
            // The full message starts with the path and, for a positioned error, carries ", linha
            // N, coluna ".
            EXPECT_EQ(what.rfind(path.string(), 0), 0u) << what;
            if (c.line) {
                EXPECT_NE(what.find(", linha " + std::to_string(c.line) + ", coluna "),
                          std::string::npos)
                    << what;
            }
        }
        // The same bytes from memory give the same verdict.
        EXPECT_THROW(parsePacket(c.content, "ARQ.XML"), PacketError) << c.name;
    }
}

TEST(PacketReader, AMissingFileIsAnErrorNamingIt) {
    aplicmt::testing::TempDir dir;
    try {
        // A file that cannot be opened is a PacketError too, not an I/O exception of another type,
        // and it names the file.
        readPacket(dir / "NAOEXISTE.XML");
        FAIL();
    } catch (const PacketError& e) {
        EXPECT_NE(std::string(e.what()).find("NAOEXISTE.XML"), std::string::npos);
        EXPECT_NE(e.reason().find("não foi possível abrir"), std::string::npos);
    }
}

TEST(PacketReader, AcceptsOtherDeclaredEncodingsAndEmptyPackets) {
    // Latin-1 bytes of "Pôrto" under a declaration that says so.
    Table t = parsePacket(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><DATAPACKET Version=\"2.0\"><METADATA>"
        "<FIELDS><FIELD attrname=\"C\" fieldtype=\"string\" WIDTH=\"9\"/></FIELDS><PARAMS/>"
        "</METADATA><ROWDATA><ROW C=\"P\xF4rto\"/></ROWDATA></DATAPACKET>",
        "latin1.xml");
    // The declared encoding is honoured: the stored text comes back as UTF-8 "Pôrto".
    EXPECT_EQ(t.text(t.row(0), 0), "Pôrto");

    // A packet with METADATA but no ROWDATA is valid and gives the fields with zero rows.
    Table e = parsePacket(
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"C\" "
        "fieldtype=\"string\" WIDTH=\"9\"/></FIELDS></METADATA></DATAPACKET>",
        "vazio.xml");
    EXPECT_EQ(e.fieldCount(), 1);
    EXPECT_TRUE(e.empty());
}
