// The law register's import on a real database: the laws of the accounting tables go in once,
// a number that is not a whole number is left out and named, a refused row saves nothing.
#include <gtest/gtest.h>

#include "registers/cadastros.h"
#include "tests/registers/escolhas_teste.h"
#include "tests/support/test_database.h"

namespace aplicmt::registers {
namespace {

class ImportaLeisTest : public ::testing::Test {
  protected:
    void SetUp() override {
        db.insert("CADCLI", {{"EMPRESA", 3}, {"MEXER", 2014}});
        db.insert("PPA_CADASTRO", {{"CODLEI", 1}, {"LEI", " 0045"}, {"DTLEI", Date{2013, 5, 2}}});
        db.insert("PPA_CADASTRO", {{"CODLEI", 2},
                                   {"LEI", "300"},
                                   {"DTLEI", Date{2013, 6, 1}},
                                   {"DTAPROV", Date{2013, 6, 10}}});
        db.insert("CADDECRETO", {{"DECRETO", 1}, {"LEI", "101"}, {"DTLEI", Date{2014, 1, 5}}});
        db.insert("CADDECRETO", {{"DECRETO", 2}, {"LEI", "12/2013"}, {"DTLEI", Date{2013, 2, 1}}});
        // Converted by the database, this one would have become law 1.
        db.insert("CADDECRETO", {{"DECRETO", 3}, {"LEI", "1.234"}, {"DTLEI", Date{2013, 2, 1}}});
        db.insert("CADDECRETO", {{"DECRETO", 4}, {"LEI", ""}, {"DTLEI", Date{2013, 2, 1}}});
        db.insert("PARAMORC", {{"LEI", "200"}, {"DTLEI", Date{2013, 12, 20}}});
        db.insert("TABUNIDADE", {{"PODER", "02"},
                                 {"ORGAO", "01"},
                                 {"UNIDADE", "001"},
                                 {"LEI_NUMERO", 300},
                                 {"DT_LEI", Date{2012, 1, 1}}});
        // Already in the register, for another entity and year: never imported again.
        db.insert("TCEMT_LEI",
                  {{"EMPRESA", 1}, {"LEI_NUMERO", 101}, {"DATAAPROVACAO", Date{2010, 1, 1}}});
    }

    void importa() {
        Registro r(*cadastroDoItem("01.00"), db.conn(), ui, escolhas);
        r.setLockReader([] { return std::nullopt; });
        r.abrir();
        importaLeis(r);
        // The form shows what is stored.
        EXPECT_EQ(r.linhas(), leis().size());
    }
    std::vector<std::string> leis() {
        std::vector<std::string> v;
        for (const auto& row : db.conn().query(
                 "SELECT EMPRESA, LEI_NUMERO, ESFERA, NATUREZA, LEI_ALTERA, DATAAPROVACAO "
                 "FROM TCEMT_LEI ORDER BY LEI_NUMERO")) {
            std::string s;
            for (const auto& c : row.values()) s += (s.empty() ? "" : "|") + c.asString();
            v.push_back(s);
        }
        return v;
    }
    std::vector<std::string> textos() const {
        std::vector<std::string> t;
        for (const auto& b : ui.shown) t.push_back(b.text);
        return t;
    }

    aplicmt::testing::TestDatabase db;
    RecordingInteraction ui{true};
    testing::EscolhasRoteiro escolhas;
};

TEST_F(ImportaLeisTest, ImportaUmaVezCadaNumeroEDeixaDeForaOsNaoNumericos) {
    importa();
    const auto l = leis();
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0], "3|45|3-Municipal|5-Outros|N|02/05/2013");
    EXPECT_EQ(l[1], "1|101||||01/01/2010");  // as it was
    EXPECT_EQ(l[2], "3|200|3-Municipal|5-Outros|N|20/12/2013");
    // Law 300 is in the plan and in a budget unit: one row, with the date of one of them.
    EXPECT_TRUE(l[3] == "3|300|3-Municipal|5-Outros|N|10/06/2013" ||
                l[3] == "3|300|3-Municipal|5-Outros|N|01/01/2012")
        << l[3];
    const std::vector<std::string> mensagens = {
        "Importação Efetuada com Sucesso!!!",
        "Leis não importadas por não terem número inteiro: 1.234, 12/2013"};
    EXPECT_EQ(textos(), mensagens);

    // The second import finds every number already there.
    ui.shown.clear();
    importa();
    EXPECT_EQ(leis(), l);
    EXPECT_EQ(textos(), mensagens);
}

TEST_F(ImportaLeisTest, LinhaRecusadaNaoGravaNenhuma) {
    db.script("ALTER TABLE TCEMT_LEI ADD CONSTRAINT CK_TESTE_LEI CHECK (LEI_NUMERO <> 300);");
    importa();
    EXPECT_EQ(leis(), std::vector<std::string>{"1|101||||01/01/2010"});
    ASSERT_GE(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown.back(),
              (MessageBox{"Erro", BoxIcon::Error, "Erro ao Efetuar a Importação!!!"}));
}

TEST_F(ImportaLeisTest, NadaParaImportar) {
    for (const char* t : {"PPA_CADASTRO", "CADDECRETO", "PARAMORC", "TABUNIDADE"})
        db.conn().execute(std::string("DELETE FROM ") + t);
    importa();
    EXPECT_EQ(ui.shown, (std::vector<MessageBox>{{"Informação", BoxIcon::Information,
                                                  "Não há registros para importar!!!"}}));
    EXPECT_EQ(leis().size(), 1u);
}

TEST(NumeroLeiImportada, SoNumerosInteiros) {
    struct Caso {
        Value lei;
        std::optional<int32_t> numero;
    };
    const Caso casos[] = {
        {Value("45"), 45},
        {Value(" 0045 "), 45},
        {Value(300), 300},
        {Value("2147483647"), 2147483647},
        {Value("2147483648"), {}},
        {Value("99999999999"), {}},
        {Value("12/2013"), {}},
        {Value("1.234"), {}},
        {Value("-5"), {}},
        {Value("1e3"), {}},
        {Value("LC 7"), {}},
        {Value(""), {}},
        {Value(), {}},
        {Value("１２"), {}},
    };
    for (const Caso& c : casos) EXPECT_EQ(numeroLeiImportada(c.lei), c.numero) << c.lei.asString();
}

}  // namespace
}  // namespace aplicmt::registers
