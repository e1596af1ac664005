// The register engine on a real embedded database: round trips, rejected saves, row
// addressing, the law check, the council code and searches.
#include <gtest/gtest.h>

#include "registers/cadastros.h"
#include "tests/registers/escolhas_teste.h"
#include "tests/support/test_database.h"

namespace aplicmt::registers {
namespace {

using aplicmt::testing::TestDatabase;

// Each test gets its own TestDatabase, a RecordingInteraction built with true (so every question
// it is asked is answered yes) and a scripted chooser for the search dialogs.
class RegistroTest : public ::testing::Test {
  protected:
    // abre looks up the register description by item code and dereferences it, so the item must be
    // one cadastroDoItem knows. The lock reader always returns std::nullopt, and the Registro is
    // opened before it is returned.
    Registro abre(const char* item, std::string pasta = {}) {
        Registro r(*cadastroDoItem(item), db.conn(), ui, escolhas, std::move(pasta));
        r.setLockReader([] { return std::nullopt; });
        r.abrir();
        return r;
    }
    // linhas reads straight through the connection, so the asserts see what reached the database
    // rather than the form's working copy.
    std::vector<fb::Row> linhas(const char* sql) { return db.conn().query(sql); }
    // Keeps only the text of each message box shown, in order, so a test can compare the whole
    // sequence in one assert.
    std::vector<std::string> textos() const {
        std::vector<std::string> t;
        for (const auto& b : ui.shown) t.push_back(b.text);
        return t;
    }

    TestDatabase db;
    RecordingInteraction ui{true};
    // Records the title of each search opened in titulos. Its resposta picks the row: while
    // resposta is unset the search is cancelled, and once it is set the returned row is taken.
    testing::EscolhasRoteiro escolhas;
};

// Insert, edit and delete on item 02.01. Each confirm goes back to navigation, and only the delete
// asks a question. Each of the three operations shows exactly one success message.
TEST_F(RegistroTest, IncluiAlteraEExcluiNaTabela) {
    Registro r = abre("02.01");
    EXPECT_EQ(r.modo(), Modo::Navegacao);
    ASSERT_TRUE(r.incluir());
    EXPECT_EQ(r.foco(), "EMPRESA");
    r.define("EMPRESA", 1);
    r.define("LRFAP_DATA", Date{2014, 5, 30});
    r.define("LRFAP_EXERCICIO", "2014");
    r.define("LRFAP_QUADRIMESTRE", "1");
    ASSERT_TRUE(r.confirmar());
    EXPECT_EQ(r.modo(), Modo::Navegacao);
    auto rows = linhas(
        "SELECT EMPRESA, LRFAP_DATA, LRFAP_EXERCICIO, LRFAP_QUADRIMESTRE "
        "FROM TCEMT_LRF_AUDIENCIA");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1], Value(Date{2014, 5, 30}));
    EXPECT_EQ(rows[0][3], Value("1"));

    // The alteration rewrites the same row: the table still holds one row, now with quadrimester
    // "2".
    ASSERT_TRUE(r.alterar());
    r.define("LRFAP_QUADRIMESTRE", "2");
    ASSERT_TRUE(r.confirmar());
    rows = linhas("SELECT LRFAP_QUADRIMESTRE FROM TCEMT_LRF_AUDIENCIA");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], Value("2"));

    ASSERT_TRUE(r.excluir());
    EXPECT_TRUE(linhas("SELECT * FROM TCEMT_LRF_AUDIENCIA").empty());
    // After excluir the working copy is empty as well as the table.
    EXPECT_EQ(r.linhas(), 0u);
    EXPECT_EQ(textos(), (std::vector<std::string>{"Registro Gravado com Sucesso!!!",
                                                  "Registro Gravado com Sucesso!!!",
                                                  "Registro Excluído com Sucesso!!!"}));
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].text, "Deseja realmente Excluir o Registro?");
}

// On an empty register both refusals come with their own message. Neither asks a question, and the
// mode stays navigation.
TEST_F(RegistroTest, RegistroVazioNaoAlteraNemExclui) {
    Registro r = abre("18.01");
    EXPECT_FALSE(r.alterar());
    EXPECT_FALSE(r.excluir());
    EXPECT_EQ(textos(), (std::vector<std::string>{"Não há Registros para Alterar!",
                                                  "Não há Registros para Excluir!"}));
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(r.modo(), Modo::Navegacao);
}

// The stored row has VALOR 10,50 (Decimal 1050 at scale 2). envia gets an edit of that row and an
// insert whose LEI is 11 characters. The insert is refused, and VALOR still reading "10,50" shows
// that the edit was undone with it.
TEST_F(RegistroTest, GravacaoRecusadaDesfazTudoEFicaEmEdicao) {
    db.insert("TCEMT_LDORISCO", {{"CODIGO", 7}, {"LEI", "100/2013"}, {"VALOR", Decimal{1050, 2}}});
    Registro r = abre("13.00", "/pasta");
    // Two changes in one transaction: the second is refused, so the first must not stay.
    std::vector<Value> boa = r.linha(0), ruim = r.linha(0);
    // VALOR is given as typed text with a decimal comma, not as a Decimal.
    boa[r.dados().tabela.field("VALOR")] = Value("99,99");
    ruim[0] = Value(0);
    ruim[r.dados().tabela.field("LEI")] = Value("12345678901");  // wider than the column
    EXPECT_FALSE(r.envia({{Alteracao::Edicao, r.linha(0), boa}, {Alteracao::Inclusao, {}, ruim}}));
    auto rows = linhas("SELECT CODIGO, VALOR FROM TCEMT_LDORISCO");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1].asString(), "10,50");
    ASSERT_FALSE(ui.shown.empty());  // the database's refusal, translated
    EXPECT_EQ(ui.shown[0].caption, "Erro");

    // Through the form, a refused confirm keeps the register in Edicao so the user can correct the
    // value. fechar then cancels and returns false, and the field goes back to the stored
    // "100/2013".
    ui.shown.clear();
    ASSERT_TRUE(r.alterar());
    r.define("LEI", "12345678901");
    EXPECT_FALSE(r.confirmar());
    EXPECT_EQ(r.modo(), Modo::Edicao);
    EXPECT_EQ(ui.shown.back().text, "Erro ao Gravar o Regitro!!!");
    EXPECT_EQ(linhas("SELECT LEI FROM TCEMT_LDORISCO")[0][0], Value("100/2013"));
    EXPECT_FALSE(r.fechar());  // cancels
    EXPECT_EQ(r.texto("LEI"), "100/2013");
}

// Rows are located by all their values, and a change that would reach two identical rows is
// refused instead of changing both. Entity 1 has two such rows, so both the edit and the delete
// fail, and all three rows stay untouched.
TEST_F(RegistroTest, DuasLinhasIguaisNuncaMudamJuntas) {
    for (int i = 0; i < 2; ++i)
        db.insert("TCEMT_LRF_AUDIENCIA", {{"EMPRESA", 1}, {"LRFAP_DATA", Date{2014, 1, 2}}});
    db.insert("TCEMT_LRF_AUDIENCIA", {{"EMPRESA", 2}, {"LRFAP_DATA", Date{2014, 1, 2}}});
    Registro r = abre("02.01");
    ASSERT_EQ(r.linhas(), 3u);
    ASSERT_TRUE(r.alterar());
    r.define("LRFAP_EXERCICIO", "2014");
    r.define("LRFAP_QUADRIMESTRE", "3");
    EXPECT_FALSE(r.confirmar());
    EXPECT_EQ(ui.shown.back().text, "Erro ao Gravar o Regitro!!!");
    EXPECT_EQ(linhas("SELECT * FROM TCEMT_LRF_AUDIENCIA WHERE LRFAP_EXERCICIO IS NOT NULL").size(),
              0u);
    // Leaves edit mode after the refused confirm; the result is not needed.
    r.fechar();
    EXPECT_FALSE(r.excluir());
    EXPECT_EQ(linhas("SELECT * FROM TCEMT_LRF_AUDIENCIA").size(), 3u);

    // The one row of entity 2 has nulls: they are matched as nulls and it changes alone.
    r.posiciona(2);
    ASSERT_EQ(r.texto("EMPRESA"), "2");
    ASSERT_TRUE(r.alterar());
    r.define("LRFAP_EXERCICIO", "2014");
    r.define("LRFAP_QUADRIMESTRE", "3");
    EXPECT_TRUE(r.confirmar());
    const auto rows =
        linhas("SELECT EMPRESA FROM TCEMT_LRF_AUDIENCIA WHERE LRFAP_EXERCICIO = '2014'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], Value(2));
}

// The row is changed in the database after the form read it, so the copy no longer matches any
// stored row. The confirm fails and the other value, '2013', stays.
TEST_F(RegistroTest, LinhaMudadaPorOutroUsuarioRecusaAGravacao) {
    db.insert("TCEMT_LRF_AUDIENCIA", {{"EMPRESA", 1}, {"LRFAP_DATA", Date{2014, 1, 2}}});
    Registro r = abre("02.01");
    db.conn().execute("UPDATE TCEMT_LRF_AUDIENCIA SET LRFAP_EXERCICIO = '2013'");
    ASSERT_TRUE(r.alterar());
    r.define("LRFAP_EXERCICIO", "2014");
    r.define("LRFAP_QUADRIMESTRE", "1");
    EXPECT_FALSE(r.confirmar());
    EXPECT_EQ(linhas("SELECT LRFAP_EXERCICIO FROM TCEMT_LRF_AUDIENCIA")[0][0], Value("2013"));
}

// On item 06.01 the number and year typed must match a TCEMT_LEI row. The only law is number 123,
// approved 2014-03-01, so only 123/2014 passes. Each case reopens the register, and each refusal
// shows one error message and puts the focus on LEI_NUMERO.
TEST_F(RegistroTest, VerificacaoDaLei) {
    db.insert("TCEMT_LEI",
              {{"EMPRESA", 1}, {"LEI_NUMERO", 123}, {"DATAAPROVACAO", Date{2014, 3, 1}}});
    struct Caso {
        const char* numero;
        const char* ano;
        bool aceita;
    };
    // A number with decimals is no law number, even when its digits are one.
    for (const Caso& c :
         {Caso{"123", "2014", true}, Caso{"123", "2013", false}, Caso{"124", "2014", false},
          Caso{"123", "20x4", false}, Caso{"12,3", "2014", false}, Caso{"123", "201,4", false}}) {
        SCOPED_TRACE(std::string(c.numero) + "/" + c.ano);
        ui.shown.clear();
        Registro r = abre("06.01");
        ASSERT_TRUE(r.incluir());
        r.define("EMPRESA", 1);
        r.define("TIPOBENEFICIO", "01-Salário Família");
        r.define("LEI_NUMERO", c.numero);
        r.define("ANOLEI", c.ano);
        EXPECT_EQ(r.confirmar(), c.aceita);
        if (!c.aceita) {
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_EQ(ui.shown[0].text,
                      "Campo de LEI e Ano da Lei não existem no cadastro de LEIS!!!");
            EXPECT_EQ(ui.shown[0].icon, BoxIcon::Error);
            EXPECT_EQ(r.foco(), "LEI_NUMERO");
        }
    }
    // Only the accepted first case was saved.
    EXPECT_EQ(linhas("SELECT * FROM TCEMT_PREVBENEFICIO").size(), 1u);
}

// Law 55 exists for entity 1, and an insert of 55 for entity 2 is still refused. After fechar,
// alterar edits the one existing row, with the focus on ESFERA.
TEST_F(RegistroTest, LeiRepetidaRecusadaMesmoDeOutraEntidade) {
    db.insert("TCEMT_LEI",
              {{"EMPRESA", 1}, {"LEI_NUMERO", 55}, {"DATAAPROVACAO", Date{2013, 3, 1}}});
    Registro r = abre("01.00");
    ASSERT_TRUE(r.incluir());
    r.define("EMPRESA", 2);
    r.define("LEI_NUMERO", 55);
    r.define("ESFERA", "2-Estadual");
    r.define("NATUREZA", "05-Outros");
    r.define("DATAAPROVACAO", Date{2014, 1, 1});
    r.define("LEI_ALTERA", "N");
    EXPECT_FALSE(r.confirmar());
    EXPECT_EQ(ui.shown.back().text, "Lei já Cadastrada!!!");
    // An alteration keeps its number without that check.
    r.fechar();
    ASSERT_TRUE(r.alterar());
    EXPECT_EQ(r.foco(), "ESFERA");
    r.define("ESFERA", "2-Estadual");
    r.define("NATUREZA", "05-Outros");
    r.define("LEI_ALTERA", "N");
    EXPECT_TRUE(r.confirmar());
    const auto rows = linhas("SELECT ESFERA, DATACADASTRO FROM TCEMT_LEI");
    // One row: the refused insert left nothing behind.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], Value("2-Estadual"));
}

TEST_F(RegistroTest, LeiRecemIncluidaSeAlteraEExcluiSemReabrir) {
    // DATACADASTRO is filled by the column's default: the form never writes it.
    db.insert("TCEMT_LEI",
              {{"EMPRESA", 1}, {"LEI_NUMERO", 10}, {"DATAAPROVACAO", Date{2013, 3, 1}}});
    Registro r = abre("01.00");
    ASSERT_TRUE(r.incluir());
    r.define("EMPRESA", 1);
    r.define("LEI_NUMERO", 77);
    r.define("ESFERA", "2-Estadual");
    r.define("NATUREZA", "05-Outros");
    r.define("DATAAPROVACAO", Date{2014, 4, 1});
    r.define("LEI_ALTERA", "N");
    ASSERT_TRUE(r.confirmar());
    // The working copy holds the row as stored, the default included, and it is the current.
    const auto gravada = linhas("SELECT DATACADASTRO FROM TCEMT_LEI WHERE LEI_NUMERO = 77");
    ASSERT_EQ(gravada.size(), 1u);
    ASSERT_FALSE(gravada[0][0].isNull());
    EXPECT_EQ(r.texto("LEI_NUMERO"), "77");
    EXPECT_EQ(r.valor("DATACADASTRO").asString(), gravada[0][0].asString());

    ASSERT_TRUE(r.alterar());
    r.define("ESFERA", "1-Federal");
    ASSERT_TRUE(r.confirmar()) << (ui.shown.empty() ? "" : ui.shown.back().text);
    EXPECT_EQ(linhas("SELECT ESFERA FROM TCEMT_LEI WHERE LEI_NUMERO = 77")[0][0],
              Value("1-Federal"));

    // A date of registration changed behind the form does not make the row unreachable.
    db.conn().execute("UPDATE TCEMT_LEI SET DATACADASTRO = '2010-01-01' WHERE LEI_NUMERO = 77");
    ASSERT_TRUE(r.alterar());
    r.define("NATUREZA", "01-Lei Ordinária");
    ASSERT_TRUE(r.confirmar()) << (ui.shown.empty() ? "" : ui.shown.back().text);
    EXPECT_EQ(linhas("SELECT NATUREZA FROM TCEMT_LEI WHERE LEI_NUMERO = 77")[0][0],
              Value("01-Lei Ordinária"));

    ASSERT_EQ(r.texto("LEI_NUMERO"), "77");
    ASSERT_TRUE(r.excluir());
    EXPECT_TRUE(linhas("SELECT * FROM TCEMT_LEI WHERE LEI_NUMERO = 77").empty());
    // Law 10, inserted before the form opened, is not touched by the delete of law 77.
    EXPECT_EQ(linhas("SELECT * FROM TCEMT_LEI").size(), 1u) << "the other law stays";
    EXPECT_EQ(ui.shown.back().text, "Registro Excluído com Sucesso!!!");
}

// A new council gets the largest CODIGO plus one. After the first insert every code is set to 5 in
// the database, so the second insert must get 6.
TEST_F(RegistroTest, CodigoDoConselhoEOMaiorMaisUm) {
    db.insert("TCEMT_LEI",
              {{"EMPRESA", 1}, {"LEI_NUMERO", 9}, {"DATAAPROVACAO", Date{2010, 3, 1}}});
    auto novo = [&](Registro& r) {
        ASSERT_TRUE(r.incluir());
        r.define("EMPRESA", 1);
        r.define("TIPO_CONSELHO", "1");
        r.define("NATUREZA", "01-Fiscal");
        r.define("DATAINICIO", Date{2014, 2, 1});
        r.define("LEI_NUMERO", 9);
        r.define("ANOLEI", "2010");
        ASSERT_TRUE(r.confirmar());
    };
    Registro r = abre("05.01");
    novo(r);
    db.conn().execute("UPDATE TCEMT_CONSMUNIC SET CODIGO = 5");
    // reler reloads from the database after the direct update, so the form's copy holds code 5.
    r.reler();
    novo(r);
    const auto rows = linhas("SELECT CODIGO FROM TCEMT_CONSMUNIC ORDER BY CODIGO");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], Value(5));
    EXPECT_EQ(rows[1][0], Value(6));
    EXPECT_EQ(r.texto("CODIGO"), "6");  // re-read
}

// Before saving, the new row shows CODIGO 0. After confirm, the working copy holds the positive
// code read back from the database. "1.234,56" (thousands dot, decimal comma) is stored as Decimal
// 123456 at scale 2, i.e. 1234.56.
TEST_F(RegistroTest, NovaLinhaComCodigoRecebeOCodigoDoBanco) {
    Registro r = abre("13.00", "/pasta");
    ASSERT_TRUE(r.incluir());
    EXPECT_EQ(r.texto("CODIGO"), "0");
    r.define("LEI", "10/2014");
    r.define("VALOR", "1.234,56");
    ASSERT_TRUE(r.confirmar());
    ASSERT_EQ(r.linhas(), 1u);
    EXPECT_GT(r.valor("CODIGO").asInt(), 0);
    EXPECT_EQ(linhas("SELECT VALOR FROM TCEMT_LDORISCO")[0][0], Value(Decimal{123456, 2}));
}

// The other fields are filled and only CPF holds its bare mask. Exactly one warning is shown, so
// the checks stop at the first failure, and nothing is inserted.
TEST_F(RegistroTest, PrimeiraVerificacaoQueFalhaPoeOFoco) {
    Registro r = abre("05.02");
    ASSERT_TRUE(r.incluir());
    r.define("EMPRESA", 1);
    r.define("COD_CONSELHO", 1);
    r.define("CPF", ".   .   -");  // the empty mask
    r.define("NUMDOCUMENTO", "D1");
    EXPECT_FALSE(r.confirmar());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0], (MessageBox{"Atenção", BoxIcon::Warning, "Campo CPF Obrigatório!!!"}));
    EXPECT_EQ(r.foco(), "CPF");
    EXPECT_TRUE(linhas("SELECT * FROM TCEMT_CONSMEMBRO").empty());
}

// Leaving EMPRESA with 3, a code TABEMPRESA holds, opens no search. Text that is not a number
// finds nothing and, without any error box, opens "Pesquisa Entidades".
TEST_F(RegistroTest, EntidadeDesconhecidaAbreAPesquisa) {
    db.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "Prefeitura"}});
    db.insert("TABEMPRESA", {{"EMPRESA", 3}, {"NOME", "Câmara"}});
    Registro r = abre("02.01");
    ASSERT_TRUE(r.incluir());
    r.define("EMPRESA", 3);
    r.sair("EMPRESA");
    EXPECT_TRUE(escolhas.titulos.empty());
    r.define("EMPRESA", "9'1");  // not a number: not found, no error
    r.sair("EMPRESA");
    EXPECT_EQ(escolhas.titulos, std::vector<std::string>{"Pesquisa Entidades"});
    EXPECT_EQ(r.texto("EMPRESA"), "9'1");  // cancelled: the typed value stays
    // Row 1 of the search table is entity 3, the second of codes 1 and 3, as the final assert
    // confirms.
    escolhas.resposta = [](const packet::Table& t) { return std::optional(t.row(1)); };
    r.sair("EMPRESA");
    EXPECT_EQ(r.texto("EMPRESA"), "3");
}

// A CNPJ found in DESFOR.INSMF fills the label with the supplier NOME without opening a search. A
// value that matches no supplier opens the supplier search, and quotes in typed or filter text are
// treated as plain characters.
TEST_F(RegistroTest, PesquisaComApostrofoEncontraEnadaQuebra) {
    db.insert("DESFOR", {{"CODIF", 1}, {"NOME", "Padaria D'Ávila"}, {"INSMF", "11222333000181"}});
    db.insert("DESFOR", {{"CODIF", 2}, {"NOME", "Mercado Central"}, {"INSMF", "O'1"}});
    Registro r = abre("18.01");
    ASSERT_TRUE(r.incluir());
    // A typed CNPJ with a quote is a value like any other: found by the bound look-up.
    r.define("CNPJ_FUNDO", "O'1");
    r.sair("CNPJ_FUNDO");
    EXPECT_TRUE(escolhas.titulos.empty());
    EXPECT_EQ(r.rotulo("CNPJ_FUNDO"), "Mercado Central");

    // Not found: the supplier search opens; its filter text with a quote finds the row.
    std::vector<std::string> achados;
    escolhas.resposta = [&](const packet::Table& t) -> std::optional<packet::RowId> {
        packet::Cursor c(t);
        c.setFilter(filtroPesquisa(t, t.field("NOME"), "D'Á"));
        for (packet::RowId id : c.rows()) achados.emplace_back(t.text(id, t.field("NOME")));
        // If the quoted text on CODIF matched any row, the chooser would cancel. The final field
        // value therefore proves it matched none.
        c.setFilter(filtroPesquisa(t, t.field("CODIF"), "' OR 1=1"));
        if (c.count() != 0) return std::nullopt;
        c.setFilter(filtroPesquisa(t, t.field("CODIF"), "1"));
        return c.count() == 1 ? std::optional(c.rows()[0]) : std::nullopt;
    };
    r.define("CNPJ_FINAN", "x' OR '1'='1");
    r.sair("CNPJ_FINAN");
    EXPECT_EQ(escolhas.titulos, std::vector<std::string>{"Pesquisar Fornecedor "});
    EXPECT_EQ(achados, std::vector<std::string>{"Padaria D'Ávila"});
    EXPECT_EQ(r.texto("CNPJ_FINAN"), "11222333000181");
    EXPECT_EQ(r.rotulo("CNPJ_FINAN"), "Padaria D'Ávila");
    // DESFOR still has exactly its two rows after the quoted input.
    EXPECT_EQ(linhas("SELECT * FROM DESFOR").size(), 2u);
}

// The rule shown by the cases: ten characters with the slash sixth. Blanks on either side are
// replaced by leading zeros ("123  /  14" becomes "00123/0014"). A number part that is all zeros
// or all blanks, a missing slash, or a slash elsewhere gives std::nullopt.
TEST(NumeroInvestimento, RegraDoNumero) {
    struct Caso {
        const char* typed;
        std::optional<std::string> esperado;
    };
    for (const Caso& c : {Caso{"12   /2014", "00012/2014"}, Caso{"00012/2014", "00012/2014"},
                          Caso{"00000/2014", std::nullopt}, Caso{"12/2014", std::nullopt},
                          Caso{"     /2014", std::nullopt}, Caso{"1234567890", std::nullopt},
                          Caso{" 123/14   ", std::nullopt}, Caso{"123  /  14", "00123/0014"}})
        EXPECT_EQ(numeroInvestimento(c.typed), c.esperado) << c.typed;
}

// With true, mask characters such as '/', '.' and '-' count as empty along with blanks. With
// false, only blanks do. A single digit, as in "01/  /    ", makes the text non-empty.
TEST(Vazio, MascarasVaziasContamComoVazias) {
    EXPECT_TRUE(textoVazio("  /  /    ", true));
    EXPECT_TRUE(textoVazio(".   .   -", true));
    EXPECT_FALSE(textoVazio("/  /", false));
    EXPECT_FALSE(textoVazio("01/  /    ", true));
    EXPECT_TRUE(textoVazio("   ", false));
}

}  // namespace
}  // namespace aplicmt::registers
