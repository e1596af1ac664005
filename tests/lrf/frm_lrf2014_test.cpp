// The LRF Cidadão window offscreen: the stops before a run, a run into a folder, and the
// settings kept in the parameter file across reopening.
#include "lrf/ui/frm_lrf2014.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <memory>

#include "data/ini_file.h"
#include "tests/app/qt_app.h"
#include "tests/support/test_database.h"

using namespace aplicmt;
using namespace aplicmt::testing;

TEST(FrmLRF2014, StopsRunAndKeepsItsSettings) {
    qtApp();
    TestDatabase db;
    db.insert("CADCLI", {{"EMPRESA", 1}, {"MEXER", 2014}});
    db.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "Prefeitura"}});
    db.insert("TABEMPRESA", {{"EMPRESA", 12}, {"NOME", "Câmara"}});
    const auto ini = db.dir() / "TCEMTPARAM.INI";
    RecordingInteraction ui;
    int escolhas = 0;
    // Each call builds the window over the same database and INI path, so a second opening reads
    // what the first one saved; escolhePasta only counts its calls and answers with no folder.
    auto abre = [&] {
        auto f = std::make_unique<lrf::ui::TFrmLRF2014>(
            [&]() -> fb::Connection& { return db.conn(); }, ui, ini);
        f->escolhePasta = [&] {
            ++escolhas;
            return QString();
        };
        f->show();
        return f;
    };
    auto f = abre();
    ASSERT_EQ(f->entidades()->count(), 2);
    EXPECT_EQ(f->entidades()->item(0)->text(), QStringLiteral("01 - Prefeitura"));
    // Entities show as a two-digit code and a name, and start unchecked.
    EXPECT_EQ(f->entidades()->item(0)->checkState(), Qt::Unchecked);

    // No bimester gives the first message; then a folder that does not exist gives the second,
    // captioned "Atenção". Across both stops escolhePasta is called exactly once.
    f->bimestre()->setCurrentIndex(-1);
    f->gera();
    f->bimestre()->setCurrentIndex(2);
    f->pasta()->setText(QString::fromStdString((db.dir() / "nao-existe").string()));
    f->gera();
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].text, "Escolha o Bimestre de Referência!");
    EXPECT_EQ(ui.shown[1].text,
              "Local onde o Arquivo será gerado não informado ou não encontrado!");
    EXPECT_EQ(ui.shown[1].caption, "Atenção");
    EXPECT_EQ(escolhas, 1);

    // Only the box that writes nothing: no file, both counts 0.
    f->todos()->setChecked(false);
    // With DIV_RZDA as the only box, the run writes no file, yet the message list still ends with
    // its count lines.
    f->caixa("DIV_RZDA")->setChecked(true);
    f->pasta()->setText(QString::fromStdString(db.dir().path().string()));
    f->gera();
    ASSERT_EQ(f->mensagens()->count(), 3);
    EXPECT_EQ(f->mensagens()->item(1)->text(),
              QStringLiteral("0 arquivo(s) criado(s) com sucesso!"));
    // After the run, the start button is enabled again.
    EXPECT_TRUE(f->iniciar()->isEnabled());
    f->close();
    f.reset();

    // Once the window is closed and destroyed, the INI holds the bimester index as the text "2"
    // under TCEMT/BIMESTRELRF.
    EXPECT_EQ(IniFile(ini).read("TCEMT", "BIMESTRELRF"), "2");
    // A reopened window restores both the bimester and the folder from the INI.
    auto g = abre();
    EXPECT_EQ(g->bimestre()->currentIndex(), 2);
    EXPECT_EQ(g->pasta()->text().toStdString(), db.dir().path().string());
}

// The boxes in the order the users know; a run fills the overall bar and shows its last lines.
TEST(FrmLRF2014, BoxesInOrderAndARunEndsInView) {
    qtApp();
    TestDatabase db;
    db.insert("CADCLI", {{"EMPRESA", 1}, {"MEXER", 2014}});
    db.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "Prefeitura"}});
    RecordingInteraction ui;
    lrf::ui::TFrmLRF2014 f([&]() -> fb::Connection& { return db.conn(); }, ui,
                           db.dir() / "TCEMTPARAM.INI");
    f.resize(700, 420);
    f.show();
    QStringList rotulos;
    for (auto* c : f.findChildren<QCheckBox*>()) rotulos << c->text();
    // The labels, in the order findChildren returns them, end with the select-all box.
    EXPECT_EQ(rotulos, (QStringList{"Ded_orcd.txt", "Ded_rzda.txt", "Des_orcd.txt", "Des_rzda.txt",
                                    "Dfs_orcd.txt", "Dfs_rzda.txt", "Div_rzda.txt", "Dpr_orcd.txt",
                                    "Dpr_rzda.txt", "Dso_orcd.txt", "Dsa_orcd.txt", "Rec_orcd.txt",
                                    "Rec_rzda.txt", "Marca/Desmarca Todos"}));

    // A folder with a trailing "/" and the first bimester; the run must raise no dialog.
    f.pasta()->setText(QString::fromStdString(db.dir().path().string() + "/"));
    f.bimestre()->setCurrentIndex(0);
    f.gera();
    ASSERT_TRUE(ui.shown.empty()) << ui.shown.front().text;
    QListWidget* m = f.mensagens();
    // ".: Finalizei :." is third from the end, followed by the created and not-created count
    // lines.
    ASSERT_EQ(m->item(m->count() - 3)->text(), ".: Finalizei :.");
    EXPECT_EQ(f.barraGeral()->maximum(), 14);  // the thirteen boxes and "Marca/Desmarca Todos"
    EXPECT_EQ(f.barraGeral()->value(), f.barraGeral()->maximum());
    // The last line is in view.
    QCoreApplication::processEvents();
    // Pending events are processed first, so the list has scrolled; the last item's rectangle must
    // then lie inside the viewport.
    const QRect ultima = m->visualItemRect(m->item(m->count() - 1));
    EXPECT_TRUE(m->viewport()->rect().contains(ultima)) << ultima.y();
}
