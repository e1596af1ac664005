// The settings windows on the offscreen platform: the general settings round trip (folder
// chosen, confirmed, window reopened), the installation message it leads to, the organ-type
// grid with F3, and the entity window's modes and CPF warning.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <filesystem>

#include "data/config.h"
#include "data/packet/aplic_folder.h"
#include "data/packet/writer.h"
#include "registers/ui/frm_edicao_grade.h"
#include "registers/ui/frm_entidade.h"
#include "registers/ui/frm_geral.h"
#include "tests/registers/escolhas_teste.h"
#include "tests/support/test_database.h"

namespace aplicmt::registers::ui {
namespace {

namespace fs = std::filesystem;
using aplicmt::testing::TempDir;

// Creates the one QApplication shared by every test in the process; argc and argv are static
// because QApplication keeps references to them for as long as it lives.
void aplicacao() {
    static int argc = 1;
    static char nome[] = "test_registers";
    static char* argv[] = {nome, nullptr};
    if (QApplication::instance()) return;
    // The offscreen platform is only a default: a platform already set in the environment is kept,
    // and offscreen lets the windows run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);  // never destroyed: it outlives every widget
}

// Each test gets its own temporary home as program folder, a fresh test database holding one
// CADCLI row for company 1, and a recording interaction that collects the messages the windows
// show.
class FrmConfiguracoesTest : public ::testing::Test {
  protected:
    // The application must exist before any widget is built, so it is created first.
    FrmConfiguracoesTest() {
        aplicacao();
        setProgramFolder(home.path());
        db.insert("CADCLI", {{"EMPRESA", 1}, {"MEXER", 2014}, {"TCEMT_CONTA", "C"}});
    }
    // The destructor body runs before the members are destroyed, so the program folder is cleared
    // while the temporary home still exists and no later test keeps a path to a deleted folder.
    ~FrmConfiguracoesTest() override { setProgramFolder({}); }

    // Opens a general settings window whose lock reader reports no lock and whose folder dialog
    // answers with the given path; an empty path yields an empty string, which the window treats
    // as a cancelled dialog.
    std::unique_ptr<FrmGeral> abreGeral(const fs::path& escolhida) {
        auto f = std::make_unique<FrmGeral>(db.conn(), ui);
        f->lockReader = [] { return std::nullopt; };
        f->escolhePasta = [escolhida] { return QString::fromStdString(escolhida.string()); };
        f->show();
        // Lets the window finish the work queued by show() before the caller asserts on its
        // contents.
        QApplication::processEvents();
        return f;
    }
    // The checked id of each of the three radio groups, in order; QButtonGroup reports -1 for a
    // group with nothing checked, as the first window shows for groups 0 and 2.
    static std::vector<int> marcados(FrmGeral& f) {
        return {f.grupo(0)->checkedId(), f.grupo(1)->checkedId(), f.grupo(2)->checkedId()};
    }

    TempDir home;
    aplicmt::testing::TestDatabase db;
    RecordingInteraction ui{true};
};

// Settings saved by one window must appear in the next: the first starts with no folder and groups
// {-1, 1, -1}, the folder and two groups are changed and confirmed, and a second window shows the
// folder and {1, 1, 0}.
TEST_F(FrmConfiguracoesTest, GeraisIdaEVolta) {
    const fs::path aplic = home / "APLIC";
    fs::create_directories(aplic / "XML TCE" / "2013");  // but no folder of 2014
    {
        auto f = abreGeral(aplic);
        EXPECT_EQ(f->windowTitle(), "Configurações");
        EXPECT_EQ(f->edtAplic()->text(), "");
        EXPECT_EQ(marcados(*f), (std::vector<int>{-1, 1, -1}));
        QTest::mouseClick(f->btnPasta(), Qt::LeftButton);
        // The chosen folder is shown with a trailing slash appended.
        EXPECT_EQ(f->edtAplic()->text().toStdString(), aplic.string() + "/");
        f->grupo(0)->button(1)->click();
        f->grupo(2)->button(0)->click();
        QTest::mouseClick(f->btnConfirmar(), Qt::LeftButton);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].text, "Alteração efetuada com Sucesso!!!");
        QTest::mouseClick(f->btnFechar(), Qt::LeftButton);
        EXPECT_FALSE(f->isVisible());
    }
    // The inner scope has already destroyed the first window, so what this window shows can only
    // come from the saved settings.
    auto f = abreGeral({});
    EXPECT_EQ(f->edtAplic()->text().toStdString(), aplic.string() + "/");
    EXPECT_EQ(marcados(*f), (std::vector<int>{1, 1, 0}));
    // A cancelled folder dialog leaves the edit as it was.
    QTest::mouseClick(f->btnPasta(), Qt::LeftButton);
    EXPECT_EQ(f->edtAplic()->text().toStdString(), aplic.string() + "/");

    // The folder has neither exercise folder: the revenue mapping's check tells the user.
    ui.shown.clear();
    // With the 2014 folder missing the check returns an empty string and shows exactly one
    // message; once the folder exists it returns the full year path, again ending in a slash.
    EXPECT_EQ(VerSeTemProgAplic("2014", ui), "");
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text,
              "Local de Instalação do Aplic Inválido!!!\rEntre em Configurações > Gerais e "
              "informe!!!\r\rObs.: Verifique tambem se tem a pasta \"2014\" dentro da Pasta do "
              "APLIC.");
    fs::create_directories(aplic / "XML TCE" / "2014");
    EXPECT_EQ(VerSeTemProgAplic("2014", ui), (aplic / "XML TCE" / "2014").string() + "/");
}

// Two identical TABORGAO rows show as a single grid line, F3 opens the type chooser only while
// editing, and confirming writes the chosen type to both database rows, hence the count of 2 at
// the end.
TEST_F(FrmConfiguracoesTest, TipoOrgaoGradeEF3) {
    db.insert("TABORGAO", {{"PODER", "02"}, {"ORGAO", "01"}, {"NOME", "Gabinete"}});
    db.insert("TABORGAO", {{"PODER", "02"}, {"ORGAO", "01"}, {"NOME", "Gabinete"}});
    // The type table goes in its own temporary folder, handed to the window as the program folder
    // with a trailing slash.
    TempDir aplic;
    packet::Table tipos(
        {packet::Field::integer("TORG_CODIGO"), packet::Field::text("TORG_DESCRICAO", 60)});
    tipos.append({Value(1), Value("Prefeitura Municipal")});
    packet::savePacket(tipos, aplic / "TIPO_ORGAO.XML");
    testing::EscolhasRoteiro escolhas;
    // The scripted chooser always picks the first row, the type with code 1.
    escolhas.resposta = [](const packet::Table& t) { return std::optional(t.row(0)); };
    std::unique_ptr<FrmEdicaoGrade> f(criaTipoOrgao(
        db.conn(), ui, [&] { return aplic.path().string() + "/"; }, nullptr, &escolhas));
    f->edicao().setLockReader([] { return std::nullopt; });
    f->show();
    QApplication::processEvents();
    EXPECT_EQ(f->windowTitle(), "TCE - MT");
    EXPECT_EQ(f->grade()->model()->rowCount(), 1);
    EXPECT_EQ(f->grade()->model()->headerData(3, Qt::Horizontal).toString(), "Tipo");
    EXPECT_FALSE(f->btnConfirmar()->isEnabled());
    EXPECT_TRUE(f->labTecla()->isHidden());

    f->grade()->setFocus();
    QTest::keyClick(f->grade(), Qt::Key_F3);  // browse mode: nothing
    EXPECT_TRUE(escolhas.titulos.empty());

    // Alterar enters editing: Confirmar and the F3 hint appear, Alterar is disabled and the close
    // button reads as cancel; after confirming they revert.
    QTest::mouseClick(f->btnAlterar(), Qt::LeftButton);
    EXPECT_TRUE(f->btnConfirmar()->isEnabled());
    EXPECT_FALSE(f->btnAlterar()->isEnabled());
    EXPECT_FALSE(f->labTecla()->isHidden());
    EXPECT_EQ(f->btnFechar()->text(), "Cancela&r");
    QTest::keyClick(f->grade(), Qt::Key_F3);
    EXPECT_EQ(escolhas.titulos, std::vector<std::string>{"T.I. TIPO DE ORGÃO"});
    EXPECT_EQ(f->grade()->model()->index(0, 3).data().toString(), "1");
    QTest::mouseClick(f->btnConfirmar(), Qt::LeftButton);
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back().text, "Alteração efetuada com Sucesso!!!");
    EXPECT_EQ(f->btnFechar()->text(), "Fecha&r");
    EXPECT_TRUE(f->labTecla()->isHidden());
    const auto r = db.conn().query("SELECT COUNT(*) FROM TABORGAO WHERE CODAUDESP = 1");
    EXPECT_EQ(r[0][0].asInt(), 2);
}

// In browse mode the entity window shows six tabs, the company name and a disabled CGC; in edit
// mode the list is disabled, focus starts on CGC, and an all-ones CPF is warned about each time
// its editor is left but is still saved.
TEST_F(FrmConfiguracoesTest, EntidadeModosECpf) {
    db.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "Prefeitura"}});
    FrmEntidade f(db.conn(), ui);
    f.registro().setLockReader([] { return std::nullopt; });
    f.show();
    // Activated so that QApplication::focusWidget reports focus inside this window.
    f.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(f.abas()->count(), 6);
    EXPECT_EQ(f.abas()->tabText(5), "Secretário de Finanças");
    EXPECT_TRUE(f.btnAlterar()->isEnabled());
    EXPECT_FALSE(f.btnConfirmar()->isEnabled());
    EXPECT_EQ(f.btnFechar()->text(), "Fechar");
    EXPECT_FALSE(f.editor("CGC")->isEnabled());
    EXPECT_EQ(qobject_cast<QLineEdit*>(f.editor("NOME"))->text(), "Prefeitura");

    QTest::mouseClick(f.btnAlterar(), Qt::LeftButton);
    EXPECT_EQ(f.btnFechar()->text(), "Cancelar");
    EXPECT_FALSE(f.lista()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), f.editor("CGC"));
    auto* cpf = qobject_cast<QLineEdit*>(f.editor("CPF_AUTORID"));
    // Brings the second tab forward so the CPF editor is visible when it is given focus.
    f.abas()->setCurrentIndex(1);
    cpf->setFocus();
    // Home puts the cursor at the start so the eleven digits fill the field from its first
    // position.
    QTest::keyClick(cpf, Qt::Key_Home);
    QTest::keyClicks(cpf, "11111111111");
    EXPECT_EQ(QApplication::focusWidget(), cpf);
    QTest::keyClick(cpf, Qt::Key_Return);  // to the next editor: the check runs
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Campo CPF DA AUTORIDADE Inválido!");
    EXPECT_EQ(QApplication::focusWidget(), cpf);
    QTest::mouseClick(f.btnConfirmar(), Qt::LeftButton);
    // Leaving the editor for the button warns again; the save itself shows nothing.
    for (const auto& b : ui.shown) EXPECT_EQ(b.text, "Campo CPF DA AUTORIDADE Inválido!");
    EXPECT_EQ(f.btnFechar()->text(), "Fechar");
    // The saved value carries the mask even though the check called it invalid.
    EXPECT_EQ(db.conn().query("SELECT CPF_AUTORID FROM TABEMPRESA")[0][0].asString(),
              "111.111.111-11");
}

}  // namespace
}  // namespace aplicmt::registers::ui
