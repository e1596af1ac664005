/*
 * Checks the Firebird data layer against a real database: typed values bound as parameters and
 * read back as text, the script splitter, transaction and handle lifetimes, and error text. It
 * also covers fault injection, time limits, stop requests and reconnection. Most tests build a
 * fresh empty database through TestDatabase, run kScript on it and work through db.conn(). That
 * way each test starts from one known row (ID 99) and a procedure. Some tests open a second
 * Connection from db.params() to hold or wait on row locks.
 */
#include "data/firebird.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "data/base_dados.h"
#include "data/stop_signals.h"
#include "tests/support/test_database.h"

using namespace aplicmt;
using aplicmt::testing::TestDatabase;

namespace {

// Shared schema script. It exercises the splitter on purpose: a block comment, a `--` comment, a
// SET TERM switch around a procedure body that holds its own `;`, and a quoted value holding both
// `''` and `;`. The committed row 99 is the baseline every test counts against.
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

// Binds one value of each column type and reads them back through the row accessors, plus a second
// row that leaves every column but ID null.
TEST(Firebird, TypedValuesRoundTripThroughBoundParameters) {
    TestDatabase db(TestDatabase::Schema::Empty);
    db.script(kScript);
    // Decimal{-123456789, 2} is the unscaled value with its scale, so it stands for -1234567.89.
    // The 40000-character string goes into the text BLOB.
    db.conn().execute(
        "INSERT INTO T (ID, NOME, CODIGO, VALOR, DATA, MOMENTO, TAXA, OBS) VALUES (?,?,?,?,?,?,?,?)",
        {1, "São João d'Oeste — ação", "AB", Decimal{-123456789, 2}, Date{2014, 2, 28},
         Timestamp{{2014, 5, 31}, {23, 59, 58, 0}}, 0.5, std::string(40000, 'x')});
    db.conn().execute("INSERT INTO T (ID) VALUES (?)", {2});

    auto rows = db.conn().query("SELECT * FROM T WHERE ID IN (?, ?) ORDER BY ID", {1, 2});
    ASSERT_EQ(rows.size(), 2u);
    const auto& r = rows[0];
    EXPECT_EQ(r["NOME"].asString(), "São João d'Oeste — ação");
    // Column lookup ignores case: "codigo" finds CODIGO.
    EXPECT_EQ(r["codigo"].asString(), "AB") << "CHAR padding is not part of the value";
    // asString writes decimals with a comma and no thousands grouping: -1234567.89 becomes
    // "-1234567,89". Dates come out day first.
    EXPECT_EQ(r["VALOR"].asString(), "-1234567,89");
    EXPECT_EQ(r["VALOR"].asDecimal(), (Decimal{-123456789, 2}));
    EXPECT_EQ(r["DATA"].asString(), "28/02/2014");
    EXPECT_EQ(r["MOMENTO"].asString(), "31/05/2014 23:59:58");
    EXPECT_EQ(r["TAXA"].asString(), "0,5");
    EXPECT_EQ(r["OBS"].asString().size(), 40000u);
    // A null column reports isNull and reads as an empty string, whatever its type.
    for (const char* col : {"NOME", "CODIGO", "VALOR", "DATA", "MOMENTO", "TAXA", "OBS"}) {
        EXPECT_TRUE(rows[1][col].isNull()) << col;
        EXPECT_EQ(rows[1][col].asString(), "") << col;
    }
}

// Trailing padding is dropped only from values whose column type is CHAR. VARCHAR blanks, leading
// blanks and inner blanks stay.
TEST(Firebird, CharPaddingIsDroppedAndBlanksOfAVarcharKept) {
    TestDatabase db(TestDatabase::Schema::Empty);
    db.script(kScript);
    db.conn().execute("INSERT INTO T (ID, NOME, CODIGO) VALUES (?, ?, ?)", {1, " a b  ", "8 1"});
    const fb::Row r = db.conn().query(
        "SELECT NOME, CODIGO, CODIGO || '|' AS JUNTO, CAST(NOME AS CHAR(10)) AS FIXO, "
        "CAST('' AS CHAR(3)) AS VAZIO, CAST('ç' AS CHAR(4) CHARACTER SET UTF8) AS UTF, "
        "RDB$DB_KEY AS CHAVE FROM T WHERE ID = 1").at(0);
    EXPECT_EQ(r["NOME"].asString(), " a b  ");
    EXPECT_EQ(r["CODIGO"].asString(), "8 1");
    // The concatenation runs in the server on the padded CHAR(5), so "8 1" plus two pad blanks
    // reaches the client inside a VARCHAR result and is kept.
    EXPECT_EQ(r["JUNTO"].asString(), "8 1  |") << "padding inside an expression is the database's";
    // Casting " a b  " to CHAR(10) makes it a CHAR value, so all its trailing blanks go on the way
    // out, including the two it already had.
    EXPECT_EQ(r["FIXO"].asString(), " a b");
    EXPECT_EQ(r["VAZIO"].asString(), "");
    EXPECT_EQ(r["UTF"].asString(), "ç");
    // RDB$DB_KEY is binary; trimming would change its 8-byte length, so octet data is never
    // stripped.
    EXPECT_EQ(r["CHAVE"].asString().size(), 8u) << "bytes keep every byte";
    // The value read back finds its row, as the database compares CHAR without padding.
    EXPECT_EQ(db.conn().query("SELECT ID FROM T WHERE CODIGO = ?", {r["CODIGO"]}).size(), 1u);
}

// Non-WIN1252 text must raise FbError rather than be stored with replacement characters.
TEST(Firebird, TextOutsideTheDatabaseCharsetIsRefusedNotMangled) {
    TestDatabase db(TestDatabase::Schema::Empty);
    db.script(kScript);
    // The database keeps WIN1252; a character it cannot hold must fail loudly.
    EXPECT_THROW(db.conn().execute("INSERT INTO T (ID, NOME) VALUES (?, ?)", {3, "日本"}),
                 fb::FbError);
}

// The value contains a quote, a terminator and a comment marker. Since it is only ever bound, it
// is stored and matched literally.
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
    // Exactly one row matches, the one inserted with ID 5. The statement returns the affected-row
    // count.
    EXPECT_EQ(tr.execute("UPDATE T SET NOME = ? WHERE NOME = ?", {evil + "'", evil}), 1u);
    tr.commit();
    // Two rows: the script's row 99 and row 5. The DELETE inside the value never ran.
    EXPECT_EQ(db.conn().query("SELECT COUNT(*) FROM T")[0][0].asInt(), 2);
    // The script's doubled quote reached the table as one quote, and its inner `;` did not split
    // the INSERT.
    EXPECT_EQ(db.conn().query("SELECT NOME FROM T WHERE ID = 99")[0][0].asString(), "it's; quoted");
}

TEST(Firebird, ScriptRunnerHandlesTerminatorsCommentsAndProcedures) {
    TestDatabase db(TestDatabase::Schema::Empty);
    db.script(kScript);
    // The procedure survived the SET TERM handling: DOBRO(21) returns Y = 42.
    auto rows = db.conn().query("SELECT Y FROM DOBRO(?)", {21});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["Y"].asInt(), 42);

    const auto parts = fb::splitScript("SET TERM ^ ;\nA 'x^y' ^\nSET TERM ; ^\nB; -- c;\n/* d; */ E;");
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0], "A 'x^y'");
    EXPECT_EQ(parts[1], "B");
    EXPECT_EQ(parts[2], "E");
}

// A Transaction destroyed without commit rolls back. Server errors surface as FbError carrying the
// server's message.
TEST(Firebird, RollbackDiscardsAndErrorsCarryTheServerText) {
    TestDatabase db(TestDatabase::Schema::Empty);
    db.script(kScript);
    {
        auto tr = db.conn().begin();
        tr.execute("INSERT INTO T (ID) VALUES (?)", {7});
    }  // dropped without commit
    EXPECT_TRUE(db.conn().query("SELECT ID FROM T WHERE ID = 7").empty());

    try {
        // ID 99 already exists from the script, so the insert breaks the primary key.
        db.conn().execute("INSERT INTO T (ID) VALUES (?)", {99});
        FAIL() << "duplicate key accepted";
    } catch (const fb::FbError& e) {
        EXPECT_NE(std::string(e.what()).find("PRIMARY or UNIQUE KEY"), std::string::npos) << e.what();
    }
    EXPECT_THROW(db.conn().query("SELECT NADA FROM T"), fb::FbError);
    // The statement has one marker but no value is bound; the count mismatch is an FbError.
    EXPECT_THROW(db.conn().execute("INSERT INTO T (ID) VALUES (?)", {}), fb::FbError);
}

// Opening a missing file fails with FbError. So does loading a missing client library, and the
// library name is then part of the message.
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

// The rows are 99 (VALOR null), 1 (10.50) and 2 (-0.25). So COUNT is 3, SUM skips the null and
// gives 10.25, and MAX(ID) is 99. Unnamed aggregates are read by position.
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

// Cursors, statements and transactions check whether their transaction is still alive and throw
// instead of touching a finished server handle.
TEST(Firebird, HandlesUsedAfterTheirTransactionEndFailCleanly) {
    TestDatabase db(TestDatabase::Schema::Empty);
    db.script(kScript);
    fb::Connection& conn = db.conn();

    fb::Transaction t = conn.begin();
    fb::Statement s = t.prepare("SELECT ID FROM T");
    fb::Cursor c = s.open();
    ASSERT_TRUE(c.next());
    // Committing ends the transaction that the cursor and statement belong to. Every later use of
    // either one, or of t, must throw.
    t.commit();
    EXPECT_THROW(c.next(), fb::FbError);
    EXPECT_THROW(s.open(), fb::FbError);
    EXPECT_THROW(s.execute(), fb::FbError);
    EXPECT_THROW(t.commit(), fb::FbError);
    EXPECT_THROW(t.prepare("SELECT 1 FROM RDB$DATABASE"), fb::FbError);

    fb::Transaction a = conn.begin();
    // Moving leaves `a` inactive; only `b` owns the server transaction.
    fb::Transaction b = std::move(a);
    EXPECT_THROW(a.commit(), fb::FbError);  // NOLINT(bugprone-use-after-move): the point
    EXPECT_THROW(a.execute("DELETE FROM T"), fb::FbError);
    EXPECT_FALSE(a.active());
    b.commit();

    // A statement whose transaction object is gone: rolled back, the statement refused.
    std::optional<fb::Statement> solta;
    {
        fb::Transaction curta = conn.begin();
        curta.execute("DELETE FROM T");
        solta.emplace(curta.prepare("DELETE FROM T"));
    }
    EXPECT_THROW(solta->execute(), fb::FbError);
    // curta went out of scope uncommitted, so its DELETE was rolled back and row 99 is still
    // there.
    EXPECT_EQ(conn.query("SELECT COUNT(*) FROM T").at(0)[0].asInt(), 1);
}

// BaseDados hands out one Connection object. When that object is found closed it reopens in place,
// so references taken earlier stay valid.
TEST(Firebird, AReconnectKeepsTheConnectionObjectAndItsHolders) {
    TestDatabase db(TestDatabase::Schema::Empty);
    db.script(kScript);
    BaseDados dm(db.params(), {});
    fb::Connection& antes = dm.Conexao();
    fb::Transaction aberta = antes.begin();
    // close() stands in for a dropped link; the following Conexao() call does the reopening.
    antes.close();  // as a lost connection: the next use reconnects
    EXPECT_FALSE(antes.connected());
    fb::Connection& depois = dm.Conexao();
    EXPECT_EQ(&antes, &depois);
    EXPECT_TRUE(antes.connected());
    EXPECT_EQ(antes.query("SELECT COUNT(*) FROM T").at(0)[0].asInt(), 1);
    // The transaction of the old attachment still ends in order.
    EXPECT_EQ(aberta.query("SELECT COUNT(*) FROM T").at(0)[0].asInt(), 1);
    // The transaction begun on the first attachment can still query and commit after the
    // reconnect.
    aberta.commit();

    // Several threads asking for the connection while it is lost and reopened.
    std::vector<std::thread> threads;
    // Four threads run 20 queries each while the main thread closes the connection five times.
    // Queries may fail in between, but the process must not crash, and the connection must end up
    // open.
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int j = 0; j < 20; ++j) try {
                    dm.Conexao().query("SELECT ID FROM T");
                } catch (const fb::FbError&) {
                    // between a close and the reopen the query may fail; it must not crash
                }
        });
    for (int j = 0; j < 5; ++j) dm.Conexao().close();
    for (auto& t : threads) t.join();
    EXPECT_TRUE(dm.Conexao().connected());
    EXPECT_EQ(dm.Conexao().query("SELECT COUNT(*) FROM T").at(0)[0].asInt(), 1);
}

// injectFailure(kind, n) makes the n-th call of that kind fail; n = 0 disarms it. faultCalls
// counts the calls of a kind since arming. Reset disarms all three kinds even when an assertion
// returns early, so later tests run clean.
TEST(Firebird, InjectedFailuresHitTheNthCallOfTheirKind) {
    TestDatabase db(TestDatabase::Schema::Empty);
    db.script(kScript);
    fb::Connection& conn = db.conn();
    struct Reset {
        ~Reset() {
            for (auto k : {fb::FaultPoint::Statement, fb::FaultPoint::Fetch, fb::FaultPoint::Commit})
                fb::injectFailure(k, 0);
        }
    } reset;

    // Armed at 2: the first insert succeeds, the second throws, and the third succeeds again. That
    // makes three counted Statement calls.
    fb::injectFailure(fb::FaultPoint::Statement, 2);
    fb::Transaction t = conn.begin();
    t.execute("INSERT INTO T (ID) VALUES (1)");
    EXPECT_THROW(t.execute("INSERT INTO T (ID) VALUES (2)"), fb::FbError);
    t.execute("INSERT INTO T (ID) VALUES (3)");
    EXPECT_EQ(fb::faultCalls(fb::FaultPoint::Statement), 3);
    fb::injectFailure(fb::FaultPoint::Commit, 1);
    EXPECT_THROW(t.commit(), fb::FbError);
    // A commit that fails leaves the transaction active, so it can still be rolled back.
    EXPECT_TRUE(t.active());
    t.rollback();
    // The table holds only row 99 after the rollback. The first fetch returns it, and the second
    // fetch, which would report the end, is the one that fails.
    fb::injectFailure(fb::FaultPoint::Fetch, 2);
    fb::Transaction r = conn.begin();
    fb::Cursor c = r.open("SELECT ID FROM T");
    EXPECT_TRUE(c.next());  // the one row
    EXPECT_THROW(c.next(), fb::FbError);
    fb::injectFailure(fb::FaultPoint::Fetch, 0);
    // Count 1: rows 1 and 3 were rolled back.
    EXPECT_EQ(conn.query("SELECT COUNT(*) FROM T").at(0)[0].asInt(), 1);
}

// The second connection waits on a row lock held by `segura`. With a one-second statement limit it
// must give up with a message naming the limit and the database file.
TEST(Firebird, AStatementWaitingOnALockGivesUpAtItsTimeLimit) {
    TestDatabase db(TestDatabase::Schema::Empty);
    db.script(kScript);
    fb::Transaction segura = db.conn().begin();
    segura.execute("UPDATE T SET NOME = 'travado' WHERE ID = 99");

    fb::ConnectParams p = db.params();
    p.statementTimeoutSeconds = 1;
    auto outra = fb::Connection::open(p);
    try {
        outra->execute("UPDATE T SET NOME = 'outro' WHERE ID = 99");
        FAIL() << "the update waited past its limit and went through";
    } catch (const fb::FbError& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find("Tempo limite de 1 s esgotado"), std::string::npos) << msg;
        EXPECT_NE(msg.find(db.file().string()), std::string::npos) << msg;
    }
    // Releasing the lock lets the same connection's identical update through, so a timeout does
    // not break the connection.
    segura.rollback();
    // The connection is still good for the next statement.
    EXPECT_EQ(outra->execute("UPDATE T SET NOME = 'outro' WHERE ID = 99"), 1u);
}

// Nothing ever calls accept on this socket, but the kernel completes handshakes into the listen
// backlog. The client connects, then hears nothing.
TEST(Firebird, AConnectionToAServerThatDoesNotAnswerGivesUpAtItsLimit) {
    // A port that takes the connection and never says a word, as a stopped server does.
    const int escuta = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(escuta, 0);
    // Value-initialised, so sin_port is 0 and bind takes any free loopback port. getsockname then
    // reads the chosen port back.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(escuta, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(escuta, 4), 0);
    ASSERT_EQ(::getsockname(escuta, reinterpret_cast<sockaddr*>(&a), &len), 0);
    const std::string servidor = "127.0.0.1/" + std::to_string(ntohs(a.sin_port));

    fb::ConnectParams p;
    p.database = servidor + ":/dados/NORVA2014.FDB";
    p.user = "SYSDBA";
    p.password = "segredo-de-teste";
    p.connectTimeoutSeconds = 2;
    try {
        fb::Connection::open(p);
        FAIL() << "connected to a server that never answered";
    } catch (const fb::FbError& e) {
        const std::string msg = e.what();
        // The message names the two-second limit, the server and the database path, and leaves out
        // the password.
        EXPECT_NE(msg.find("Tempo limite de 2 s esgotado ao conectar"), std::string::npos) << msg;
        EXPECT_NE(msg.find(servidor), std::string::npos) << msg;
        EXPECT_NE(msg.find("/dados/NORVA2014.FDB"), std::string::npos) << msg;
        EXPECT_EQ(msg.find("segredo-de-teste"), std::string::npos) << msg;
    }
    // The abandoned attempt ends when the port goes away.
    ::close(escuta);
}

// With no statement limit, the lock wait would last forever. requestStop from another thread, 300
// ms in, must cut it with an error naming the stop and the database.
TEST(Firebird, AStopOfTheProcessCutsAStatementThatHasNoTimeLimit) {
    TestDatabase db(TestDatabase::Schema::Empty);
    db.script(kScript);
    fb::Transaction segura = db.conn().begin();
    segura.execute("UPDATE T SET NOME = 'travado' WHERE ID = 99");

    fb::ConnectParams p = db.params();
    p.statementTimeoutSeconds = 0;  // it would wait for ever
    auto outra = fb::Connection::open(p);
    std::thread para([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        fb::requestStop();
    });
    std::string msg;
    try {
        outra->execute("UPDATE T SET NOME = 'outro' WHERE ID = 99");
    } catch (const fb::FbError& e) {
        msg = e.what();
    }
    para.join();
    // Cleared after the join so the stop request does not reach the statements that follow.
    fb::clearStop();
    EXPECT_NE(msg.find("interrompida: a geração foi parada"), std::string::npos) << msg;
    EXPECT_NE(msg.find(db.file().string()), std::string::npos) << msg;
    segura.rollback();
    EXPECT_EQ(outra->execute("UPDATE T SET NOME = 'outro' WHERE ID = 99"), 1u);
}

TEST(Firebird, ADatabaseUnderAnAccentedFolderOpens) {
    aplicmt::testing::TempDir dir;
    const std::filesystem::path pasta = dir.path() / "Pref São José" / "Exercício 2014";
    std::filesystem::create_directories(pasta);
    fb::ConnectParams p;
    p.database = (pasta / "NORVA2014.FDB").string();
    {
        // create() makes the file under the accented path. The scope closes that connection before
        // open() attaches again by the same path.
        auto criada = fb::Connection::create(p);
        criada->executeScript(kScript);
    }
    EXPECT_TRUE(std::filesystem::exists(pasta / "NORVA2014.FDB"));
    auto conn = fb::Connection::open(p);
    EXPECT_EQ(conn->query("SELECT NOME FROM T WHERE ID = 99").at(0)[0].asString(), "it's; quoted");
}

TEST(Firebird, ACursorKeepsItsStatementAlive) {
    TestDatabase db(TestDatabase::Schema::Empty);
    db.script(kScript);
    db.conn().execute("INSERT INTO T (ID) VALUES (?)", {1});
    // The cursor must keep its prepared statement alive even when the Statement object is gone
    // before the first fetch.
    fb::Transaction t = db.conn().begin();
    // The statement is a temporary, gone before the first row is read.
    fb::Cursor c = t.prepare("SELECT ID FROM T ORDER BY ID").open();
    std::vector<int64_t> ids;
    while (c.next()) ids.push_back(c.row()[0].asInt());
    EXPECT_EQ(ids, (std::vector<int64_t>{1, 99}));
    std::optional<fb::Cursor> outro;
    {
        fb::Statement s = t.prepare("SELECT NOME FROM T WHERE ID = ?");
        // The Statement is destroyed at the end of this block while the cursor lives on in
        // `outro`.
        outro.emplace(s.open({99}));
    }
    ASSERT_TRUE(outro->next());
    EXPECT_EQ(outro->row()[0].asString(), "it's; quoted");
}

// The limit covers waiting, not work: this block keeps the server busy for about 2.5 s against a
// one-second limit and must finish.
TEST(Firebird, ALongStatementIsNeverCutByTheLimit) {
    TestDatabase db(TestDatabase::Schema::Empty);
    fb::ConnectParams p = db.params();
    p.statementTimeoutSeconds = 1;
    auto conn = fb::Connection::open(p);
    // Busy for two and a half seconds, waiting on nothing: work, not a silent server.
    const auto rows = conn->query(
        "EXECUTE BLOCK RETURNS (N INTEGER) AS DECLARE INICIO TIMESTAMP; BEGIN "
        "INICIO = CAST('NOW' AS TIMESTAMP); N = 0; "
        "WHILE (DATEDIFF(MILLISECOND FROM INICIO TO CAST('NOW' AS TIMESTAMP)) < 2500) DO "
        "N = N + 1; SUSPEND; END");
    // SUSPEND comes after the loop, so one row carries the iteration count.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_GT(rows[0][0].asInt(), 0);
}

// Conexao() does not ping on every call: pingCount stays the same over five queries. A closed
// connection is reopened by the next Conexao() call instead.
TEST(Firebird, TheConnectionIsNotPingedOnEveryUseOnlyReopenedWhenLost) {
    TestDatabase db(TestDatabase::Schema::Empty);
    db.script(kScript);
    BaseDados dm(db.params(), {});
    const int antes = fb::pingCount();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(dm.Conexao().query("SELECT ID FROM T").size(), 1u);
    EXPECT_EQ(fb::pingCount(), antes);
    EXPECT_FALSE(dm.Conexao().lost());
    dm.Conexao().close();
    // The Conexao() call itself sees the closed state and reconnects before lost() is read.
    EXPECT_TRUE(dm.Conexao().lost() == false) << "reopened by the use that found it closed";
    EXPECT_EQ(dm.Conexao().query("SELECT ID FROM T").size(), 1u);
}
