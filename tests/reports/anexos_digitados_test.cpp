// The typed annex registers on a real embedded database: the checks of the twelve forms, the
// month and year rules, rows addressed after a save, the justification items, and the
// automatic filling of the pension annexes from the liquidations.
#include <gtest/gtest.h>

#include "reports/anexos_digitados.h"
#include "tests/support/test_database.h"

namespace aplicmt::reports {
namespace {

using aplicmt::testing::TestDatabase;
using registers::Modo;
using registers::Registro;
using registers::TipoCampo;

// Fixture for the typed-annex tests: each test gets its own TestDatabase and RecordingInteraction,
// and SetUp stores the company's year and two entities that the tests below refer to by number.
class AnexosTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // MEXER 2014 is the year the tests expect on saved rows, even when another year is typed,
        // and on the rows the automatic filling writes.
        db.insert("CADCLI", {{"EMPRESA", 1}, {"MEXER", 2014}});
        // Entities 1 and 2 are the ones typed into ENTIDADE below; entity 2's name is the label
        // the name test expects, and 9 counts as unknown because it is not inserted here.
        db.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "Prefeitura Municipal"}});
        db.insert("TABEMPRESA", {{"EMPRESA", 2}, {"NOME", "Instituto de Previdência"}});
    }
    // Builds a Registro from the annex's typing description, which is dereferenced, so the name
    // must be one digitacaoDoAnexo knows. It is wired to this database and message recorder with
    // no look-up choices, its lock reader is replaced by one returning no value, and it is opened
    // so its rows are loaded before the test acts.
    Registro abre(const char* anexo) {
        Registro r(*digitacaoDoAnexo(anexo), db.conn(), ui, registers::semEscolhas());
        r.setLockReader([] { return std::nullopt; });
        r.abrir();
        return r;
    }
    // Reads the table straight from the connection, so the checks see what was stored rather than
    // what the Registro holds.
    std::vector<fb::Row> linhas(const std::string& sql) { return db.conn().query(sql); }
    // Texts of every message box shown so far, in the order shown, for comparing whole message
    // sequences.
    std::vector<std::string> textos() const {
        std::vector<std::string> t;
        for (const auto& b : ui.shown) t.push_back(b.text);
        return t;
    }
    // Every editor of a new row holds a value its column accepts.
    static void preencheTudo(Registro& r) {
        // Walks every field of the description, so one helper fills all twelve forms whatever
        // their columns.
        for (const auto& c : r.descricao().campos) {
            if (c.coluna == "MES") {
                // Typed with one digit to exercise the padding; the month test below shows "3"
                // stored as "03".
                r.define("MES", "5");
            } else if (c.coluna == "ENTIDADE" || c.tipo == TipoCampo::Numero) {
                // ENTIDADE gets 1 whatever its type, an entity present in TABEMPRESA; other
                // integer fields also get 1.
                r.define(c.coluna, 1);
            } else if (c.tipo == TipoCampo::Data) {
                r.define(c.coluna, Date{2014, 5, 10});
            } else if (c.tipo == TipoCampo::Decimal) {
                // Decimals are typed as text with a comma separator, the same form they are read
                // back in ("10,50").
                r.define(c.coluna, "1234,56");
            } else if (c.coluna == "CPF") {
                // The same CPF that the CPF test accepts on leaving the field, so the field check
                // passes.
                r.define(c.coluna, "302.718.465-26");
            } else {
                // Any other text field gets its column name, which keeps the values distinct per
                // column.
                r.define(c.coluna, "Texto " + c.coluna);
            }
        }
    }

    // gtest builds a new fixture per test, so each test starts with its own database object
    // holding only the rows SetUp inserts.
    TestDatabase db;
    // The true passed here is the answer given to questions; the window tests show true opening
    // the signature dialog and false skipping it.
    RecordingInteraction ui{true};
};

// For each of the twelve forms: confirming an empty new row reports the first required field,
// emptying only the last checked field reports that one, and a complete row is saved.
TEST_F(AnexosTest, VerificacoesDosDozeFormularios) {
    // The first field/message pair is what an empty row fails on; the last pair is the final
    // required field, checked with every other field filled.
    struct Caso {
        const char* anexo;
        const char* primeiroCampo;
        const char* primeiraMensagem;
        const char* ultimoCampo;
        const char* ultimaMensagem;
    };
    const Caso casos[] = {
        {"VII", "MES", "Campo Mês Obrigatório!", "ENTIDADE", "Campo Entidade Obrigatório!"},
        {"VIII", "MES", "Campo Mês Obrigatório!", "ENTIDADE", "Campo Entidade Obrigatório!"},
        {"XXIII", "MES", "Campo Mês Obrigatório!", "SITUACAO", "Campo Situação Obrigatório!"},
        {"XXIV", "ENTIDADE", "Campo Entidade Obrigatório!", "FINALIDADE",
         "Campo Finalidade Obrigatório!"},
        {"XXV", "ENTIDADE", "Campo Entidade Obrigatório!", "EMPRESA",
         "Campo Entidade Obrigatório!"},
        {"XXIX", "ENTIDADE", "Campo Entidade Obrigatório!", "MOTIVO", "Campo Motivo Obrigatório!"},
        {"XXX", "MES", "Campo Mês Obrigatório!", "CPF", "Campo CPF do Responsável Obrigatório!"},
        {"XXXII", "MES", "Campo Mês Obrigatório!", "ENTIDADE", "Campo Entidade Obrigatório!"},
        {"XXXIII", "MES", "Campo Mês Obrigatório!", "ENTIDADE", "Campo Entidade Obrigatório!"},
        {"XXXIV", "MES", "Campo Mês Obrigatório!", "ENTIDADE", "Campo Entidade Obrigatório!"},
        {"XLI", "MES", "Campo Mês Obrigatório!", "VALOR", "Campo Valor Obrigatório!"},
        {"XLII", "MES", "Campo Mês Obrigatório!", "MOTIVO", "Campo Motivo Obrigatório!"},
    };
    // The case list must match the registered typing forms one for one, so adding a form without a
    // case fails here.
    ASSERT_EQ(std::size(casos), digitacoesAnexos().size());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.anexo);
        Registro r = abre(c.anexo);
        ASSERT_TRUE(r.incluir());
        // Cleared after incluir so only the messages of confirmar are counted.
        ui.shown.clear();
        EXPECT_FALSE(r.confirmar());
        // A single warning, not one per empty field: checking stops at the first failure and moves
        // the focus there.
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0], (MessageBox{"Atenção", BoxIcon::Warning, c.primeiraMensagem}));
        EXPECT_EQ(r.foco(), c.primeiroCampo);

        preencheTudo(r);
        // An empty Value makes just this field missing, so the message compared is the last one
        // shown.
        r.define(c.ultimoCampo, Value());
        EXPECT_FALSE(r.confirmar());
        EXPECT_EQ(ui.shown.back().text, c.ultimaMensagem);
        EXPECT_EQ(r.foco(), c.ultimoCampo);

        // Filled in, the row goes in as typed, with no message of success.
        preencheTudo(r);
        ui.shown.clear();
        EXPECT_TRUE(r.confirmar());
        EXPECT_TRUE(ui.shown.empty()) << (ui.shown.empty() ? "" : ui.shown[0].text);
        // Each annex has its own table, empty at the start, so exactly one row means this
        // confirmation inserted it.
        EXPECT_EQ(linhas("SELECT * FROM " + r.descricao().tabela).size(), 1u);
        EXPECT_EQ(r.modo(), Modo::Navegacao);
    }
}

// Typed month "3" is stored as "03", the typed year 1999 is replaced by 2014 from CADCLI, and a
// decimal typed with a comma reads back the same.
TEST_F(AnexosTest, MesComDoisDigitosEAnoDoExercicio) {
    Registro r = abre("XXXII");
    ASSERT_TRUE(r.incluir());
    r.define("MES", "3");
    r.define("ENTIDADE", 1);
    r.define("ANO", "1999");
    r.define("VL_PROV", "10,50");
    ASSERT_TRUE(r.confirmar());
    auto rows = linhas("SELECT MES, ANO, VL_PROV FROM TCEMT_ANX_XXXII");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], Value("03"));
    EXPECT_EQ(rows[0][1], Value("2014"));
    EXPECT_EQ(rows[0][2].asString(), "10,50");

    // Confirming a row left as it was sends nothing and says nothing.
    ASSERT_TRUE(r.alterar());
    ui.shown.clear();
    EXPECT_TRUE(r.confirmar());
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(r.modo(), Modo::Navegacao);
    rows = linhas("SELECT MES, ANO, VL_PROV FROM TCEMT_ANX_XXXII");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], Value("03"));
}

// A row saved by this Registro is addressable at once: it is edited and deleted through its new
// code while the pre-existing row with CODIGO 7 stays untouched.
TEST_F(AnexosTest, LinhaNovaAlteradaEExcluidaLogoAposGravar) {
    // Stored directly with code 7 and Decimal{150000, 2}, which reads back as "1500,00".
    db.insert("TCEMT_ANX_XLI", {{"CODIGO", 7},
                                {"ENTIDADE", 2},
                                {"MES", "04"},
                                {"ANO", "2014"},
                                {"DESCRICAO", "Consultoria atuarial"},
                                {"VALOR", Decimal{150000, 2}}});
    Registro r = abre("XLI");
    ASSERT_TRUE(r.incluir());
    r.define("MES", "5");
    r.define("ENTIDADE", 1);
    r.define("DESCRICAO", "Manutenção do sistema");
    r.define("VALOR", "200,00");
    ASSERT_TRUE(r.confirmar());
    // The pre-existing row plus the new one; the new row is the current one after saving.
    ASSERT_EQ(r.linhas(), 2u);
    // The code assigned on insert is read back into the record, not left at zero.
    EXPECT_NE(r.texto("CODIGO"), "0");
    EXPECT_EQ(r.texto("DESCRICAO"), "Manutenção do sistema");

    ASSERT_TRUE(r.alterar());
    r.define("VALOR", "250,00");
    ASSERT_TRUE(r.confirmar());
    // The database gave the new row a code below the stored one: it is still the row edited.
    auto rows = linhas("SELECT CODIGO, VALOR FROM TCEMT_ANX_XLI ORDER BY CODIGO");
    ASSERT_EQ(rows.size(), 2u);
    // The new row sorts first because its code is below 7 and carries the edited 250,00; row 7
    // still has 1500,00.
    EXPECT_EQ(rows[0][1].asString(), "250,00");
    EXPECT_EQ(rows[1][0], Value(7));
    EXPECT_EQ(rows[1][1].asString(), "1500,00");

    // Deletes the current row, the new one; ui.shown is checked empty afterwards, so no message
    // appears.
    ASSERT_TRUE(r.excluir());
    rows = linhas("SELECT CODIGO FROM TCEMT_ANX_XLI");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], Value(7));
    EXPECT_TRUE(ui.shown.empty());
}

// Two justifications of the same entity and month differ only by N_ITEM; edits and deletes touch
// only the addressed item, and repeating an item is refused.
TEST_F(AnexosTest, JustificativasDoMesmoMesSeparadasPeloItem) {
    for (int item : {1, 2})
        db.insert("TCEMT_ANX_XLII", {{"ENTIDADE", 1},
                                     {"MES", "05"},
                                     {"ANO", "2014"},
                                     {"N_ITEM", item},
                                     {"DOCUMENTO", "Documento " + std::to_string(item)},
                                     {"MOTIVO", "O mesmo motivo"}});
    Registro r = abre("XLII");
    ASSERT_EQ(r.linhas(), 2u);
    // The load order of the two rows is not assumed: the record is moved to whichever row holds
    // item 2.
    r.posiciona(r.texto("N_ITEM") == "2" ? 0 : 1);
    ASSERT_EQ(r.texto("N_ITEM"), "2");
    ASSERT_TRUE(r.alterar());
    r.define("DOCUMENTO", "Balancete");
    // Only item 2's DOCUMENTO changes, so N_ITEM takes part in addressing the row on update.
    ASSERT_TRUE(r.confirmar());
    auto rows = linhas("SELECT N_ITEM, DOCUMENTO FROM TCEMT_ANX_XLII ORDER BY N_ITEM");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1], Value("Documento 1"));
    EXPECT_EQ(rows[1][1], Value("Balancete"));

    // A third item of the month, then the second one deleted: the others stay.
    ASSERT_TRUE(r.incluir());
    r.define("MES", "5");
    r.define("ENTIDADE", 1);
    r.define("N_ITEM", 3);
    r.define("DOCUMENTO", "Extrato");
    r.define("MOTIVO", "O mesmo motivo");
    ASSERT_TRUE(r.confirmar());
    ASSERT_EQ(r.texto("N_ITEM"), "3");
    // Deletes the current row, item 3 just saved, leaving items 1 and 2.
    ASSERT_TRUE(r.excluir());
    rows = linhas("SELECT N_ITEM FROM TCEMT_ANX_XLII ORDER BY N_ITEM");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], Value(1));
    EXPECT_EQ(rows[1][0], Value(2));

    // The same item twice in a month is refused by the table's key.
    ASSERT_TRUE(r.incluir());
    // "05" typed with two digits is the same month as the stored rows, so the new row collides
    // with item 1.
    r.define("MES", "05");
    r.define("ENTIDADE", 1);
    r.define("N_ITEM", 1);
    r.define("DOCUMENTO", "Repetido");
    r.define("MOTIVO", "x");
    EXPECT_FALSE(r.confirmar());
    // The key violation raised by the database is shown as the generic save error and nothing is
    // written.
    EXPECT_EQ(ui.shown.back().text, "Erro ao Gravar o Registro!");
    EXPECT_EQ(linhas("SELECT * FROM TCEMT_ANX_XLII").size(), 2u);
}

// The responsible CPF is checked when the field is left: an invalid number keeps the focus with
// one message, while a valid one or the bare mask "   .   .   -  " lets it go silently.
TEST_F(AnexosTest, CpfDoResponsavelVerificadoAoSair) {
    Registro r = abre("XXX");
    ASSERT_TRUE(r.incluir());
    r.define("CPF", "123.456.789-00");
    EXPECT_TRUE(r.sair("CPF").manterFoco);
    EXPECT_EQ(textos(), std::vector<std::string>{"CPF do responsável Inválido!"});
    r.define("CPF", "302.718.465-26");
    EXPECT_FALSE(r.sair("CPF").manterFoco);
    r.define("CPF", "   .   .   -  ");
    EXPECT_FALSE(r.sair("CPF").manterFoco);
    // Only the first, invalid CPF produced a message.
    EXPECT_EQ(ui.shown.size(), 1u);
}

// Leaving ENTIDADE fills the label beside it with the entity's name from TABEMPRESA.
TEST_F(AnexosTest, EntidadeComONomeAoLado) {
    Registro r = abre("VIII");
    ASSERT_TRUE(r.incluir());
    r.define("ENTIDADE", "2");
    r.sair("ENTIDADE");
    EXPECT_EQ(r.rotulo("ENTIDADE"), "Instituto de Previdência");
    // An unknown number opens the look-up; cancelled, no name stays beside it.
    r.define("ENTIDADE", "9");
    r.sair("ENTIDADE");
    EXPECT_EQ(r.rotulo("ENTIDADE"), "");
}

// ---------------------------------------------------------------- the automatic filling

class PreenchimentoTest : public AnexosTest {
  protected:
    // Counters give each liquidacao call its own FICHA and PKEMP, so allocations and commitments
    // never collide across calls.
    int ficha_ = 0, pkemp_ = 0;
    // An allocation of the entity with one commitment of the category and its liquidations
    // (date, liquidated, paid).
    void liquidacao(int empresa, const char* funcao, const char* tipo, bool extra,
                    const char* balcoTce, const char* catec,
                    std::initializer_list<std::tuple<Date, Decimal, Decimal>> liqs) {
        // Inserts one allocation (DESDIS), one commitment of category catec linked by FICHA
        // (DESPES), and one VIEWLIQ row per liquidation linked by PKEMP.
        ++ficha_;
        // A null funcao or balcoTce is stored as SQL null; extra is stored as "S" or "N".
        db.insert("DESDIS", {{"FICHA", ficha_},
                             {"EMPRESA", empresa},
                             {"FUNCAO", funcao ? Value(funcao) : Value()},
                             {"TIPO", tipo},
                             {"EXTRA", extra ? "S" : "N"},
                             {"BALCO_TCE", balcoTce ? Value(balcoTce) : Value()}});
        ++pkemp_;
        db.insert("DESPES", {{"PKEMP", pkemp_}, {"FICHA", ficha_}, {"CATEC", catec}});
        // NUMSUB restarts at 1 for each commitment, numbering its liquidations in the order given.
        int numsub = 0;
        for (const auto& [data, liq, pago] : liqs)
            db.insert("VIEWLIQ", {{"PKEMP", pkemp_},
                                  {"NUMSUB", ++numsub},
                                  {"DATAE", data},
                                  {"VADEM", liq},
                                  {"VAPAG", pago}});
    }
    // Values of the entity's single row after its first four columns, as strings; with zero or
    // several rows it returns one "linhas: N" entry, so the comparison fails and shows the count.
    std::vector<std::string> valores(const char* tabela, int entidade) {
        std::vector<std::string> v;
        const auto rows = linhas(std::string("SELECT * FROM ") + tabela +
                                 " WHERE ENTIDADE = " + std::to_string(entidade));
        if (rows.size() != 1) return {"linhas: " + std::to_string(rows.size())};
        // Index 4 skips the first four columns of SELECT *, leaving the value columns in table
        // order.
        for (size_t i = 4; i < rows[0].size(); ++i) v.push_back(rows[0][i].asString());
        return v;
    }
};

const Date kAbril{2014, 4, 10}, kMaio{2014, 5, 20};
// Whole reais as a two-place Decimal: reais(150) is Decimal{15000, 2}, read back as "150,00".
Decimal reais(int64_t v) {
    return Decimal{v * 100, 2};
}

TEST_F(PreenchimentoTest, CadaGrupoEParteNasSuasColunas) {
    // Employer liquidations of both categories in every group; the insured part from the
    // extra-budgetary allocations. Each amount is unique, so a sum in a wrong cell shows.
    struct Grupo {
        const char* funcao;
        const char* tipo;
        int base;
    };
    // In the expected tables these are, in order, the groups labelled Edu (12/EI), Sau (10/SD),
    // Fun (12/FM) and Dem (04/01).
    const Grupo grupos[] = {
        {"12", "EI", 100}, {"10", "SD", 200}, {"12", "FM", 300}, {"04", "01", 400}};
    for (const Grupo& g : grupos) {
        // April's 110 liquidated and 100 paid leave 10 carried into May, the previous balance of
        // every group in VII.
        liquidacao(
            1, g.funcao, g.tipo, false, nullptr, "3.1.91.13.00",
            {{kAbril, reais(g.base + 10), reais(g.base)}, {kMaio, reais(g.base + 1), reais(1)}});
        liquidacao(1, g.funcao, g.tipo, false, nullptr, "3.1.90.13.00",
                   {{kMaio, reais(g.base + 2), reais(2)}});
    }
    // The second education type of the employer part.
    liquidacao(1, "12", "EF", false, nullptr, "3.1.91.13.00", {{kMaio, reais(1000), reais(0)}});
    // Insured part: a withholding per type, the others' on the ledger account 21111019900.
    liquidacao(1, nullptr, "EI", true, nullptr, "3.3.90.39.00",
               {{kAbril, reais(150), reais(140)}, {kMaio, reais(105), reais(5)}});
    liquidacao(1, nullptr, "SD", true, nullptr, "3.3.90.39.00", {{kMaio, reais(205), reais(5)}});
    liquidacao(1, nullptr, "FM", true, nullptr, "3.3.90.39.00", {{kMaio, reais(305), reais(5)}});
    // The Dem group's insured part comes from type 02 on ledger 21111019900: 405 liquidated, 5
    // paid, 400 owed.
    liquidacao(1, nullptr, "02", true, "21111019900", "3.3.90.39.00",
               {{kMaio, reais(405), reais(5)}});
    // Neither the other entity's, nor June's, nor another category's liquidations count.
    liquidacao(2, "12", "EI", false, nullptr, "3.1.91.13.00", {{kMaio, reais(7777), reais(0)}});
    liquidacao(1, "12", "EI", false, nullptr, "3.1.91.13.00",
               {{Date{2014, 6, 2}, reais(8888), reais(0)}});
    liquidacao(1, "12", "EI", false, nullptr, "3.1.90.11.00", {{kMaio, reais(9999), reais(0)}});

    // Month 5 and entity 1; the returned list has one entry per entity filled.
    const auto vii = preencheAnexoPrevidencia(db.conn(), AnexoPrevidencia::VII, 5, 1);
    const auto viii = preencheAnexoPrevidencia(db.conn(), AnexoPrevidencia::VIII, 5, 1);
    ASSERT_EQ(vii.size(), 1u);
    EXPECT_EQ(vii[0].entidade, 1);
    EXPECT_EQ(vii[0].mes, "05");
    EXPECT_EQ(vii[0].ano, "2014");
    // nova is true because no May row existed for entity 1.
    EXPECT_TRUE(vii[0].nova);

    // Per group: previous balance, liquidated, paid, balance owed (employer), the same for the
    // insured part.
    const std::vector<std::string> esperadoVII = {
        "10,00", "1101,00", "1,00", "1110,00", "10,00", "105,00", "5,00", "110,00",  // Edu
        "10,00", "201,00",  "1,00", "210,00",  "0,00",  "205,00", "5,00", "200,00",  // Sau
        "10,00", "301,00",  "1,00", "310,00",  "0,00",  "305,00", "5,00", "300,00",  // Fun
        "10,00", "401,00",  "1,00", "410,00",  "0,00",  "405,00", "5,00", "400,00",  // Dem
    };
    EXPECT_EQ(valores("TCEMT_ANX_VII", 1), esperadoVII);
    const std::vector<std::string> esperadoVIII = {
        "0,00", "102,00", "2,00", "100,00", "10,00", "105,00", "5,00", "110,00",  // Edu
        "0,00", "202,00", "2,00", "200,00", "0,00",  "205,00", "5,00", "200,00",  // Sau
        "0,00", "302,00", "2,00", "300,00", "0,00",  "305,00", "5,00", "300,00",  // Fun
        "0,00", "402,00", "2,00", "400,00", "0,00",  "405,00", "5,00", "400,00",  // Dem
    };
    EXPECT_EQ(valores("TCEMT_ANX_VIII", 1), esperadoVIII);
    // Entity 2 has liquidations, but the filling was limited to entity 1, so no row is written for
    // it.
    EXPECT_TRUE(linhas("SELECT * FROM TCEMT_ANX_VII WHERE ENTIDADE = 2").empty());
}

// With no entity given, every entity is filled: an existing May row is updated in place, and an
// entity with no liquidations gets a new row whose previous balances come from its stored April
// row.
TEST_F(PreenchimentoTest, LinhaExistenteAtualizadaSaldoGuardadoSemLiquidacoes) {
    // Entity 1 has May's row already; entity 2 liquidated nothing in April or May, and its
    // April row holds the balances carried.
    db.insert("TCEMT_ANX_VII", {{"CODIGO", 50},
                                {"ENTIDADE", 1},
                                {"MES", "05"},
                                {"ANO", "2014"},
                                {"ED_VALOR2", Decimal{99999, 2}}});
    db.insert("TCEMT_ANX_VII", {{"CODIGO", 40},
                                {"ENTIDADE", 2},
                                {"MES", "04"},
                                {"ANO", "2014"},
                                {"ED_VALOR1", Decimal{111, 2}},
                                {"ED_VALOR5", Decimal{555, 2}},
                                {"DE_VALOR1", Decimal{-300, 2}},
                                {"DE_VALOR4", Decimal{777, 2}}});
    liquidacao(1, "12", "EI", false, nullptr, "3.1.91.13.00", {{kMaio, reais(50), reais(20)}});

    // std::nullopt fills every entity; results come in entity order, 1 then 2.
    const auto feitas = preencheAnexoPrevidencia(db.conn(), AnexoPrevidencia::VII, 5, std::nullopt);
    ASSERT_EQ(feitas.size(), 2u);
    EXPECT_EQ(feitas[0].entidade, 1);
    EXPECT_FALSE(feitas[0].nova);
    EXPECT_EQ(feitas[1].entidade, 2);
    EXPECT_TRUE(feitas[1].nova);

    const auto rows = linhas(
        "SELECT CODIGO, ED_VALOR1, ED_VALOR2, ED_VALOR3, ED_VALOR4 FROM TCEMT_ANX_VII WHERE "
        "ENTIDADE = 1");
    ASSERT_EQ(rows.size(), 1u);
    // CODIGO 50 is kept: the existing row is updated, not replaced.
    EXPECT_EQ(rows[0][0], Value(50));
    // ED_VALOR2 goes from 999,99 to the 50,00 liquidated, and ED_VALOR4 is 0 + 50 - 20 = 30,00.
    EXPECT_EQ(rows[0][2].asString(), "50,00");
    EXPECT_EQ(rows[0][4].asString(), "30,00");

    const std::vector<std::string> zeros(8, "0,00");
    // May's previous balances equal April's VALOR1 columns (1,11, 5,55 and -3,00) with no movement
    // added; the 7,77 in April's DE_VALOR4 does not carry over.
    std::vector<std::string> esperado = {"1,11", "0,00", "0,00", "1,11",
                                         "5,55", "0,00", "0,00", "5,55"};
    esperado.insert(esperado.end(), zeros.begin(), zeros.end());  // Sau
    esperado.insert(esperado.end(), zeros.begin(), zeros.end());  // Fun
    for (const char* v : {"-3,00", "0,00", "0,00", "-3,00", "0,00", "0,00", "0,00", "0,00"})
        esperado.push_back(v);
    // valores is not used here because entity 2 has two rows, April and May.
    const auto maio = linhas("SELECT * FROM TCEMT_ANX_VII WHERE ENTIDADE = 2 AND MES = '05'");
    ASSERT_EQ(maio.size(), 1u);
    std::vector<std::string> v;
    for (size_t i = 4; i < maio[0].size(); ++i) v.push_back(maio[0][i].asString());
    EXPECT_EQ(v, esperado);
    // Entity 1's May row and entity 2's April and May rows.
    EXPECT_EQ(linhas("SELECT * FROM TCEMT_ANX_VII").size(), 3u);
}

// The form's extra action fills the annex for the typed month and entity: without a month it warns
// and resets to an empty new row, with both it fills and edits the stored row, and entity 0 fills
// every entity.
TEST_F(PreenchimentoTest, PeloFormularioPedeMesEEntidadeEEditaALinha) {
    liquidacao(2, "10", "SD", false, nullptr, "3.1.90.13.00", {{kMaio, reais(80), reais(80)}});
    Registro r = abre("VIII");
    ASSERT_TRUE(r.incluir());
    // The extra action is offered while a new row is being typed.
    EXPECT_TRUE(r.estado().extra);
    r.define("ENTIDADE", 2);
    r.descricao().acaoExtra(r);
    EXPECT_EQ(ui.shown.back(),
              (MessageBox{"TCE/MT (2014)", BoxIcon::Information,
                          "É Necessário informar Empresa e Periodo antes de Prosseguir!"}));
    // A new row, empty.
    EXPECT_EQ(r.modo(), Modo::Edicao);
    EXPECT_TRUE(r.inserindo());
    // ENTIDADE was set above but is empty again: after the warning the record holds a fresh new
    // row.
    EXPECT_TRUE(r.vazio("ENTIDADE"));
    EXPECT_TRUE(linhas("SELECT * FROM TCEMT_ANX_VIII").empty());

    r.define("MES", "5");
    r.define("ENTIDADE", 2);
    ui.shown.clear();
    r.descricao().acaoExtra(r);
    EXPECT_EQ(textos(), std::vector<std::string>{
                            "Preenchimento Automático da Entidade/Periodo: 2/05 Efetuado com "
                            "Sucesso!"});
    EXPECT_EQ(r.modo(), Modo::Edicao);
    // The record now edits the stored row instead of inserting one.
    EXPECT_FALSE(r.inserindo());
    EXPECT_EQ(r.texto("ENTIDADE"), "2");
    EXPECT_EQ(r.texto("MES"), "05");
    // Entity 2's single health liquidation of 80, fully paid, lands in SA_VALOR2 and SA_VALOR3.
    EXPECT_EQ(r.texto("SA_VALOR2"), "80,00");
    EXPECT_EQ(r.texto("SA_VALOR3"), "80,00");
    EXPECT_EQ(linhas("SELECT * FROM TCEMT_ANX_VIII").size(), 1u);

    // Entity 0 fills every entity and edits the first one's row.
    EXPECT_FALSE(r.fechar());
    ASSERT_TRUE(r.incluir());
    r.define("MES", "05");
    r.define("ENTIDADE", 0);
    r.descricao().acaoExtra(r);
    EXPECT_EQ(r.texto("ENTIDADE"), "1");
    EXPECT_EQ(r.modo(), Modo::Edicao);
    // Entity 1 now has a row too, though it liquidated nothing, and the record edits it as the
    // first entity.
    EXPECT_EQ(linhas("SELECT * FROM TCEMT_ANX_VIII").size(), 2u);
}

// A database refusal of one entity's row makes the whole filling fail: called directly it throws,
// and through the form it shows one error, leaves the stored row as it was and returns to
// navigation.
TEST_F(PreenchimentoTest, LinhaRecusadaDesfazTudo) {
    db.insert("TCEMT_ANX_VII", {{"CODIGO", 50},
                                {"ENTIDADE", 1},
                                {"MES", "05"},
                                {"ANO", "2014"},
                                {"ED_VALOR2", Decimal{123, 2}}});
    liquidacao(1, "12", "EI", false, nullptr, "3.1.91.13.00", {{kMaio, reais(50), reais(20)}});
    // SET TERM switches the statement terminator to ^ so the semicolons inside the trigger body do
    // not end the statement; the trigger refuses only inserts for entity 2.
    db.script(
        "CREATE EXCEPTION E_RECUSA 'recusada';\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER T_RECUSA FOR TCEMT_ANX_VII BEFORE INSERT AS BEGIN "
        "IF (NEW.ENTIDADE = 2) THEN EXCEPTION E_RECUSA; END^\n"
        "SET TERM ; ^\n");
    // Entity 1's May row already exists, so only entity 2's insert reaches the trigger.
    EXPECT_THROW(preencheAnexoPrevidencia(db.conn(), AnexoPrevidencia::VII, 5, std::nullopt),
                 fb::FbError);

    Registro r = abre("VII");
    ASSERT_TRUE(r.incluir());
    r.define("MES", "05");
    r.define("ENTIDADE", 0);
    r.descricao().acaoExtra(r);
    EXPECT_EQ(ui.shown,
              (std::vector<MessageBox>{{"Erro", BoxIcon::Error, "Erro ao Gravar o Registro!"}}));
    const auto rows = linhas("SELECT CODIGO, ED_VALOR2 FROM TCEMT_ANX_VII");
    ASSERT_EQ(rows.size(), 1u);
    // Still 1,23 rather than the 50,00 the filling computes for entity 1, so entity 1's update did
    // not survive entity 2's refusal.
    EXPECT_EQ(rows[0][1].asString(), "1,23");
    // The form's rows show only the stored one.
    EXPECT_EQ(r.linhas(), 1u);
    EXPECT_EQ(r.modo(), Modo::Navegacao);
}

}  // namespace
}  // namespace aplicmt::reports
