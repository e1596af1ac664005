/*
 * Checks Tratar_Erro, which turns a database error message into a list of message boxes for the
 * user, each with a caption, a text and a flag saying whether the program ends. Real server
 * messages come from a small schema in which a parent row has a dependent child row. Each keyword
 * is matched on its own, so one message can yield several boxes. A LockReader callback lets the
 * database-locked case add who holds the lock. Tratar_Erro_RETORNA, the helper that pulls a quoted
 * name out of a message, is checked directly.
 */
#include "data/trata_erros.h"

#include <gtest/gtest.h>

#include "tests/support/test_database.h"

using namespace aplicmt;
using aplicmt::testing::TestDatabase;

namespace {

// PAI row 1 has a FILHO child through FK_FILHO_PAI, so deleting PAI fails on the foreign key and
// inserting ID 1 again fails on PK_PAI.
const char* kSchema = R"(
CREATE TABLE PAI (ID INTEGER NOT NULL, CONSTRAINT PK_PAI PRIMARY KEY (ID));
CREATE TABLE FILHO (ID INTEGER NOT NULL, PAI INTEGER,
  CONSTRAINT FK_FILHO_PAI FOREIGN KEY (PAI) REFERENCES PAI (ID));
INSERT INTO PAI VALUES (1);
INSERT INTO FILHO VALUES (1, 1);
)";

// The server's message for a statement that fails.
std::string serverMessage(TestDatabase& db, const std::string& sql) {
    // Returns the text of the FbError the statement raises; if nothing is thrown the test is
    // marked failed and an empty string is returned.
    try {
        db.conn().execute(sql);
    } catch (const fb::FbError& e) {
        return e.what();
    }
    ADD_FAILURE() << "statement did not fail: " << sql;
    return {};
}

// A lock reader that reports no lock information, so the locked-database branch never adds its
// extra text.
LockReader noLockCheck() {
    return [] { return std::nullopt; };
}

}  // namespace

// Uses the server's own wording, so these expectations depend on the real message format and not
// on hand-written strings.
TEST(TratarErro, MessagesOfARealDatabase) {
    TestDatabase db(TestDatabase::Schema::Empty);
    db.script(kSchema);

    // The foreign-key box ends with the constraint name taken after the FK_ prefix up to the
    // closing quote, giving FILHO_PAI".
    const std::string fk = serverMessage(db, "DELETE FROM PAI");
    auto boxes = Tratar_Erro(fk, noLockCheck());
    ASSERT_EQ(boxes.size(), 1u) << fk;
    EXPECT_EQ(boxes[0].caption, "Erro");
    EXPECT_EQ(boxes[0].text,
              "Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando "
              "alterar ou excluir...\rA Operação será cancelada.\r\r Erro de chave estrangeira:\r"
              "FILHO_PAI\"");

    // Only the beginning of the primary-key text is fixed; the rest holds the server's message.
    const std::string pk = serverMessage(db, "INSERT INTO PAI VALUES (1)");
    boxes = Tratar_Erro(pk, noLockCheck());
    ASSERT_EQ(boxes.size(), 1u) << pk;
    EXPECT_EQ(boxes[0].text.rfind("Atenção!!! \r\rViolação de Chave Primária! Registro já "
                                  "Existe...\r\rA Operação será cancelada.\r", 0),
              0u);
    // The constraint name must appear in upper case and in quotes, as the server reports it.
    EXPECT_NE(boxes[0].text.find("\"PK_PAI\""), std::string::npos) << "message in upper case";

    const std::string col = serverMessage(db, "SELECT NADA FROM PAI");
    boxes = Tratar_Erro(col, noLockCheck());
    ASSERT_EQ(boxes.size(), 1u) << col;
    EXPECT_NE(boxes[0].text.find("Erro Campo Não Encontrado:"), std::string::npos);
    EXPECT_NE(boxes[0].text.find("NADA"), std::string::npos);

    const std::string missing = serverMessage(db, "INSERT INTO PAI (ID) VALUES (NULL)");
    boxes = Tratar_Erro(missing, noLockCheck());
    ASSERT_EQ(boxes.size(), 1u) << missing;
    EXPECT_EQ(boxes[0].text,
              "Atenção!!! \r\rCampo de Preencimento Obrigatório!!!\r\rFavor Informar um Valor");
}

// A message holding both FK_ and PK_ gives two boxes, the foreign-key box first.
TEST(TratarErro, KeywordsAreTestedEachOnTheirOwn) {
    auto boxes = Tratar_Erro("violation of FK_A\" and PK_B", noLockCheck());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].text.find("chave estrangeira:\rA\""), std::string::npos);
    EXPECT_NE(boxes[1].text.find("Violação de Chave Primária"), std::string::npos);

    boxes = Tratar_Erro("algo inesperado", noLockCheck());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Ocorreram Problemas...\ralgo inesperado");

    // A lock conflict gives the one box flagged as ending the program, under its own caption.
    boxes = Tratar_Erro("lock conflict: deadlock", noLockCheck());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].terminates);
    EXPECT_EQ(boxes[0].caption, "Atenção");
}

// The lock reader returns a flag, a user and a note; with the flag "S" the box names who blocked
// the database and why, and then repeats the original message.
TEST(TratarErro, LockCheckReadsWhoBlockedTheDatabase) {
    const std::string msg = "Operação não permitida, banco de dados bloqueado!";
    auto blocked = [] { return std::optional<BloqueioBanco>({"S", "Maria", "fechamento"}); };
    auto boxes = Tratar_Erro(msg, blocked);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para manutenção!"
              "\r\rA Operação será cancelada.\r\rUsuário responsável pelo bloqueio: Maria\r"
              "Mensagem do usuário: fechamento\r\rErro:" + msg);

    // With the flag "N" the message is shown unchanged, with no lock text.
    auto open = [] { return std::optional<BloqueioBanco>({"N", "", ""}); };
    boxes = Tratar_Erro(msg, open);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, msg);

    boxes = Tratar_Erro("Falha catastrófica", noLockCheck());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Ocorreram Problemas...\rFalha catastrófica");

    // The expectations show the result: a leading \r, then the text from the given offset through
    // the first double quote at or after it, or to the end when there is none.
    EXPECT_EQ(Tratar_Erro_RETORNA("abc \"NOME\" resto", 4), "\r\"");
    EXPECT_EQ(Tratar_Erro_RETORNA("FK_X\" y", 3), "\rX\"");
    EXPECT_EQ(Tratar_Erro_RETORNA("sem aspas", 4), "\raspas");
}
