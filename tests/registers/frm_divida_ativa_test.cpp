// The active-debt windows: the inscription, its write-offs and executions edited one section at
// a time, details that follow the inscription, and the write-off rules by modality.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "data/packet/writer.h"
#include "registers/divida_ativa.h"
#include "registers/ui/frm_divida_ativa.h"
#include "registers/ui/frm_registro.h"
#include "tests/app/qt_app.h"
#include "tests/registers/escolhas_teste.h"
#include "tests/registers/preenche_teste.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

namespace aplicmt::registers::ui {
namespace {

// Each test gets its own database, temporary folder, message recorder and scripted choices. SetUp
// seeds the lookup data that the forms validate against.
class DividaAtivaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A Qt application has to exist before any widget is created.
        aplicmt::testing::qtApp();
        // Writes the write-off modality packet, codes "1" to "8", into the temporary folder. That
        // folder is the path pasta() hands to every form and model below.
        packet::Table t(
            {packet::Field::text("MBDA_CODIGO", 2), packet::Field::text("MBDA_DESCRICAO", 60)});
        for (const char* c : {"1", "2", "3", "4", "5", "6", "7", "8"})
            t.append({Value(c), Value(std::string("Modalidade ") + c)});
        packet::savePacket(t, aplic / "MODALIDADE_BAIXA_DIVIDA_ATIVA.XML");
        db.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "Prefeitura"}});
        db.insert("CONPLA_TCE", {{"BALCO", "41112020000"}, {"NOME", "IPTU"}, {"TIPO", "A"}});
        db.insert("RECTAB",
                  {{"CODRE", "1112.02.00.00"}, {"NOMRE", "IPTU"}, {"CODRENUMERO", "1112020000"}});
        // Law 12 of 2013 is the only law. In BaixaPorModalidade, law 99 or year 2014 fails the
        // lookup and 12/2013 passes.
        db.insert("TCEMT_LEI",
                  {{"EMPRESA", 1}, {"LEI_NUMERO", 12}, {"DATAAPROVACAO", Date{2013, 3, 4}}});
        // Record 7 is the CODIF typed for the execution and given to the non-tax inscription.
        db.insert("DESFOR", {{"CODIF", 7}, {"NOME", "Contribuinte"}});
    }
    // The trailing slash lets callers append file names directly.
    std::string pasta() const { return aplic.path().string() + "/"; }
    void digita(FrmRegistro* f, const std::string& coluna, const QString& texto) {
        testing::preenche(*f, coluna, texto);
    }
    // Returns the text of the last message shown, or an empty string when none was shown, so a
    // check never indexes an empty vector.
    std::string ultima() const { return ui.shown.empty() ? std::string() : ui.shown.back().text; }
    // Takes the first column of the first row as an integer, so the query must return at least one
    // row.
    int64_t conta(const std::string& sql) { return db.conn().query(sql)[0][0].asInt(); }

    aplicmt::testing::TestDatabase db;
    aplicmt::testing::TempDir aplic;
    // Records what was shown (shown) and what was asked (asked). The tests inspect and clear both.
    RecordingInteraction ui{true};
    testing::EscolhasRoteiro escolhas;
};

// Whether every control a user could act on in the section is disabled.
bool travada(FrmRegistro* f) {
    // The section's grid is checked along with its four buttons.
    return !f->btnIncluir()->isEnabled() && !f->btnAlterar()->isEnabled() &&
           !f->btnExcluir()->isEnabled() && !f->btnConfirmar()->isEnabled() &&
           !f->grade()->isEnabled();
}

TEST_F(DividaAtivaTest, InscricaoBaixaEExecucaoUmaSecaoPorVez) {
    FrmDividaAtiva f(dividaAtivaTributaria(), db.conn(), ui, escolhas, pasta());
    // The inscription section's lock reader always returns an empty optional, so this test does
    // not depend on any stored lock state.
    f.divida().secao(Secao::Inscricao).setLockReader([] { return std::nullopt; });
    f.show();
    f.activateWindow();
    // Events are processed so the key press and the visibility checks act on a window that is
    // already shown.
    QApplication::processEvents();
    FrmRegistro* insc = f.secao(Secao::Inscricao);
    FrmRegistro* bx = f.secao(Secao::Baixa);
    FrmRegistro* ex = f.secao(Secao::Execucao);
    EXPECT_EQ(f.btnFechar()->text(), "Fecha&r");
    // Escape on a section's grid must leave that section visible.
    QTest::keyClick(bx->grade(), Qt::Key_Escape);  // a section does not close on its own
    EXPECT_TRUE(bx->isVisible());

    // A write-off before any inscription is refused and points at the inscription's Incluir.
    QTest::mouseClick(bx->btnIncluir(), Qt::LeftButton);
    // While the write-off is being added, both other sections are locked.
    EXPECT_TRUE(travada(insc));
    EXPECT_TRUE(travada(ex));
    EXPECT_EQ(f.btnFechar()->text(), "Cancela&r");
    // Dates are typed as ddmmyyyy digits: "10052014" is 10 May 2014.
    for (const auto& [c, t] : std::vector<std::pair<std::string, QString>>{
             {"MODALIDADE", "4"}, {"VLRPRINCIPAL", "10"}, {"VLRENCARGOS", "1"},
             {"DTBAIXA", "10052014"}})
        digita(bx, c, t);
    QTest::mouseClick(bx->btnConfirmar(), Qt::LeftButton);
    // Nothing reaches TCEMT_BXDIVTRIB while no inscription exists.
    EXPECT_EQ(ultima(), "Dados da Inscrição da Divida são Obrigatórios!!!");
    EXPECT_EQ(conta("SELECT COUNT(*) FROM TCEMT_BXDIVTRIB"), 0);
    // Closing in edit mode cancels the pending write-off and unlocks the other sections.
    QTest::mouseClick(f.btnFechar(), Qt::LeftButton);  // cancels everything
    EXPECT_EQ(f.btnFechar()->text(), "Fecha&r");
    EXPECT_FALSE(travada(insc));

    // The inscription: saved, its code shown, the details now its own.
    QTest::mouseClick(insc->btnIncluir(), Qt::LeftButton);
    EXPECT_TRUE(travada(bx));
    EXPECT_FALSE(bx->editor("MODALIDADE")->isEnabled());
    // A new tax inscription starts with TIPO "1" before anything is typed.
    EXPECT_EQ(f.divida().secao(Secao::Inscricao).texto("TIPO"), "1");
    for (const auto& [c, t] : std::vector<std::pair<std::string, QString>>{
             {"EMPRESA", "1"}, {"DATAINSCRICAO", "02052014"}, {"ANOREF", "2013"},
             {"CODRE", "1112020000"}, {"VALOR", "500"}})
        digita(insc, c, t);
    // The typed revenue matched RECTAB's CODRENUMERO, so no choice dialog was opened.
    EXPECT_TRUE(escolhas.titulos.empty());  // the revenue was found: no look-up
    QTest::mouseClick(insc->btnConfirmar(), Qt::LeftButton);
    ASSERT_EQ(ultima(), "Registro Gravado com Sucesso!!!");
    // The new key is read back as the highest CODIGO, and the form's CODIGO editor must show the
    // same value.
    const int64_t codigo = conta("SELECT MAX(CODIGO) FROM TCEMT_INSCDIVTRIB");
    EXPECT_GT(codigo, 0);
    EXPECT_EQ(qobject_cast<QLineEdit*>(insc->editor("CODIGO"))->text().toLongLong(), codigo);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM TCEMT_INSCDIVTRIB WHERE CODRE = '1112.02.00.00'"), 1);

    // A write-off at once belongs to it.
    QTest::mouseClick(bx->btnIncluir(), Qt::LeftButton);
    for (const auto& [c, t] : std::vector<std::pair<std::string, QString>>{
             {"MODALIDADE", "4"}, {"VLRPRINCIPAL", "10"}, {"VLRENCARGOS", "1"},
             {"DTBAIXA", "10052014"}})
        digita(bx, c, t);
    QTest::mouseClick(bx->btnConfirmar(), Qt::LeftButton);
    ASSERT_EQ(ultima(), "Registro Gravado com Sucesso!!!");
    // The write-off is linked through CODINSC to the inscription just saved.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM TCEMT_BXDIVTRIB WHERE CODINSC = " +
                    std::to_string(codigo)),
              1);
    EXPECT_EQ(bx->grade()->model()->rowCount(), 1);
    // ... and is addressed by its stored code: altered at once.
    QTest::mouseClick(bx->btnAlterar(), Qt::LeftButton);
    digita(bx, "VLRENCARGOS", "2");
    QTest::mouseClick(bx->btnConfirmar(), Qt::LeftButton);
    EXPECT_EQ(ultima(), "Registro Gravado com Sucesso!!!");
    EXPECT_EQ(conta("SELECT COUNT(*) FROM TCEMT_BXDIVTRIB WHERE VLRENCARGOS = 2"), 1);

    // An execution too; then the inscription with details is not deleted.
    QTest::mouseClick(ex->btnIncluir(), Qt::LeftButton);
    for (const auto& [c, t] : std::vector<std::pair<std::string, QString>>{
             {"CODIF", "7"}, {"VALOREXEC", "11"}, {"NUMPROTOC", "P-1"},
             {"DATAEXEC", "12052014"}, {"SITUACAO", "1"}})
        digita(ex, c, t);
    QTest::mouseClick(ex->btnConfirmar(), Qt::LeftButton);
    ASSERT_EQ(ultima(), "Registro Gravado com Sucesso!!!");
    ui.shown.clear();
    const size_t perguntas = ui.asked.size();
    QTest::mouseClick(insc->btnExcluir(), Qt::LeftButton);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].caption, "Dependência");
    EXPECT_EQ(ui.shown[0].text,
              "Existem registros de Baixa ou Execução ligados a esta Inscrição.\rAntes de "
              "Excluir remova os registros ligados a este lançamento.\r\rProcesso Cancelado!!!");
    EXPECT_EQ(ui.asked.size(), perguntas);
    // The refused deletion leaves the inscription and both details in place.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM TCEMT_INSCDIVTRIB"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM TCEMT_BXDIVTRIB"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM TCEMT_EXECDIVTRIB"), 1);

    // The details follow the current inscription.
    db.insert("TCEMT_INSCDIVTRIB", {{"CODIGO", 0}, {"EMPRESA", 1}});
    // Outside edit mode the same button closes the window.
    QTest::mouseClick(f.btnFechar(), Qt::LeftButton);  // browse mode: closes
    EXPECT_FALSE(f.isVisible());
    // A fresh form reads both inscriptions. Each one is positioned and synchronised in turn, and
    // Baixa must then hold 1 row for codigo and 0 for CODIGO 0.
    FrmDividaAtiva g(dividaAtivaTributaria(), db.conn(), ui, escolhas, pasta());
    auto& i = g.divida().secao(Secao::Inscricao);
    ASSERT_EQ(i.linhas(), 2u);
    for (int l = 0; l < 2; ++l) {
        i.posiciona(l);
        g.divida().sincroniza();
        EXPECT_EQ(g.divida().secao(Secao::Baixa).linhas(),
                  i.valor("CODIGO").asInt() == codigo ? 1u : 0u);
    }
}

// One write-off attempt. The modality is kept as typed. A null lei leaves the law number empty, a
// null ano or motivo leaves that field undefined, and mensagem is the last message expected.
struct CasoBaixa {
    const char* modalidade;
    Value lei;
    const char* ano;
    const char* motivo;
    std::string mensagem;
};

TEST_F(DividaAtivaTest, BaixaPorModalidade) {
    // Inscription 5 is inserted directly, so every case writes against an existing inscription.
    db.insert("TCEMT_INSCDIVTRIB", {{"CODIGO", 5},
                                    {"EMPRESA", 1},
                                    {"DATAINSCRICAO", Date{2014, 5, 2}},
                                    {"ANOREF", "2013"},
                                    {"CODRE", "1112.02.00.00"},
                                    {"VALOR", Decimal{50000, 2}}});
    const std::string semLei =
        "Campo Lei não deve ser preenchido quando as Modalidade da Baixa for diferente de 1, 2 "
        "e 3!!!";
    const std::string semMotivo =
        "Campo Motivo não deve ser preenchido quando a Modalidade da Baixar for diferente de 1, "
        "2, 3 e 7!!!";
    // The failing cases come before the three that save. Law or law year is refused outside
    // modalities 1 to 3. Modalities 3 and 7 need a reason, and 8 refuses one. Law 99, or year
    // 2014, is not found beside 12/2013. Modality 2 needs a law.
    const std::vector<CasoBaixa> casos = {
        {"5", Value(12), "2013", nullptr, semLei},
        {"5", Value(), "2013", nullptr,
         "Campo Ano Lei não deve ser preenchido quando as Modalidade da Baixa for diferente de "
         "1, 2 e 3!!!"},
        {"7", Value(), nullptr, nullptr, "Campo Motivo Obrigatório!!!"},
        {"8", Value(), nullptr, "Cancelada", semMotivo},
        {"1", Value(99), "2013", "Remissão", "Campo de LEI e Ano da Lei não existem no cadastro de LEIS!!!"},
        {"1", Value(12), "2014", "Remissão", "Campo de LEI e Ano da Lei não existem no cadastro de LEIS!!!"},
        {"2", Value(), nullptr, "Anistia", "Campo Lei Obrigatório!!!"},
        {"3", Value(12), "2013", nullptr, "Campo Motivo Obrigatório!!!"},
        {"1", Value(12), "2013", "Remissão", "Registro Gravado com Sucesso!!!"},
        {"7", Value(), nullptr, "Prescrita", "Registro Gravado com Sucesso!!!"},
        // As typed: "01" is not modality 1, so it takes neither law nor reason.
        {"01", Value(), nullptr, nullptr, "Registro Gravado com Sucesso!!!"},
    };
    // The model is used without widgets, and abrir must run before incluir.
    DividaAtiva d(dividaAtivaTributaria(), db.conn(), ui, escolhas, pasta());
    d.abrir();
    int gravadas = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.modalidade) + " " + c.mensagem);
        ASSERT_TRUE(d.incluir(Secao::Baixa));
        Registro& b = d.secao(Secao::Baixa);
        b.define("MODALIDADE", Value(c.modalidade));
        b.define("VLRPRINCIPAL", Value(Decimal{1000, 2}));
        b.define("VLRENCARGOS", Value(Decimal{100, 2}));
        b.define("DTBAIXA", Value(Date{2014, 5, 10}));
        b.define("LEI_NUMERO", c.lei);
        if (c.ano) b.define("ANOLEI", Value(c.ano));
        if (c.motivo) b.define("MOTIVO", Value(c.motivo));
        const bool ok = d.gravar(Secao::Baixa);
        EXPECT_EQ(ultima(), c.mensagem);
        if (ok) {
            ++gravadas;
        } else {
            EXPECT_EQ(d.emEdicao(), Secao::Baixa);
            EXPECT_FALSE(d.fechar());
        }
        EXPECT_FALSE(d.emEdicao());
    }
    // Three cases save, so the table and the section must both hold exactly that number.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM TCEMT_BXDIVTRIB WHERE CODINSC = 5"), gravadas);
    EXPECT_EQ(d.secao(Secao::Baixa).linhas(), static_cast<size_t>(gravadas));
}

// Non-tax: the details need the inscription's fields, and two revenues need the court's process.
TEST_F(DividaAtivaTest, NaoTributariaPedeInscricaoEProcesso) {
    DividaAtiva d(dividaAtivaNaoTributaria(), db.conn(), ui, escolhas, pasta());
    d.abrir();
    // An execution may be started with no inscription. The inscription section is then locked, and
    // saving the execution is refused.
    ASSERT_TRUE(d.incluir(Secao::Execucao));
    EXPECT_TRUE(d.bloqueada(Secao::Inscricao));
    EXPECT_FALSE(d.incluir(Secao::Inscricao));
    EXPECT_FALSE(d.gravar(Secao::Inscricao));
    EXPECT_FALSE(d.gravar(Secao::Execucao));
    EXPECT_EQ(ultima(), "Dados da Inscrição da Divida são Obrigatórios!!!");
    EXPECT_TRUE(d.focoIncluirInscricao());
    // This fechar cancels the execution and returns false.
    EXPECT_FALSE(d.fechar());

    db.insert("RECTAB", {{"CODRE", "1921.06.51.00"}, {"NOMRE", "Multas do tribunal"}});
    ASSERT_TRUE(d.incluir(Secao::Inscricao));
    Registro& i = d.secao(Secao::Inscricao);
    i.define("EMPRESA", Value(1));
    i.define("DATAINSCRICAO", Value(Date{2014, 5, 2}));
    i.define("ANOREF", Value("2013"));
    i.define("CODRE", Value("1921.06.51.00"));
    i.define("VALOR", Value(Decimal{100, 0}));
    i.define("CODIF", Value(7));
    EXPECT_FALSE(d.gravar(Secao::Inscricao));
    EXPECT_EQ(ultima(), "Número do Processo TCE Obrigatório para esta receita!!!");
    i.define("PROCESSOTCE", Value("12345/2013"));
    ASSERT_TRUE(d.gravar(Secao::Inscricao));

    ASSERT_TRUE(d.incluir(Secao::Execucao));
    Registro& e = d.secao(Secao::Execucao);
    e.define("VALOREXEC", Value(Decimal{100, 0}));
    e.define("DATAEXEC", Value(Date{2014, 5, 20}));
    EXPECT_FALSE(d.gravar(Secao::Execucao));
    EXPECT_EQ(ultima(), "Campo Numero do Protocolo Obrigatório!!!");
    e.define("NUMPROTOC", Value("P-9"));
    ASSERT_TRUE(d.gravar(Secao::Execucao));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM TCEMT_EXECDIVNTRIB A JOIN TCEMT_INSCDIVNTRIB I ON "
                    "I.CODIGO = A.CODINSC WHERE I.PROCESSOTCE = '12345/2013'"),
              1);
    // Cancelling an alteration reads all three sections again.
    ASSERT_TRUE(d.alterar(Secao::Execucao));
    e.define("NUMPROTOC", Value("P-10"));
    // Cancelling restores NUMPROTOC "P-9". Only the second fechar, with nothing in edition,
    // returns true.
    EXPECT_FALSE(d.fechar());
    EXPECT_EQ(e.texto("NUMPROTOC"), "P-9");
    EXPECT_TRUE(d.fechar());
}

}  // namespace
}  // namespace aplicmt::registers::ui
