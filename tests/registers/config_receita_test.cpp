// The revenue code mapping's model on a real embedded database: the pages and the deduction
// class read at opening, the codes chosen and cleared, the cancelled posting typed, the three
// pages saved in one transaction, a rejected save rolled back whole with every change kept.
#include "registers/config_receita.h"

#include <gtest/gtest.h>

#include "tests/support/test_database.h"

namespace aplicmt::registers {
namespace {

using aplicmt::testing::TestDatabase;
using P = PaginaReceita;

class ConfigReceitaTest : public ::testing::Test {
  protected:
    ConfigReceitaTest() {
        receita("1721.01.02.00", "Cota-Parte do FPM");
        receita("1990.99.00.00", "Outras Receitas");
        receita("9517.21.01.02", "Dedução do FPM");
        db.insert("RECORC_DEDUCOES", {{"FICHA", 10},
                                      {"CODRE", "1721.01.02.00"},
                                      {"CODRE_REF", "9517.21.01.02"},
                                      {"VALOR", Decimal::parse("-200.00").value()}});
        db.insert("DESCON", {{"CONTA", "101"}, {"BALCO", "1111"}});
        ficha(10, "1721.01.02.00", "N");
        ficha(11, "9517.21.01.02", "N");  // a deduction: its postings are not listed
        ficha(12, "1990.99.00.00", "S");  // extra-budgetary: not listed
        // A cancellation posted at a time of day, with cents: it must still be addressable.
        posting(1, 10, "101", Value(Timestamp{{2014, 5, 6}, {14, 35, 12, 0}}), "-1234.56");
        posting(2, 10, "101", Value(Timestamp{{2014, 5, 2}, {}}), "5000.00");  // positive
        posting(3, 11, "101", Value(Timestamp{{2014, 5, 7}, {}}), "-20.00");
        posting(4, 12, "101", Value(Timestamp{{2014, 5, 7}, {}}), "-30.00");
        posting(5, 10, "999", Value(Timestamp{{2014, 5, 8}, {}}), "-40.00");  // no account
        posting(6, 10, "101", Value(Timestamp{{2014, 5, 9}, {}}), "-0.50");
    }
    void receita(const char* codre, const char* nome) {
        db.insert("RECTAB", {{"CODRE", codre}, {"NOMRE", nome}});
    }
    void ficha(int f, const char* codre, const char* extra) {
        db.insert("RECDIS", {{"FICHA", f}, {"CODRE", codre}, {"EXTRA", extra}});
    }
    void posting(int nlanc, int f, const char* conta, Value dtrec, const char* valor) {
        db.insert("RECEIT", {{"NLANC", nlanc},
                             {"FICHA", f},
                             {"CONTA", conta},
                             {"DTREC", std::move(dtrec)},
                             {"VAREC", Decimal::parse(valor).value()},
                             {"HISTO", "Estorno"}});
    }
    std::unique_ptr<ConfigReceita> abre() {
        auto c = std::make_unique<ConfigReceita>(db.conn(), ui);
        c->setLockReader([] { return std::nullopt; });
        EXPECT_TRUE(c->abrir());
        return c;
    }
    // A page's column, in the order shown; null as "<null>".
    static std::vector<std::string> coluna(const ConfigReceita& c, P p, const char* campo) {
        std::vector<std::string> v;
        const packet::Table& t = c.tabela(p);
        for (packet::RowId id : c.linhas(p))
            v.push_back(t.isNull(id, t.field(campo)) ? "<null>"
                                                     : std::string(t.text(id, t.field(campo))));
        return v;
    }
    packet::RowId linha(const ConfigReceita& c, P p, const char* campo, const char* valor) {
        const packet::Table& t = c.tabela(p);
        for (packet::RowId id : c.linhas(p))
            if (t.text(id, t.field(campo)) == valor) return id;
        ADD_FAILURE() << campo << " = " << valor;
        return 0;
    }
    std::string banco(const std::string& sql) {
        const auto r = db.conn().query(sql);
        return r.empty() || r[0][0].isNull() ? "<null>" : r[0][0].asString();
    }
    std::vector<std::string> textos() const {
        std::vector<std::string> t;
        for (const auto& b : ui.shown) t.push_back(b.text);
        return t;
    }

    TestDatabase db;
    RecordingInteraction ui{true};
};

TEST_F(ConfigReceitaTest, AbrePaginasClasseEDescricoes) {
    receita("1112.02.00.00", "IPTU");
    db.insert("RECORC_DEDUCOES", {{"FICHA", 9}, {"CODRE", "1112.02.00.00"}, {"CODRE_REF", "94"}});
    auto c = abre();
    EXPECT_TRUE(ui.shown.empty());
    // The class is that of the first deduction by revenue code.
    EXPECT_EQ(c->receitas(), "94");
    EXPECT_EQ(c->tituloDeducoes(), "  Configurar Rúbricas de Receitas de Dedução (94xx)");
    EXPECT_EQ(coluna(*c, P::Deducoes, "CODRE"),
              (std::vector<std::string>{"1112.02.00.00", "1721.01.02.00"}));
    EXPECT_EQ(c->tabela(P::Todas).rowCount(), 4u);
    EXPECT_EQ(c->descricao("1721.01.02.00"), "Cota-Parte do FPM");
    EXPECT_EQ(c->descricao("0000.00.00.00"), "");
    // Negative budget postings with an account, filled or not.
    auto nlancs = coluna(*c, P::Anulacao, "NLANC");
    std::sort(nlancs.begin(), nlancs.end());
    EXPECT_EQ(nlancs, (std::vector<std::string>{"1", "6"}));
    EXPECT_FALSE(c->pendente());
}

TEST_F(ConfigReceitaTest, SemClasseDeDeducaoAvisaEFecha) {
    for (const char* caso : {"sem deduções", "deducao sem classe"}) {
        SCOPED_TRACE(caso);
        db.conn().execute("DELETE FROM RECORC_DEDUCOES");
        if (std::string(caso) == "deducao sem classe")
            db.insert("RECORC_DEDUCOES", {{"FICHA", 10}, {"CODRE", "1721.01.02.00"}});
        ui.shown.clear();
        ConfigReceita c(db.conn(), ui);
        EXPECT_FALSE(c.abrir());
        EXPECT_EQ(textos(),
                  std::vector<std::string>{"Receitas de Dedução não configurada no Orçamento."});
        EXPECT_TRUE(c.tabela(P::Deducoes).empty());
    }
}

TEST_F(ConfigReceitaTest, CodigosEscolhidosApagadosEAnulacaoGravadosNumaTransacao) {
    db.conn().execute(
        "UPDATE RECTAB SET CODRE_ORIGEM = '1999.99.00.00' WHERE CODRE = '9517.21.01.02'");
    auto c = abre();
    const auto ded = linha(*c, P::Deducoes, "CODRE", "1721.01.02.00");
    EXPECT_EQ(c->textoPesquisa(P::Deducoes, ded), "9.7.2.1.");
    EXPECT_EQ(ConfigReceita::prefixoBase(P::Deducoes), "9.7");
    ASSERT_TRUE(c->defineCodigo(P::Deducoes, ded, "9.7.2.1.01.02"));
    EXPECT_TRUE(c->pendente());  // at once, without leaving the row

    const auto outra = linha(*c, P::Todas, "CODRE", "1990.99.00.00");
    EXPECT_EQ(c->textoPesquisa(P::Todas, outra), "1.9.9.0");
    EXPECT_EQ(ConfigReceita::prefixoBase(P::Todas), "");
    ASSERT_TRUE(c->defineCodigo(P::Todas, outra, "1.9.1.9.99.00.00"));
    EXPECT_TRUE(c->apagaCodigo(P::Todas, linha(*c, P::Todas, "CODRE", "9517.21.01.02")));
    EXPECT_FALSE(c->apagaCodigo(P::Todas, linha(*c, P::Todas, "CODRE", "1721.01.02.00")));

    const auto anulacao = linha(*c, P::Anulacao, "NLANC", "1");
    EXPECT_FALSE(c->defineAnulada(anulacao, "2,5"));  // not a whole number: refused
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "'2,5' não é um inteiro válido para o campo NLANC_ANULA");
    ASSERT_TRUE(c->defineAnulada(anulacao, " 2 "));
    ui.shown.clear();

    ASSERT_TRUE(c->confirmar());
    EXPECT_EQ(ui.shown,
              (std::vector<MessageBox>{{"", BoxIcon::Information, "Salvo com sucesso!"}}));
    EXPECT_FALSE(c->pendente());
    EXPECT_EQ(banco("SELECT COD_TCE FROM RECORC_DEDUCOES"), "9721.01.02.00");
    EXPECT_EQ(banco("SELECT CODRE_ORIGEM FROM RECTAB WHERE CODRE = '1990.99.00.00'"),
              "1919.99.00.00");
    EXPECT_EQ(banco("SELECT CODRE_ORIGEM FROM RECTAB WHERE CODRE = '9517.21.01.02'"), "<null>");
    EXPECT_EQ(banco("SELECT CODRE_ORIGEM FROM RECTAB WHERE CODRE = '1721.01.02.00'"), "<null>");
    EXPECT_EQ(banco("SELECT NLANC_ANULA FROM RECEIT WHERE NLANC = 1"), "2");
    // The posting keeps its time of day and its cents.
    EXPECT_EQ(
        banco("SELECT CAST(DTREC AS VARCHAR(30)) || ' ' || VAREC FROM RECEIT WHERE NLANC = 1"),
        "2014-05-06 14:35:12.0000 -1234.56");

    // The working copy holds what was saved: a second save finds nothing, and the saved values
    // address their rows for the next one.
    ui.shown.clear();
    EXPECT_FALSE(c->confirmar());
    EXPECT_EQ(ui.shown,
              (std::vector<MessageBox>{{"", BoxIcon::Warning, "Nenhum registro a ser salvo!"}}));
    ASSERT_TRUE(c->apagaCodigo(P::Deducoes, ded));
    ASSERT_TRUE(c->defineAnulada(anulacao, ""));
    ASSERT_TRUE(c->confirmar());
    EXPECT_EQ(banco("SELECT COD_TCE FROM RECORC_DEDUCOES"), "<null>");
    EXPECT_EQ(banco("SELECT NLANC_ANULA FROM RECEIT WHERE NLANC = 1"), "<null>");
}

TEST_F(ConfigReceitaTest, RecusaVoltaAtrasTudoEMantemAsAlteracoesPendentes) {
    auto c = abre();
    const auto outra = linha(*c, P::Todas, "CODRE", "1990.99.00.00");
    const auto ded = linha(*c, P::Deducoes, "CODRE", "1721.01.02.00");
    ASSERT_TRUE(c->defineCodigo(P::Todas, outra, "1.9.1.9.99.00.00"));
    ASSERT_TRUE(c->defineCodigo(P::Deducoes, ded, "9.7.2.1.01.02"));
    // Another workstation changed the deduction meanwhile: its update addresses no row.
    db.conn().execute("UPDATE RECORC_DEDUCOES SET COD_TCE = '9721.01.05.00'");
    EXPECT_FALSE(c->confirmar());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0], (MessageBox{"Erro", BoxIcon::Error,
                                       "Erro ao Gravar o Registro!\r\rObs.: Verifique a trava do "
                                       "Diário. Pode ser ela o bloqueio da gravação!"}));
    // "Todas as Receitas" went first and was rolled back with the rest.
    EXPECT_EQ(banco("SELECT CODRE_ORIGEM FROM RECTAB WHERE CODRE = '1990.99.00.00'"), "<null>");
    EXPECT_EQ(banco("SELECT COD_TCE FROM RECORC_DEDUCOES"), "9721.01.05.00");
    EXPECT_TRUE(c->pendente());
    const packet::Table& todas = c->tabela(P::Todas);
    EXPECT_EQ(todas.text(outra, todas.field("CODRE_ORIGEM")), "1919.99.00.00");
    EXPECT_EQ(coluna(*c, P::Deducoes, "COD_TCE"), std::vector<std::string>{"9721.01.02.00"});

    // Fechar drops them.
    c->descarta();
    EXPECT_FALSE(c->pendente());
    EXPECT_EQ(coluna(*c, P::Deducoes, "COD_TCE"), std::vector<std::string>{"<null>"});
}

TEST_F(ConfigReceitaTest, TituloDaColunaOrdena) {
    using V = std::vector<std::string>;
    // "Deduções": ascending at every click.
    db.insert("RECORC_DEDUCOES", {{"FICHA", 3}, {"CODRE", "1990.99.00.00"}, {"CODRE_REF", "95"}});
    auto c = abre();
    c->ordena(P::Deducoes, "FICHA");
    EXPECT_EQ(coluna(*c, P::Deducoes, "FICHA"), (V{"3", "10"}));
    c->ordena(P::Deducoes, "FICHA");
    EXPECT_EQ(coluna(*c, P::Deducoes, "FICHA"), (V{"3", "10"}));
    // The others: ascending, then alternating; another title starts ascending again.
    c->ordena(P::Anulacao, "VAREC");
    EXPECT_EQ(coluna(*c, P::Anulacao, "NLANC"), (V{"1", "6"}));
    c->ordena(P::Anulacao, "VAREC");
    EXPECT_EQ(coluna(*c, P::Anulacao, "NLANC"), (V{"6", "1"}));
    c->ordena(P::Anulacao, "NLANC");
    EXPECT_EQ(coluna(*c, P::Anulacao, "NLANC"), (V{"1", "6"}));
    c->ordena(P::Todas, "CODRE");
    c->ordena(P::Todas, "CODRE");
    EXPECT_EQ(coluna(*c, P::Todas, "CODRE").front(), "9517.21.01.02");
    c->ordena(P::Todas, "DESCRICAO");  // not a column of the page: the order stays
    EXPECT_EQ(coluna(*c, P::Todas, "CODRE").front(), "9517.21.01.02");
}

}  // namespace
}  // namespace aplicmt::registers
