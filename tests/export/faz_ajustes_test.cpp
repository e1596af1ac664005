/*
 * Tests of FazAjustes, which repairs values in several tables of a database, and of
 * ajustaCodigosReceitaLongos, which shortens RECTAB revenue codes longer than 13 characters and
 * moves RECORC and RECDIS rows along with them. Each test builds a Fixture: a database holding
 * only the tables in kTabelas, with the code columns optionally declared with another type. The
 * tests check the tables' contents after one run and after a repeated run. The last test fails
 * each statement and each commit of the code repair in turn and checks that the tables end either
 * as after a clean run or unchanged.
 */
#include "export/engine/faz_ajustes.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "data/base_dados.h"
#include "tests/support/test_database.h"

using namespace aplicmt;
using aplicmt::testing::TestDatabase;

namespace {

// Every VARCHAR(20) here is swapped by Fixture for the type under test, in CONPLA_TCE as well as
// in the revenue tables. PT_MOVBEM is left out on purpose.
const char* kTabelas = R"(
CREATE TABLE CONPLA_TCE (BALCO VARCHAR(20), N8 VARCHAR(20));
CREATE TABLE TCEMT_LEI (ID INTEGER, NATUREZA VARCHAR(40), LEI_ALTERA CHAR(1), LEI_NUMEROALT VARCHAR(10));
CREATE TABLE CONTRATOS (ID INTEGER, TIPOCO VARCHAR(2));
CREATE TABLE RECTAB (CODRE VARCHAR(20) NOT NULL PRIMARY KEY, NOMRE VARCHAR(100), NIVEL INTEGER,
  CODRENUMERO VARCHAR(20), CODRE_ORIGEM VARCHAR(20), VALIDO CHAR(1), TIPO CHAR(1), IMPORTADO CHAR(1));
CREATE TABLE RECORC (ID INTEGER, CODRE VARCHAR(20));
CREATE TABLE RECDIS (ID INTEGER, CODRE VARCHAR(20));
)";

struct Fixture {
    TestDatabase db{TestDatabase::Schema::Empty};
    // Declared after db, so it is built from the database's parameters.
    BaseDados dm{db.params(), db.params()};
    // `codigo`: the type of the revenue-code columns, as another installation may have it.
    explicit Fixture(const std::string& codigo = "VARCHAR(20)") {
        db.script(std::regex_replace(kTabelas, std::regex(R"(VARCHAR\(20\))"), codigo));
    }
    // Returns the first column of each row as text, in the query's order.
    std::vector<std::string> column(const std::string& sql) {
        std::vector<std::string> out;
        for (const auto& r : db.conn().query(sql)) out.push_back(r[0].asString());
        return out;
    }
};

}  // namespace

TEST(FazAjustes, RepairsEachTableAndSkipsWhatIsMissing) {
    Fixture f;
    f.db.script(R"(
INSERT INTO CONPLA_TCE VALUES ('1111', NULL);
INSERT INTO CONPLA_TCE VALUES ('2222', '');
INSERT INTO CONPLA_TCE VALUES ('3333', '9');
INSERT INTO TCEMT_LEI VALUES (1, '1-Lei Ordinária', 'S', NULL);
INSERT INTO TCEMT_LEI VALUES (2, '05-Outros', 'S', '12');
INSERT INTO CONTRATOS VALUES (1, '25');
INSERT INTO CONTRATOS VALUES (2, '00');
INSERT INTO CONTRATOS VALUES (3, '10');
INSERT INTO RECTAB (CODRE, CODRE_ORIGEM) VALUES ('1112.02.00.00', '1112.02.00.00.00.99');
)");
    // PT_MOVBEM does not exist here: its repair fails quietly and the others still run.
    engine::FazAjustes(f.dm);
    // N8 is filled from BALCO where it was null or empty, and the '9' is kept.
    EXPECT_EQ(f.column("SELECT N8 FROM CONPLA_TCE ORDER BY BALCO"),
              (std::vector<std::string>{"1111", "2222", "9"}));
    // '1-Lei Ordinária' becomes '01-Lei Ordinária', and its LEI_ALTERA 'S', which had no altering
    // number, becomes 'N'. The '05-Outros' row ends with a null nature and keeps 'S'.
    EXPECT_EQ(f.column("SELECT COALESCE(NATUREZA, '<null>') || ' ' || LEI_ALTERA FROM TCEMT_LEI ORDER BY ID"),
              (std::vector<std::string>{"01-Lei Ordinária N", "<null> S"}));
    // TIPOCO '25' and '00' become '06', and '10' is kept.
    EXPECT_EQ(f.column("SELECT TIPOCO FROM CONTRATOS ORDER BY ID"),
              (std::vector<std::string>{"06", "06", "10"}));
    // The row 1721.01.02.00 is added with its name, level 6 and its digits without dots. The
    // CODRE_ORIGEM of 19 characters is cut to its first 13.
    EXPECT_EQ(f.column("SELECT NOMRE || '|' || NIVEL || '|' || CODRENUMERO FROM RECTAB WHERE CODRE = '1721.01.02.00'"),
              (std::vector<std::string>{"Cota-Parte do Fundo de Participação dos Municípios|6|1721010200"}));
    EXPECT_EQ(f.column("SELECT CODRE_ORIGEM FROM RECTAB WHERE CODRE = '1112.02.00.00'"),
              (std::vector<std::string>{"1112.02.00.00"}));

    // A second run changes nothing more.
    engine::FazAjustes(f.dm);
    // Two rows, the planted one and the added one, show that the second run does not add
    // 1721.01.02.00 again.
    EXPECT_EQ(f.column("SELECT COUNT(*) FROM RECTAB"), (std::vector<std::string>{"2"}));
}

TEST(FazAjustes, LongRevenueCodesAreBroughtToThirteenCharacters) {
    Fixture f;
    f.db.script(R"(
INSERT INTO RECTAB (CODRE) VALUES ('1112.02.00.00.05');
INSERT INTO RECTAB (CODRE) VALUES ('1113.05.00.00.00');
INSERT INTO RECTAB (CODRE) VALUES ('1113.05.00.00');
INSERT INTO RECORC VALUES (1, '1113.05.00.00.00');
INSERT INTO RECDIS VALUES (1, '1113.05.00.00.00');
)");
    engine::ajustaCodigosReceitaLongos(f.dm);
    // '1112.02.00.00.05' becomes '1112.02.00.05'. '1113.05.00.00.00' would become the existing
    // '1113.05.00.00', so the two end as one row, and three rows give two.
    EXPECT_EQ(f.column("SELECT CODRE FROM RECTAB ORDER BY CODRE"),
              (std::vector<std::string>{"1112.02.00.05", "1113.05.00.00"}));
    EXPECT_EQ(f.column("SELECT CODRE FROM RECORC"), (std::vector<std::string>{"1113.05.00.00"}));
    EXPECT_EQ(f.column("SELECT CODRE FROM RECDIS"), (std::vector<std::string>{"1113.05.00.00"}));
}

// Kept in CHAR columns, codes come padded to the column's width: the repairs must see their
// length without the padding, or every code would pass for a long one and lose its last group.
TEST(FazAjustes, CodesInCharColumnsAreRepairedAsTheSameCodesInVarcharOnes) {
    for (const char* tipo : {"VARCHAR(20)", "CHAR(20)"}) {
        SCOPED_TRACE(tipo);
        Fixture f(tipo);
        f.db.script(R"(
INSERT INTO RECTAB (CODRE, CODRE_ORIGEM) VALUES ('1112.02.00.00', '1112.02.01.00');
INSERT INTO RECTAB (CODRE) VALUES ('1113.05.00.00.07');
INSERT INTO RECTAB (CODRE) VALUES ('1721.01.02.00');
INSERT INTO RECORC VALUES (1, '1112.02.00.00');
INSERT INTO RECDIS VALUES (1, '1112.02.00.00');
)");
        engine::FazAjustes(f.dm);
        // The CODRE_ORIGEM of 13 characters is kept as it was, and only the 16-character code is
        // shortened, in both column types.
        EXPECT_EQ(f.column("SELECT TRIM(CODRE) || '|' || COALESCE(TRIM(CODRE_ORIGEM), '') FROM "
                           "RECTAB ORDER BY CODRE"),
                  (std::vector<std::string>{"1112.02.00.00|1112.02.01.00", "1113.05.00.07|",
                                            "1721.01.02.00|"}));
        EXPECT_EQ(f.column("SELECT CODRE FROM RECORC"), (std::vector<std::string>{"1112.02.00.00"}));
        EXPECT_EQ(f.column("SELECT CODRE FROM RECDIS"), (std::vector<std::string>{"1112.02.00.00"}));
    }
}

TEST(FazAjustes, CollidingCodesFallBackToThePlaceholderAndEndShort) {
    Fixture f;
    // Both long codes become 1112.02.00.07 under the first rule: the update fails on the key.
    f.db.script(R"(
INSERT INTO RECTAB (CODRE) VALUES ('1112.02.00.01.07');
INSERT INTO RECTAB (CODRE) VALUES ('1112.02.00.02.07');
INSERT INTO RECORC VALUES (1, '1112.02.00.01.07');
INSERT INTO RECDIS VALUES (1, '1112.02.00.02.07');
)");
    engine::ajustaCodigosReceitaLongos(f.dm);
    // Each long code is cut to its own first 13 characters; the budget rows follow it and keep
    // the old code beside it.
    EXPECT_EQ(f.column("SELECT CODRE FROM RECTAB ORDER BY CODRE"),
              (std::vector<std::string>{"1112.02.00.01", "1112.02.00.02"}));
    // CODRE_ANTES2 is not in kTabelas; it exists and holds the code from before the cut once the
    // repair has run.
    EXPECT_EQ(f.column("SELECT CODRE || ' ' || CODRE_ANTES2 FROM RECORC"),
              (std::vector<std::string>{"1112.02.00.01 1112.02.00.01.07"}));
    EXPECT_EQ(f.column("SELECT CODRE || ' ' || CODRE_ANTES2 FROM RECDIS"),
              (std::vector<std::string>{"1112.02.00.02 1112.02.00.02.07"}));
}

TEST(FazAjustes, AFailureAtAnyStepOfTheCodeRepairLeavesNoBudgetRowOnThePlaceholder) {
    const char* dados = R"(
INSERT INTO RECTAB (CODRE) VALUES ('1112.02.00.01.07');
INSERT INTO RECTAB (CODRE) VALUES ('1112.02.00.02.07');
INSERT INTO RECORC VALUES (1, '1112.02.00.01.07');
INSERT INTO RECDIS VALUES (1, '1112.02.00.02.07');
)";
    // Lists every code in the three tables, tagged T, O or D, so one comparison covers them all.
    const std::string estado =
        "SELECT 'T ' || CODRE FROM RECTAB UNION ALL SELECT 'O ' || CODRE FROM RECORC "
        "UNION ALL SELECT 'D ' || CODRE FROM RECDIS ORDER BY 1";
    // Turns both failure points off when the test ends, even when an assertion stops it early.
    struct Desliga {
        ~Desliga() {
            fb::injectFailure(fb::FaultPoint::Statement, 0);
            fb::injectFailure(fb::FaultPoint::Commit, 0);
        }
    } desliga;
    // The calls of a clean run: every one of them is failed in turn.
    int comandos = 0, confirmacoes = 0;
    std::vector<std::string> antes, depois;
    {
        Fixture f;
        f.db.script(dados);
        antes = f.column(estado);
        // Zero means no failure is injected. This run counts the statements and commits of a clean
        // repair and records the state it leaves.
        fb::injectFailure(fb::FaultPoint::Statement, 0);
        fb::injectFailure(fb::FaultPoint::Commit, 0);
        // An empty result means the repair succeeded; a failure returns a message.
        EXPECT_FALSE(engine::ajustaCodigosReceitaLongos(f.dm));
        comandos = fb::faultCalls(fb::FaultPoint::Statement);
        confirmacoes = fb::faultCalls(fb::FaultPoint::Commit);
        depois = f.column(estado);
    }
    // More than 10 statements shows the clean run did the work, so the loop below has calls to
    // fail.
    ASSERT_GT(comandos, 10);
    for (auto tipo : {fb::FaultPoint::Statement, fb::FaultPoint::Commit}) {
        const int total = tipo == fb::FaultPoint::Statement ? comandos : confirmacoes;
        for (int n = 1; n <= total; ++n) {
            SCOPED_TRACE((tipo == fb::FaultPoint::Statement ? "comando " : "confirmação ") +
                         std::to_string(n));
            Fixture f;
            f.db.script(dados);
            // Fails only the n-th call of this kind, so every step of the repair is failed once.
            fb::injectFailure(tipo, n);
            const auto falha = engine::ajustaCodigosReceitaLongos(f.dm);
            fb::injectFailure(tipo, 0);
            const auto agora = f.column(estado);
            // Either the repair ended as a clean run does, or it changed nothing: said so, or
            // quietly skipped when the look for long codes itself failed.
            if (falha) {
                EXPECT_EQ(agora, antes);
                EXPECT_NE(falha->find("nenhum código foi alterado"), std::string::npos);
            } else {
                EXPECT_TRUE(agora == depois || agora == antes) << ::testing::PrintToString(agora);
            }
            // Whatever the outcome, no code may be left on the placeholder.
            for (const auto& linha : agora) EXPECT_EQ(linha.find("9999.99.99.99"), std::string::npos);
        }
    }
}
