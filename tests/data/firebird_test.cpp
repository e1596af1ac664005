#include "data/firebird.h"

#include <gtest/gtest.h>

#include "tests/support/test_database.h"

using namespace aplicmt;
using aplicmt::testing::TestDatabase;

namespace {

const char* kScript = R"(
SET SQL DIALECT 3;
/* a table of everything the exporters read */
CREATE TABLE T (
  ID INTEGER NOT NULL PRIMARY KEY,
  NOME VARCHAR(40),          -- accents travel through WIN1252
  CODIGO CHAR(5),
  VALOR NUMERIC(18,2),
  DATA DATE,
  MOMENTO TIMESTAMP,
  TAXA DOUBLE PRECISION,
  OBS BLOB SUB_TYPE TEXT
);
SET TERM ^ ;
CREATE PROCEDURE DOBRO (X INTEGER) RETURNS (Y INTEGER) AS
BEGIN
  Y = X * 2; /* a ; inside the body */
  SUSPEND;
END^
SET TERM ; ^
INSERT INTO T (ID, NOME) VALUES (99, 'it''s; quoted');
COMMIT;
)";

}  // namespace

TEST(Firebird, TypedValuesRoundTripThroughBoundParameters) {
    TestDatabase db(TestDatabase::Schema::Empty);
    db.script(kScript);
    db.conn().execute(
        "INSERT INTO T (ID, NOME, CODIGO, VALOR, DATA, MOMENTO, TAXA, OBS) VALUES (?,?,?,?,?,?,?,?)",
        {1, "São João d'Oeste — ação", "AB", Decimal{-123456789, 2}, Date{2014, 2, 28},
         Timestamp{{2014, 5, 31}, {23, 59, 58, 0}}, 0.5, std::string(40000, 'x')});
    db.conn().execute("INSERT INTO T (ID) VALUES (?)", {2});

    auto rows = db.conn().query("SELECT * FROM T WHERE ID IN (?, ?) ORDER BY ID", {1, 2});
    ASSERT_EQ(rows.size(), 2u);
    const auto& r = rows[0];
    EXPECT_EQ(r["NOME"].asString(), "São João d'Oeste — ação");
    EXPECT_EQ(r["codigo"].asString(), "AB   ") << "CHAR keeps its padding";
    EXPECT_EQ(r["VALOR"].asString(), "-1234567,89");
    EXPECT_EQ(r["VALOR"].asDecimal(), (Decimal{-123456789, 2}));
    EXPECT_EQ(r["DATA"].asString(), "28/02/2014");
    EXPECT_EQ(r["MOMENTO"].asString(), "31/05/2014 23:59:58");
    EXPECT_EQ(r["TAXA"].asString(), "0,5");
    EXPECT_EQ(r["OBS"].asString().size(), 40000u);
    for (const char* col : {"NOME", "CODIGO", "VALOR", "DATA", "MOMENTO", "TAXA", "OBS"}) {
        EXPECT_TRUE(rows[1][col].isNull()) << col;
        EXPECT_EQ(rows[1][col].asString(), "") << col;
    }
}

TEST(Firebird, TextOutsideTheDatabaseCharsetIsRefusedNotMangled) {
    TestDatabase db(TestDatabase::Schema::Empty);
    db.script(kScript);
    // The database keeps WIN1252; a character it cannot hold must fail loudly.
    EXPECT_THROW(db.conn().execute("INSERT INTO T (ID, NOME) VALUES (?, ?)", {3, "日本"}),
                 fb::FbError);
}

TEST(Firebird, QuotesInValuesNeverChangeTheStatement) {
    TestDatabase db(TestDatabase::Schema::Empty);
    db.script(kScript);
    const std::string evil = "x'); DELETE FROM T; --";
    db.conn().execute("INSERT INTO T (ID, NOME) VALUES (?, ?)", {5, evil});
    auto tr = db.conn().begin();
    auto st = tr.prepare("SELECT COUNT(*) FROM T WHERE NOME = ?");
    auto c = st.open({evil});
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.row()[0].asInt(), 1);
    EXPECT_EQ(tr.execute("UPDATE T SET NOME = ? WHERE NOME = ?", {evil + "'", evil}), 1u);
    tr.commit();
    EXPECT_EQ(db.conn().query("SELECT COUNT(*) FROM T")[0][0].asInt(), 2);
    EXPECT_EQ(db.conn().query("SELECT NOME FROM T WHERE ID = 99")[0][0].asString(), "it's; quoted");
}

TEST(Firebird, ScriptRunnerHandlesTerminatorsCommentsAndProcedures) {
    TestDatabase db(TestDatabase::Schema::Empty);
    db.script(kScript);
    auto rows = db.conn().query("SELECT Y FROM DOBRO(?)", {21});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["Y"].asInt(), 42);

    const auto parts = fb::splitScript("SET TERM ^ ;\nA 'x^y' ^\nSET TERM ; ^\nB; -- c;\n/* d; */ E;");
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0], "A 'x^y'");
    EXPECT_EQ(parts[1], "B");
    EXPECT_EQ(parts[2], "E");
}

TEST(Firebird, RollbackDiscardsAndErrorsCarryTheServerText) {
    TestDatabase db(TestDatabase::Schema::Empty);
    db.script(kScript);
    {
        auto tr = db.conn().begin();
        tr.execute("INSERT INTO T (ID) VALUES (?)", {7});
    }  // dropped without commit
    EXPECT_TRUE(db.conn().query("SELECT ID FROM T WHERE ID = 7").empty());

    try {
        db.conn().execute("INSERT INTO T (ID) VALUES (?)", {99});
        FAIL() << "duplicate key accepted";
    } catch (const fb::FbError& e) {
        EXPECT_NE(std::string(e.what()).find("PRIMARY or UNIQUE KEY"), std::string::npos) << e.what();
    }
    EXPECT_THROW(db.conn().query("SELECT NADA FROM T"), fb::FbError);
    EXPECT_THROW(db.conn().execute("INSERT INTO T (ID) VALUES (?)", {}), fb::FbError);
}

TEST(Firebird, MissingDatabaseAndLibraryFailCleanly) {
    fb::ConnectParams p;
    p.database = "/nonexistent/NORVA2014.FDB";
    EXPECT_THROW(fb::Connection::open(p), fb::FbError);
    p.clientLibrary = "libnao-existe.so";
    try {
        fb::Connection::open(p);
        FAIL();
    } catch (const fb::FbError& e) {
        EXPECT_NE(std::string(e.what()).find("libnao-existe.so"), std::string::npos);
    }
}

TEST(Firebird, SeveralAggregatesInOneRow) {
    TestDatabase db(TestDatabase::Schema::Empty);
    db.script(kScript);
    db.conn().execute("INSERT INTO T (ID, VALOR) VALUES (?, ?)", {1, Decimal{1050, 2}});
    db.conn().execute("INSERT INTO T (ID, VALOR) VALUES (?, ?)", {2, Decimal{-25, 2}});
    const auto rows = db.conn().query(
        "SELECT COUNT(*), SUM(VALOR), MAX(ID), CAST(SUM(VALOR) AS NUMERIC(18,2)) AS S2 FROM T");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].asString(), "3");
    EXPECT_EQ(rows[0][1].asString(), "10,25");
    EXPECT_EQ(rows[0][2].asString(), "99");
    EXPECT_EQ(rows[0]["S2"].asString(), "10,25");
}
