// The typed annex forms on the offscreen platform: each opens from its description with its
// caption, header, buttons and grid; the pension annexes lay out their 32 values by group and
// fill them from the button that only edit mode enables.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "registers/ui/frm_registro.h"
#include "reports/anexos_digitados.h"
#include "tests/support/test_database.h"

namespace aplicmt::reports {
namespace {

// Creates one QApplication on the first call and returns it for every later test. argc and argv
// are static because QApplication needs them valid for its whole lifetime. The offscreen platform
// is set only when QT_QPA_PLATFORM is empty, so a platform chosen in the environment still wins.
QApplication& app() {
    static int argc = 1;
    static char nome[] = "test_reports";
    static char* argv[] = {nome, nullptr};
    static auto* a = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *a;
}

using registers::ui::FrmRegistro;

class FrmDigitacaoTest : public ::testing::Test {
  protected:
    // Seeds company 1 in CADCLI and its name in TABEMPRESA. The second test expects that name to
    // show once entity 1 is typed and focus leaves the field.
    void SetUp() override {
        app();
        db.insert("CADCLI", {{"EMPRESA", 1}, {"MEXER", 2014}});
        db.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "Prefeitura Municipal"}});
    }
    // Builds the form over the test database with no choices and an empty string, and gives it a
    // lock reader that always answers std::nullopt. Showing it, activating it and processing
    // events makes it the active window, which the later hasFocus checks rely on.
    std::unique_ptr<FrmRegistro> abre(const registers::Descricao& d) {
        auto f = std::make_unique<FrmRegistro>(d, db.conn(), ui, registers::semEscolhas(),
                                               std::string());
        f->registro().setLockReader([] { return std::nullopt; });
        f->show();
        f->activateWindow();
        QApplication::processEvents();
        return f;
    }
    // True when any QLabel below w, searched recursively, has exactly this text. A label that only
    // contains the text does not count.
    static bool rotuloCom(const QWidget& w, const std::string& texto) {
        for (const QLabel* l : w.findChildren<QLabel*>())
            if (l->text() == QString::fromStdString(texto)) return true;
        return false;
    }
    // Collects the horizontal header titles of the columns that are not hidden, in model order, so
    // a comparison checks their order as well as their content.
    static QStringList titulosVisiveis(const QTableView& g) {
        QStringList t;
        for (int i = 0; i < g.model()->columnCount(); ++i)
            if (!g.isColumnHidden(i))
                t << g.model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        return t;
    }

    aplicmt::testing::TestDatabase db;
    RecordingInteraction ui{true};
};

TEST_F(FrmDigitacaoTest, CadaFormularioAbreDaSuaDescricao) {
    // Only these four classes have their grid titles checked; the other descriptions skip that
    // comparison.
    const std::map<std::string, QStringList> grades = {
        {"TFrmDigXXIX", {"Entidade", "Data", "Processo", "Responsável"}},
        {"TFrmDigXXX", {"Entidade", "Mês", "Ano", "Processo", "Processo TCE/MT"}},
        {"TFrmDigXXXII",
         {"Ent.", "Mês", "Ano", "Proventos e Pensões", "Outros Ben.Previdenciários",
          "Despesas Admin.", "Desp.com Aplic. Financeira"}},
        {"TFrmDigXLII", {"Entidade", "Mês", "Ano", "Item", "Documento"}},
    };
    // Each description goes through the same cycle. The form opens with its name, caption, header
    // and editors. Incluir then enters edit mode, turns Fechar into Cancelar and focuses the first
    // field. Cancelar leaves edit mode without closing the form.
    for (const auto& d : digitacoesAnexos()) {
        SCOPED_TRACE(d.classe);
        auto f = abre(d);
        EXPECT_EQ(f->objectName().toStdString(), d.classe);
        EXPECT_EQ(f->windowTitle(), "TCE - MT");
        EXPECT_TRUE(rotuloCom(*f, d.cabecalho));
        EXPECT_EQ(f->btnFechar()->text(), "Fechar");
        EXPECT_TRUE(f->btnIncluir()->isEnabled());
        for (const auto& c : d.campos) EXPECT_TRUE(f->editor(c.coluna)) << c.coluna;
        if (auto it = grades.find(d.classe); it != grades.end()) {
            EXPECT_EQ(titulosVisiveis(*f->grade()), it->second);
        }

        // The pension annexes' filling button: edit mode only.
        const bool previdencia = d.classe == "TFrmDigVII" || d.classe == "TFrmDigVIII";
        // ASSERT rather than EXPECT, because the pension branches below dereference btnExtra.
        ASSERT_EQ(f->btnExtra() != nullptr, previdencia);
        QTest::mouseClick(f->btnIncluir(), Qt::LeftButton);
        EXPECT_EQ(f->btnFechar()->text(), "Cancelar");
        EXPECT_TRUE(f->editor(d.campos.front().coluna)->hasFocus());
        if (previdencia) {
            EXPECT_EQ(f->btnExtra()->text(), "Preencher Valores Automaticamente");
            EXPECT_TRUE(f->btnExtra()->isEnabled());
        }
        // In edit mode this button is Cancelar. After it, the form must still be visible and the
        // fill button disabled again.
        QTest::mouseClick(f->btnFechar(), Qt::LeftButton);
        if (previdencia) {
            EXPECT_FALSE(f->btnExtra()->isEnabled());
        }
        EXPECT_TRUE(f->isVisible());
    }
    const auto* vii = digitacaoDoAnexo("VII");
    auto f = abre(*vii);
    EXPECT_TRUE(rotuloCom(*f, "Digitação do Anexo VII - RPPS"));
    EXPECT_TRUE(rotuloCom(*f, "Saldo Anterior não Transferido"));
    EXPECT_TRUE(rotuloCom(*f, "Fundeb"));
    const QStringList titulos = titulosVisiveis(*f->grade());
    // 35 = the three key columns (Entidade, Mês, Ano) plus the 32 values, the first of the Edu
    // group and the last of the Dem group.
    ASSERT_EQ(titulos.size(), 35);
    EXPECT_EQ(titulos.mid(0, 4),
              (QStringList{"Entidade", "Mês", "Ano", "Saldo Ant. Patronal (Edu)"}));
    EXPECT_EQ(titulos.back(), "Saldo Dev. Servidor (Dem)");
}

// The seeded DESDIS, DESPES and VIEWLIQ rows give the fill a single amount: Decimal{1234567, 2},
// which is 12345.67. The test also checks the position of the value editors, the digit filter on
// MES and the lookup of the entity name.
TEST_F(FrmDigitacaoTest, PrevidenciaPorGrupoEPreenchimentoPeloBotao) {
    db.insert("DESDIS",
              {{"FICHA", 1}, {"EMPRESA", 1}, {"FUNCAO", "12"}, {"TIPO", "FM"}, {"EXTRA", "N"}});
    db.insert("DESPES", {{"PKEMP", 1}, {"FICHA", 1}, {"CATEC", "3.1.91.13.00"}});
    db.insert("VIEWLIQ", {{"PKEMP", 1},
                          {"NUMSUB", 1},
                          {"DATAE", Date{2014, 5, 6}},
                          {"VADEM", Decimal{1234567, 2}},
                          {"VAPAG", Decimal{0, 2}}});
    auto f = abre(*digitacaoDoAnexo("VII"));

    // The values sit in rows by group, in the order of their columns.
    auto pos = [&](const char* coluna) { return f->editor(coluna)->mapTo(f.get(), QPoint(0, 0)); };
    // Each group's values sit on one row, left to right. The SA group's row lies below the ED
    // group's row, and the DE group is aligned column by column with ED.
    EXPECT_EQ(pos("ED_VALOR1").y(), pos("ED_VALOR8").y());
    EXPECT_LT(pos("ED_VALOR1").x(), pos("ED_VALOR2").x());
    EXPECT_LT(pos("ED_VALOR1").y(), pos("SA_VALOR1").y());
    EXPECT_EQ(pos("ED_VALOR1").x(), pos("DE_VALOR1").x());

    QTest::mouseClick(f->btnIncluir(), Qt::LeftButton);
    // The typed "x" is dropped, so only "5" remains.
    QTest::keyClicks(f->editor("MES"), "5x");
    EXPECT_EQ(qobject_cast<QLineEdit*>(f->editor("MES"))->text(), "5");  // digits only
    f->editor("ENTIDADE")->setFocus();
    QTest::keyClicks(f->editor("ENTIDADE"), "1");
    // Moving focus away from ENTIDADE is what triggers the lookup of its name.
    f->editor("MES")->setFocus();  // leaving the entity shows its name
    EXPECT_EQ(f->rotulo("ENTIDADE")->text(), "Prefeitura Municipal");

    QTest::mouseClick(f->btnExtra(), Qt::LeftButton);
    ASSERT_FALSE(ui.shown.empty());
    // The message gives entity 1 and month 5, zero-padded to "05".
    EXPECT_EQ(ui.shown.back().text,
              "Preenchimento Automático da Entidade/Periodo: 1/05 Efetuado com Sucesso!");
    // Edit mode on the row filled, its values in the editors.
    EXPECT_TRUE(f->btnConfirmar()->isEnabled());
    // 12345.67 shown with a comma as decimal separator; FU_VALOR4 carries the same amount.
    EXPECT_EQ(qobject_cast<QLineEdit*>(f->editor("FU_VALOR2"))->text(), "12345,67");
    EXPECT_EQ(qobject_cast<QLineEdit*>(f->editor("FU_VALOR4"))->text(), "12345,67");
    EXPECT_EQ(f->grade()->model()->rowCount(), 1);
    // Confirming ends edit mode: Incluir is enabled again and the fill button is disabled.
    QTest::mouseClick(f->btnConfirmar(), Qt::LeftButton);
    EXPECT_TRUE(f->btnIncluir()->isEnabled());
    EXPECT_FALSE(f->btnExtra()->isEnabled());
}

}  // namespace
}  // namespace aplicmt::reports
