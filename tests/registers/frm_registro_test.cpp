// The register form on the offscreen platform: the mode switch with its button states, the
// first failing confirm check taking the focus, the council type label following the current
// row, ordering by a column title, and the manual-entry list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include "data/packet/writer.h"
#include "registers/cadastros.h"
#include "registers/lista_manual.h"
#include "registers/ui/frm_lista_manual.h"
#include "registers/ui/frm_registro.h"
#include "tests/registers/escolhas_teste.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

namespace aplicmt::registers::ui {
namespace {

QApplication& app() {
    static int argc = 1;
    static char nome[] = "test_registers";
    static char* argv[] = {nome, nullptr};
    // Never destroyed: it must outlive every widget of the program.
    static auto* a = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *a;
}

class FrmRegistroTest : public ::testing::Test {
  protected:
    void SetUp() override { app(); }
    std::unique_ptr<FrmRegistro> abre(const char* item, std::string pasta = "/pasta") {
        auto f = std::make_unique<FrmRegistro>(*cadastroDoItem(item), db.conn(), ui, escolhas,
                                               std::move(pasta));
        f->registro().setLockReader([] { return std::nullopt; });
        f->show();
        f->activateWindow();
        QApplication::processEvents();
        return f;
    }
    struct Botoes {
        bool incluir, alterar, excluir, confirmar, fechar, grade;
        QString legenda;
        bool operator==(const Botoes&) const = default;
    };
    static Botoes botoes(const FrmRegistro& f) {
        return {f.btnIncluir()->isEnabled(), f.btnAlterar()->isEnabled(),
                f.btnExcluir()->isEnabled(), f.btnConfirmar()->isEnabled(),
                f.btnFechar()->isEnabled(),  f.grade()->isEnabled(),
                f.btnFechar()->text()};
    }

    std::unique_ptr<FrmRegistro> conselhos(std::initializer_list<const char*> tipos);

    aplicmt::testing::TestDatabase db;
    aplicmt::testing::TempDir aplic;
    RecordingInteraction ui{true};
    testing::EscolhasRoteiro escolhas;
};

TEST_F(FrmRegistroTest, TrocaDeModoEEstadoDosBotoes) {
    db.insert("TCEMT_LRF_AUDIENCIA", {{"EMPRESA", 1},
                                      {"LRFAP_DATA", Date{2014, 4, 1}},
                                      {"LRFAP_EXERCICIO", "2014"},
                                      {"LRFAP_QUADRIMESTRE", "1"}});
    auto f = abre("02.01");
    const Botoes navegacao{true, true, true, false, true, true, "Fecha&r"};
    const Botoes edicao{false, false, false, true, true, false, "Cancela&r"};
    EXPECT_EQ(botoes(*f), navegacao);
    auto* exercicio = qobject_cast<QLineEdit*>(f->editor("LRFAP_EXERCICIO"));
    ASSERT_TRUE(exercicio);
    EXPECT_FALSE(exercicio->isEnabled());
    EXPECT_EQ(exercicio->text(), "2014");

    QTest::mouseClick(f->btnAlterar(), Qt::LeftButton);
    EXPECT_EQ(botoes(*f), edicao);
    EXPECT_TRUE(exercicio->isEnabled());
    EXPECT_TRUE(f->editor("EMPRESA")->hasFocus());

    exercicio->selectAll();
    QTest::keyClicks(exercicio, "2015");
    QTest::mouseClick(f->btnFechar(), Qt::LeftButton);  // cancels
    EXPECT_EQ(botoes(*f), navegacao);
    EXPECT_EQ(exercicio->text(), "2014");
    EXPECT_TRUE(f->isVisible());

    QTest::mouseClick(f->btnIncluir(), Qt::LeftButton);
    EXPECT_EQ(botoes(*f), edicao);
    EXPECT_EQ(exercicio->text(), "");
    QTest::mouseClick(f->btnFechar(), Qt::LeftButton);
    EXPECT_EQ(f->registro().linhas(), 1u);
    QTest::mouseClick(f->btnFechar(), Qt::LeftButton);  // closes
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->result(), QDialog::Accepted);
}

TEST_F(FrmRegistroTest, PrimeiraVerificacaoQueFalhaFocaOCampo) {
    db.insert("TCEMT_LEI",
              {{"EMPRESA", 1}, {"LEI_NUMERO", 7}, {"DATAAPROVACAO", Date{2014, 2, 3}}});
    auto f = abre("06.02");
    QTest::mouseClick(f->btnIncluir(), Qt::LeftButton);
    QTest::keyClicks(f->editor("EMPRESA"), "1");
    auto* tipo = qobject_cast<QComboBox*>(f->editor("TIPOCONTRIBUICAO"));
    tipo->setCurrentIndex(1);
    QTest::keyClicks(f->editor("LEI_NUMERO"), "7");
    // Ano Lei left empty: its check comes before the law check and the rate.
    f->editor("EMPRESA")->setFocus();
    QTest::mouseClick(f->btnConfirmar(), Qt::LeftButton);
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back().text, "Campo Ano Lei Obrigatório!!!");
    EXPECT_TRUE(f->editor("ANOLEI")->hasFocus());
    EXPECT_TRUE(f->btnConfirmar()->isEnabled());

    QTest::keyClicks(f->editor("ANOLEI"), "2013");
    QTest::mouseClick(f->btnConfirmar(), Qt::LeftButton);
    EXPECT_EQ(ui.shown.back().text, "Campo de LEI e Ano da Lei não existem no cadastro de LEIS!!!");
    EXPECT_TRUE(f->editor("LEI_NUMERO")->hasFocus());

    auto* ano = qobject_cast<QLineEdit*>(f->editor("ANOLEI"));
    ano->selectAll();
    QTest::keyClicks(ano, "2014");
    QTest::mouseClick(f->btnConfirmar(), Qt::LeftButton);
    EXPECT_EQ(ui.shown.back().text, "Campo Aliquota Obrigatório!!!");
    EXPECT_TRUE(f->editor("ALIQUOTA")->hasFocus());
    QTest::keyClicks(f->editor("ALIQUOTA"), "11,5");
    QTest::mouseClick(f->btnConfirmar(), Qt::LeftButton);
    EXPECT_EQ(ui.shown.back().text, "Registro Gravado com Sucesso!!!");
    const auto rows =
        db.conn().query("SELECT TIPOCONTRIBUICAO, ALIQUOTA FROM TCEMT_PREVCONTRIBUICAO");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], Value("2-Servidor"));
    EXPECT_EQ(rows[0][1], Value(Decimal{1150, 2}));
    EXPECT_FALSE(f->btnConfirmar()->isEnabled());
}

// Councils with the given court types, codes 1, 2, ... in that order, on the council form.
std::unique_ptr<FrmRegistro> FrmRegistroTest::conselhos(std::initializer_list<const char*> tipos) {
    packet::Table t(
        {packet::Field::integer("TCMUNIC_CODIGO"), packet::Field::text("TCMUNIC_DESCRICAO", 60)});
    t.append({Value(1), Value("Saúde")});
    t.append({Value(2), Value("Educação")});
    t.append({Value(3), Value("Assistência Social")});
    packet::savePacket(t, aplic / "TIPO_CONSELHO_MUNICIPAL.XML");
    db.insert("TCEMT_LEI",
              {{"EMPRESA", 1}, {"LEI_NUMERO", 9}, {"DATAAPROVACAO", Date{2010, 3, 1}}});
    int codigo = 0;
    for (const char* tipo : tipos)
        db.insert("TCEMT_CONSMUNIC", {{"CODIGO", ++codigo},
                                      {"EMPRESA", 1},
                                      {"TIPO_CONSELHO", tipo},
                                      {"NATUREZA", "01-Fiscal"},
                                      {"DATAINICIO", Date{2014, 2, 1}},
                                      {"LEI_NUMERO", 9},
                                      {"ANOLEI", "2010"}});
    return abre("05.01", aplic.path().string() + "/");
}

TEST_F(FrmRegistroTest, RotuloDoTipoDeConselhoSegueALinhaAtual) {
    auto f = conselhos({"1", "2"});
    QLabel* tipo = f->rotulo("TIPO_CONSELHO");
    ASSERT_TRUE(tipo);
    EXPECT_EQ(tipo->text().toStdString(), "Saúde");
    f->grade()->setCurrentIndex(f->grade()->model()->index(1, 0));
    EXPECT_EQ(tipo->text().toStdString(), "Educação");

    QTest::mouseClick(f->btnAlterar(), Qt::LeftButton);
    auto* codigo = qobject_cast<QLineEdit*>(f->editor("TIPO_CONSELHO"));
    codigo->setFocus();
    codigo->selectAll();
    QTest::keyClicks(codigo, "3");
    f->editor("NATUREZA")->setFocus();  // leaving the code shows its description
    EXPECT_EQ(tipo->text().toStdString(), "Assistência Social");
    QTest::mouseClick(f->btnConfirmar(), Qt::LeftButton);
    ASSERT_EQ(ui.shown.back().text, "Registro Gravado com Sucesso!!!");
    EXPECT_EQ(tipo->text().toStdString(), "Assistência Social");
    f->grade()->setCurrentIndex(f->grade()->model()->index(0, 0));
    EXPECT_EQ(tipo->text().toStdString(), "Saúde");
    QTest::keyClick(f->grade(), Qt::Key_Down);
    EXPECT_EQ(tipo->text().toStdString(), "Assistência Social");

    QTest::mouseClick(f->btnIncluir(), Qt::LeftButton);
    EXPECT_EQ(tipo->text().toStdString(), "");
    QTest::mouseClick(f->btnFechar(), Qt::LeftButton);
    EXPECT_EQ(tipo->text().toStdString(), "Assistência Social");
}

TEST_F(FrmRegistroTest, TituloDaColunaOrdenaAGrade) {
    auto f = conselhos({"2", "3", "1"});
    QTableView* g = f->grade();
    auto* codigo = qobject_cast<QLineEdit*>(f->editor("CODIGO"));
    auto clicaTitulo = [&](const char* coluna) {
        QHeaderView* h = g->horizontalHeader();
        const int i = f->registro().dados().tabela.field(coluna);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(i) + 4, h->height() / 2));
    };
    auto codigos = [&] {
        std::string s;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            s += g->model()->index(r, 0).data().toString().toStdString();
        return s;
    };
    ASSERT_EQ(codigos(), "123");
    g->setCurrentIndex(g->model()->index(1, 0));
    clicaTitulo("TIPO_CONSELHO");  // ascending, to the first row
    EXPECT_EQ(codigos(), "312");
    EXPECT_EQ(g->currentIndex().row(), 0);
    EXPECT_EQ(codigo->text().toStdString(), "3");
    EXPECT_EQ(f->rotulo("TIPO_CONSELHO")->text().toStdString(), "Saúde");
    clicaTitulo("TIPO_CONSELHO");  // then descending
    EXPECT_EQ(codigos(), "213");
    EXPECT_EQ(codigo->text().toStdString(), "2");

    // The row picked in the grid is the one edited, and the order survives the save.
    g->setCurrentIndex(g->model()->index(2, 0));
    EXPECT_EQ(codigo->text().toStdString(), "3");
    EXPECT_EQ(f->rotulo("TIPO_CONSELHO")->text().toStdString(), "Saúde");
    QTest::mouseClick(f->btnAlterar(), Qt::LeftButton);
    qobject_cast<QComboBox*>(f->editor("NATUREZA"))->setCurrentIndex(3);
    QTest::mouseClick(f->btnConfirmar(), Qt::LeftButton);
    ASSERT_EQ(ui.shown.back().text, "Registro Gravado com Sucesso!!!");
    EXPECT_EQ(codigos(), "213");
    EXPECT_EQ(g->currentIndex().row(), 2);
    EXPECT_EQ(codigo->text().toStdString(), "3");
    const auto rows =
        db.conn().query("SELECT CODIGO FROM TCEMT_CONSMUNIC WHERE NATUREZA = '04-Deliberativo'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], Value(3));
    clicaTitulo("CODIGO");
    EXPECT_EQ(codigos(), "123");
}

TEST_F(FrmRegistroTest, ListaManual) {
    std::vector<std::string> pedidos;
    std::string pasta;
    FrmListaManual lista([&]() -> fb::Connection& { return db.conn(); }, ui, [&] { return pasta; });
    QTreeWidget* t = lista.arvore();
    lista.abreItem();
    EXPECT_EQ(ui.shown.back().text, "Clique duas vezes para abrir o item escolhido!");
    auto item = [&](const char* codigo) {
        auto achados = t->findItems(codigo, Qt::MatchStartsWith | Qt::MatchRecursive);
        return achados.isEmpty() ? nullptr : achados.first();
    };
    ui.shown.clear();
    t->setCurrentItem(item("05.00"));
    lista.abreItem();  // a group: nothing
    t->setCurrentItem(item("08.00"));
    lista.abreItem();  // no court-table folder: nothing either
    EXPECT_TRUE(ui.shown.empty());
    pasta = "/pasta";
    lista.abreItem();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Este Item foi Transferido para o Sistema Contas > Liquidação.");
    t->setCurrentItem(item("18.03"));
    lista.abreItem();
    EXPECT_EQ(ui.shown.back(), (MessageBox{"Atenção", BoxIcon::Warning,
                                           "Em Desenvolvimento. Aguarde nova Versão!"}));
    t->setCurrentItem(item("11.02"));
    lista.abreItem();
    EXPECT_EQ(ui.shown.back().text, kItemPosterior);
    item("11.02")->setText(0, "99.99 - Outro");
    lista.abreItem();
    EXPECT_EQ(ui.shown.back().text, "Item de Menu não Encontrado. Contate o Suporte!");
    // Every register item of the list has its register.
    for (const auto& i : itensListaManual()) {
        if (i.acao == AcaoItem::Cadastro) {
            EXPECT_NE(cadastroDoItem(i.codigo), nullptr) << i.codigo;
        }
    }
}

}  // namespace
}  // namespace aplicmt::registers::ui
