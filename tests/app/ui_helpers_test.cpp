/*
 * Checks the shared form helpers, message boxes, stacked modal backgrounds and file dialogs on
 * real widgets, inside the one QApplication that each test first gets from qtApp. Form builds a
 * parent widget whose children each carry a tag and a data-aware flag, and Desabilita and Abilita
 * are run over it in turn. The answerNextBox and onNextModal helpers are queued before the
 * blocking call that shows a box. They poll for the active modal widget and click it, so the call
 * returns and the test can check what was seen.
 */
#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <memory>
#include <regex>

#include "data/trata_erros.h"
#include "data/ui/dialogos_arquivo.h"
#include "data/ui/form_back.h"
#include "data/ui/form_helpers.h"
#include "data/ui/qt_interaction.h"
#include "tests/app/qt_app.h"
#include "tests/support/temp_dir.h"

using namespace aplicmt;
using namespace aplicmt::ui;

namespace {

// A small register form: record fields, plain search fields, its buttons and grids.
struct Form {
    // Must stay the first member: the initializers below run in declaration order and parent each
    // widget to form, so form has to be built by then.
    QWidget form;
    QLineEdit* nome = add<QLineEdit>("nome", 0, true);
    QLineEdit* codigo = add<QLineEdit>("codigo", 99, true);
    QLineEdit* busca = add<QLineEdit>("busca", 0);
    QLineEdit* fixo = add<QLineEdit>("fixo", 99);
    QPlainTextEdit* obs = add<QPlainTextEdit>("obs", 0);
    QPlainTextEdit* nota = add<QPlainTextEdit>("nota", 99);
    QComboBox* tipo = add<QComboBox>("tipo", 0);
    QDateEdit* data = add<QDateEdit>("data", 0);
    QCheckBox* ativo = add<QCheckBox>("ativo", 0);
    QPushButton* incluir = add<QPushButton>("BtnIncluir", 0);
    QPushButton* confirmar = add<QPushButton>("BtnConfirmar", 2);
    QPushButton* ok = add<QPushButton>("BtnOK", 0);
    QPushButton* cancelar = add<QPushButton>("btncancel", 2);
    QTableView* lista = add<QTableView>("lista", 0);
    QTableView* itens = add<QTableView>("itens", 2);
    QTableView* fixa = add<QTableView>("fixa", 77);

    // Creates W as a child of form, so form deletes it. It names it, which the failure messages
    // print, and sets the tag and data-aware flag that the helpers read.
    template <class W>
    W* add(const char* name, int tag, bool dataAware = false) {
        auto* w = new W(&form);
        w->setObjectName(name);
        setTag(w, tag);
        setDataAware(w, dataAware);
        return w;
    }
    // Every edit, memo and the combo start with a value, so the test can tell which ones
    // Desabilita clears. Index 1 makes a reset show as -1.
    Form() {
        tipo->addItems({"1-Patronal", "2-Servidor"});
        tipo->setCurrentIndex(1);
        for (QLineEdit* e : {nome, codigo, busca, fixo}) e->setText("texto");
        obs->setPlainText("obs");
        nota->setPlainText("nota");
    }
};

// The Base palette colour is what the helpers change to mark a widget as disabled or as a grid.
QColor base(const QWidget* w) {
    return w->palette().color(QPalette::Base);
}

}  // namespace

TEST(FormHelpers, DesabilitaAndAbilitaFollowKindAndTag) {
    aplicmt::testing::qtApp();
    Form f;
    // Read from the application palette, not from a widget, so they hold the defaults whatever the
    // helpers do to the form.
    const QColor window = QApplication::palette().color(QPalette::Base);
    const QColor face = QApplication::palette().color(QPalette::Button);

    Desabilita(&f.form);
    for (QWidget* w : std::initializer_list<QWidget*>{f.nome, f.codigo, f.busca, f.fixo, f.obs,
                                                      f.tipo, f.data}) {
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_EQ(base(w), kCorDesabilitado) << w->objectName().toStdString();
    }
    EXPECT_EQ(f.nome->text(), "texto");  // bound to the record: kept
    EXPECT_EQ(f.busca->text(), "") << "plain edits are cleared";
    EXPECT_EQ(f.fixo->text(), "") << "tag 99 does not spare a plain edit in browse mode";
    EXPECT_EQ(f.obs->toPlainText(), "");
    EXPECT_TRUE(f.nota->isEnabled());
    EXPECT_EQ(f.nota->toPlainText(), "nota") << "a plain memo with tag 99 is left alone";
    EXPECT_EQ(f.tipo->currentIndex(), -1);
    EXPECT_FALSE(f.ativo->isEnabled());
    EXPECT_TRUE(f.incluir->isEnabled());
    EXPECT_FALSE(f.confirmar->isEnabled());
    EXPECT_FALSE(f.ok->isEnabled());
    EXPECT_TRUE(f.cancelar->isEnabled()) << "BTNCANCEL tagged 2 inverts";
    EXPECT_TRUE(f.lista->isEnabled());
    EXPECT_EQ(base(f.lista), kCorGrade);
    EXPECT_FALSE(f.itens->isEnabled());
    EXPECT_EQ(base(f.itens), face);
    EXPECT_TRUE(f.fixa->isEnabled());

    // New text set just before Abilita shows that edit mode keeps what an edit holds, while browse
    // mode cleared the same plain edit.
    f.fixo->setText("mantido");
    f.nome->setText("registro");
    Abilita(&f.form);
    EXPECT_TRUE(f.nome->isEnabled());
    EXPECT_EQ(base(f.nome), window);
    EXPECT_EQ(f.nome->text(), "registro");
    EXPECT_FALSE(f.codigo->isEnabled()) << "tag 99 data-aware edit untouched in edit mode";
    EXPECT_TRUE(f.busca->isEnabled());
    EXPECT_FALSE(f.fixo->isEnabled());
    EXPECT_EQ(f.fixo->text(), "mantido");
    EXPECT_TRUE(f.tipo->isEnabled());
    EXPECT_TRUE(f.data->isEnabled());
    EXPECT_TRUE(f.ativo->isEnabled());
    EXPECT_FALSE(f.incluir->isEnabled());
    EXPECT_TRUE(f.confirmar->isEnabled());
    EXPECT_TRUE(f.ok->isEnabled());
    EXPECT_FALSE(f.cancelar->isEnabled());
    EXPECT_FALSE(f.lista->isEnabled());
    EXPECT_EQ(base(f.lista), face);
    EXPECT_TRUE(f.itens->isEnabled());
    EXPECT_EQ(base(f.itens), kCorGrade);
    EXPECT_TRUE(f.fixa->isEnabled()) << "tag 77 grid untouched in edit mode";
}

TEST(QtInteraction, BoxesShowCaptionIconAndLineBreaksAndEndWhenTheySay) {
    aplicmt::testing::qtApp();
    QtInteraction ui;
    int ended = 0;
    ui.encerrar = [&] { ++ended; };
    std::vector<std::tuple<QString, QMessageBox::Icon, QString>> seen;
    auto record = [&](QMessageBox* box) {
        seen.emplace_back(box->windowTitle(), box->icon(), box->text());
    };
    // A message with a deadlock and a foreign key gives two boxes, in order; the first ends
    // the program.
    const std::string message = "deadlock; violation of FOREIGN KEY constraint \"FK_X\"";
    // Tratar_Erro only builds the boxes for the message. Nothing is shown until ui.show below.
    const auto boxes = Tratar_Erro(message, [] { return std::nullopt; });
    ASSERT_EQ(boxes.size(), 2u);
    // Both answers are queued before the first show. Each show runs a modal loop and does not
    // return until its box is clicked, so no answer can be queued after it.
    for (size_t i = 0; i < boxes.size(); ++i)
        aplicmt::testing::answerNextBox(QMessageBox::Ok, record);
    for (const auto& b : boxes) ui.show(b);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(std::get<0>(seen[0]), "Atenção");
    EXPECT_EQ(std::get<1>(seen[0]), QMessageBox::Warning);
    EXPECT_TRUE(std::get<2>(seen[0]).startsWith(
        "Ocorreram Problemas e o sistema será finalizado!\n\nTente"));
    // Line breaks must reach the box as bare '\n'.
    EXPECT_FALSE(std::get<2>(seen[0]).contains('\r'));
    EXPECT_EQ(std::get<0>(seen[1]), "Erro");
    EXPECT_EQ(std::get<1>(seen[1]), QMessageBox::Critical);
    // Only the first box, the one that says the system will close, calls encerrar.
    EXPECT_EQ(ended, 1);

    // ask is true when Yes closes the box and false when No does.
    aplicmt::testing::answerNextBox(QMessageBox::Yes, record);
    EXPECT_TRUE(ui.ask({"Atenção", BoxIcon::Question, "Deseja Finalizar o Módulo TCE/MT?", false}));
    aplicmt::testing::answerNextBox(QMessageBox::No);
    EXPECT_FALSE(
        ui.ask({"Atenção", BoxIcon::Question, "Deseja Finalizar o Módulo TCE/MT?", false}));
}

TEST(ShowMessageEspecial, TitlesByKindAndDefaultButton) {
    aplicmt::testing::qtApp();
    struct Case {
        TipoMensagem tipo;
        std::string caption;
        QString title;
    };
    // With an empty caption, the title comes from the message kind. The last case shows that a
    // caption given explicitly replaces it.
    for (const Case& c :
         {Case{TipoMensagem::Atencao, "", "Atenção"}, Case{TipoMensagem::Erro, "", "Erro"},
          Case{TipoMensagem::Informacao, "", "Informação"},
          Case{TipoMensagem::Confirmacao, "", "Confirmação"},
          Case{TipoMensagem::Aplicacao, "", "TCE/MT (2014)"},
          Case{TipoMensagem::Erro, "ERRO", "ERRO"}}) {
        QString title, defaultText;
        // The inspect callback runs before No is clicked, while the box is still up. A default
        // text of "Não" shows that the custom labels are given to the buttons in order, Yes first.
        aplicmt::testing::answerNextBox(QMessageBox::No, [&](QMessageBox* box) {
            title = box->windowTitle();
            defaultText = box->defaultButton()->text();
        });
        EXPECT_EQ(ShowMessageEspecial("Excluir?", c.tipo, QMessageBox::Yes | QMessageBox::No,
                                      c.caption, QMessageBox::No, {"Sim", "Não"}),
                  QMessageBox::No);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(defaultText, "Não");
    }
}

TEST(FormBackShowModal, ShowsTheDialogOverTheBackgroundUpToFiveLevels) {
    aplicmt::testing::qtApp();
    // Each dialog opens the next level from inside its own modal loop.
    std::vector<int> levelsSeen;
    // Shows one dialog through FormBackShowModal at the given depth and returns its result code.
    std::function<int(int)> openLevel = [&](int depth) -> int {
        QDialog d;
        // Acts once the dialog is up, after the background's pause.
        auto act = std::make_shared<std::function<void()>>();
        *act = [&, act] {
            if (!d.isVisible()) {
                // The timer is bound to d. If a level is never shown, its pending poll is dropped
                // when d is destroyed on return, instead of running on a dead dialog.
                QTimer::singleShot(10, &d, *act);
                return;
            }
            // The background count while each dialog is up. Levels 1 to 5 record 1 to 5, and level
            // 6 records nothing because it never shows.
            levelsSeen.push_back(niveisFundoEmUso());
            if (depth < 6) {
                const int inner = openLevel(depth + 1);
                if (depth == 5) {
                    EXPECT_EQ(inner, 0) << "a sixth level shows nothing";
                }
            }
            // Levels 1 to 5 close with 7, so openLevel(1) returns 7. A level-6 dialog would close
            // with 0, but it never shows and FormBackShowModal returns 0 for it.
            d.done(depth == 6 ? 0 : 7);
        };
        QTimer::singleShot(0, &d, *act);
        return FormBackShowModal(&d);
    };
    EXPECT_EQ(openLevel(1), 7);
    EXPECT_EQ(levelsSeen, (std::vector<int>{1, 2, 3, 4, 5}));
    // Every background is released once the outermost dialog returns.
    EXPECT_EQ(niveisFundoEmUso(), 0);
}

// The file and folder dialogs speak Portuguese on any machine: the kind of each entry and its
// date as the users read them, the columns titled in Portuguese.
TEST(DialogosArquivo, TiposEDatasEmPortugues) {
    aplicmt::testing::qtApp();
    aplicmt::testing::TempDir dir;
    // A subfolder and an XML file give one row of each kind. The file's modification time is fixed
    // so its date cell has a known value.
    std::filesystem::create_directories(dir / "MENSAL");
    dir.write("ORGAO.XML", "<DATAPACKET/>");
    const QDateTime quando(QDate(2014, 5, 15), QTime(10, 20));
    QFile arquivo(QString::fromStdString((dir / "ORGAO.XML").string()));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadWrite));
    ASSERT_TRUE(arquivo.setFileTime(quando, QFileDevice::FileModificationTime));
    arquivo.close();

    // The same checks run on the file dialog and the folder dialog.
    for (const bool pastas : {false, true}) {
        SCOPED_TRACE(pastas ? "pastas" : "arquivos");
        std::unique_ptr<QFileDialog> d(criaDialogoArquivo(
            nullptr, "Selecione", QString::fromStdString(dir.path().string()), pastas));
        EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
        auto* proxy = d->proxyModel();
        ASSERT_NE(proxy, nullptr);
        auto* fs = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
        ASSERT_NE(fs, nullptr);
        // The view's rows belong to the proxy, so the source index must be mapped before the proxy
        // is asked for cells.
        const QModelIndex pasta = proxy->mapFromSource(fs->index(QString::fromStdString((dir / "MENSAL").string())));
        ASSERT_TRUE(pasta.isValid());
        QElapsedTimer t;
        t.start();
        auto celula = [&](const QModelIndex& i, int coluna) {
            return proxy->index(i.row(), coluna, i.parent()).data().toString().toStdString();
        };
        while (celula(pasta, 3).empty() && t.elapsed() < 5000) QCoreApplication::processEvents();
        EXPECT_EQ(celula(pasta, 2), "Pasta");
        // The folder was just created, so only the date format is checked, not its value.
        EXPECT_TRUE(std::regex_match(celula(pasta, 3), std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d)")))
            << celula(pasta, 3);
        if (!pastas) {
            const QModelIndex xml =
                proxy->mapFromSource(fs->index(QString::fromStdString((dir / "ORGAO.XML").string())));
            ASSERT_TRUE(xml.isValid());
            while (celula(xml, 3).empty() && t.elapsed() < 5000) QCoreApplication::processEvents();
            EXPECT_EQ(celula(xml, 2), "Arquivo XML");
            EXPECT_EQ(celula(xml, 3), "15/05/2014 10:20");
        }
        QStringList titulos;
        // The header titles are read from the proxy, the model the dialog's view uses.
        for (int c = 0; c < 4; ++c) titulos << proxy->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(titulos,
                  (QStringList{"Nome", "Tamanho", "Tipo", QString::fromUtf8("Data de Modificação")}));
    }
}
