/*
 * Tests of the desktop main window, run without a person at the screen. Each MainWindow test
 * builds a fresh TestDatabase. prepare stamps the structure number and client row, and open builds
 * the BaseDados and the window and returns what FormShow returns, false when start-up ends the
 * program. Boxes and questions go to a RecordingInteraction, whose shown and asked lists the tests
 * read instead of real boxes. Child windows come from factories given to registraFilho and open
 * through clica; a replaced child is freed by deferred deletion, so tests call flushDeletes before
 * checking it is gone.
 */
#include "app/desktop/frm_principal.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QToolButton>
#include <filesystem>
#include <set>

#include "app/desktop/group_bar.h"
#include "app/desktop/modulos.h"
#include "data/funcoes.h"
#include "data/ini_file.h"
#include "data/packet/writer.h"
#include "demo/demo_home.h"
#include "lrf/ui/frm_lrf2014.h"
#include "registers/ui/frm_config_receita.h"
#include "registers/ui/frm_divida_ativa.h"
#include "registers/ui/frm_lista_manual.h"
#include "registers/ui/frm_registro.h"
#include "tests/app/qt_app.h"
#include "tests/support/test_database.h"

using namespace aplicmt;
using namespace aplicmt::desktop;
using aplicmt::testing::Col;
using aplicmt::testing::TestDatabase;

namespace fs = std::filesystem;

namespace {

// The message of a failed structure check, compared whole; its two lines are joined by \r, so a \n
// here would make the comparison fail.
const std::string kTabdef =
    "A Tabela de Definições (TABDEF) está desatualizada!!!\rEntre no Módulo Principal > Menu "
    "Atualização e efetue a atualização do mesmo!!!";

// A main window over a fresh database of the exercise `ano` at structure `script`.
struct MainWindow : ::testing::Test {
    // Temporary program folder. The tests write PARAM_TCEMT.XML, LOG_ERROS.XML, APLICMT.INI and
    // the demo into home.dir and expect the window to find them there.
    aplicmt::testing::Home home;
    TestDatabase db;
    // Records every box and question instead of showing them; false is its answer to every
    // question, so the exit question gets No unless a test builds its own interaction answering
    // yes.
    RecordingInteraction ui{false};
    // Declared before w, so w, which keeps a reference to *dm, is destroyed first at the end of a
    // test.
    std::unique_ptr<BaseDados> dm;
    std::unique_ptr<TFrmPrincipalMT8> w;

    // Called before any widget is built, as Qt widgets need an application object.
    MainWindow() { aplicmt::testing::qtApp(); }

    // Must run before open, since FormShow reads these rows. A nullopt script leaves VERSAO empty,
    // and ano goes to MEXER, which the window shows as its exercise, for example 2012 for the LRF
    // Cidadão test.
    void prepare(int ano = 2014, std::optional<int> script = 7401) {
        if (script) db.insert("VERSAO", {{"NROSCRIPT", *script}});
        db.insert("CADCLI", {{"EMPRESA", 1}, {"CLNT1", "Prefeitura de Teste"}, {"MEXER", ano}});
    }
    // An empty database name means the fixture's own database; any earlier dm and w are replaced,
    // the new window built over the new BaseDados.
    bool open(fb::ConnectParams params = {}) {
        if (params.database.empty()) params = db.params();
        dm = std::make_unique<BaseDados>(params, fb::ConnectParams{});
        w = std::make_unique<TFrmPrincipalMT8>(*dm, ui);
        return w->FormShow();
    }
    // Only the texts, so a test can compare the boxes and their order in one expectation.
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> t;
        for (const auto& b : ui.shown) t.push_back(b.text);
        return t;
    }
    // A one-row packet with LOCAL_APLIC; callers pass the folder with a trailing "/", which
    // VerSeTemProgAplic is expected to keep in its result.
    void writeParam(const std::string& localAplic) {
        packet::Table t({packet::Field::text("LOCAL_APLIC", 255)});
        t.append({Value(localAplic)});
        packet::savePacket(t, home.dir / "PARAM_TCEMT.XML");
    }
    // Replaced child windows are freed only when deferred deletes are delivered; without this, a
    // QPointer to the old child would still be set.
    void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

// Whether `c` is visible and lies inside the image grabbed of `janela`.
bool mostradoNaImagem(QWidget* janela, QWidget* c, const QImage& imagem) {
    // The child's rectangle, mapped to window coordinates, must fit wholly in the image: a 100x20
    // label at (0, 590) in an 800x600 grab ends at 610 and is not counted.
    return c->isVisible() && QRect(QPoint(0, 0), imagem.size())
                                 .contains(QRect(c->mapTo(janela, QPoint(0, 0)), c->size()));
}

// The colours of every other pixel of the image: a blank window has one or two.
size_t coresDaImagem(const QImage& imagem) {
    std::set<QRgb> cores;
    // Sampling every second row and column reads a quarter of the pixels, enough to tell a drawn
    // window from an empty one.
    for (int y = 0; y < imagem.height(); y += 2)
        for (int x = 0; x < imagem.width(); x += 2) cores.insert(imagem.pixel(x, y));
    return cores.size();
}

}  // namespace

TEST_F(MainWindow, StartUpShowsTheExerciseClientAndVersion) {
    prepare();
    ASSERT_TRUE(open());
    // A normal start shows no box at all.
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(w->AnoAtu(), "2014");
    EXPECT_EQ(w->anoLabel(0), "- 2014 ");
    EXPECT_EQ(w->anoLabel(1), "- 2014 ");
    EXPECT_EQ(w->pane("Exerc"), "Ex: 2014");
    EXPECT_EQ(w->pane("NomeCliente"), "Prefeitura de Teste");
    EXPECT_EQ(w->pane("Vrs").toStdString(), "Vrs: " + GetBuildInfo());
    const QString caption = w->windowTitle();
    EXPECT_TRUE(caption.startsWith("NORVA 8.0 - MÓDULO TCE/MT - Atualizado dia "))
        << caption.toStdString();
    EXPECT_TRUE(caption.endsWith(QString::fromStdString(" - Versão: " + GetBuildInfo())));
    // "dd/mm/yyyy hh:mm:ss" of the program file.
    const QString stamp = caption.mid(43, 19);
    EXPECT_TRUE(QDateTime::fromString(stamp, "dd/MM/yyyy HH:mm:ss").isValid())
        << stamp.toStdString();
    // Every group starts closed, and the restricted group is hidden until its button opens it.
    for (int g : {Grupo::Geracao, Grupo::Configuracoes, Grupo::Anexos})
        EXPECT_FALSE(w->grupos()->isExpanded(g));
    EXPECT_FALSE(w->grupos()->isGroupVisible(Grupo::Aplic2015));
}

TEST_F(MainWindow, SideBarShowsEveryHeaderButtonAndSairWhole) {
    prepare();
    ASSERT_TRUE(open());
    // A fixed size, so the bar's width and scrolling do not depend on the screen.
    w->resize(1366, 768);
    w->show();
    GroupBar* bar = w->grupos();
    // Every group open: the longest captions are in sight and the bar scrolls.
    for (int g : {Grupo::Geracao, Grupo::Configuracoes, Grupo::Anexos}) bar->setExpanded(g, true);
    QApplication::processEvents();
    // Width with every group open, the widest case, compared after collapsing.
    const int larguraAberta = bar->width();
    int vistos = 0;
    for (QAbstractButton* b : bar->widget()->findChildren<QAbstractButton*>()) {
        // Skips buttons hidden inside the bar, such as those of the restricted group.
        if (!b->isVisibleTo(bar)) continue;
        SCOPED_TRACE(b->text().toStdString());
        ++vistos;
        // No caption cut: each button is at least as wide as it asks to be and ends inside the
        // viewport.
        EXPECT_GE(b->width(), b->sizeHint().width());
        EXPECT_LE(b->mapTo(bar->viewport(), QPoint(b->width(), 0)).x(), bar->viewport()->width());
    }
    EXPECT_GE(vistos, 16);  // four headers, eleven buttons and Sair
    // The function buttons' pictures are all as wide, so their captions line up.
    for (QAbstractButton* b : bar->widget()->findChildren<QAbstractButton*>()) {
        if (b->icon().isNull() || !b->isVisibleTo(bar)) continue;
        SCOPED_TRACE(b->text().toStdString());
        // A picture smaller than its slot would shift its caption; each must fill the button's
        // icon size exactly.
        EXPECT_EQ(b->icon().pixmap(b->iconSize()).deviceIndependentSize().toSize(), b->iconSize());
    }
    // Closing the groups does not narrow the bar.
    bar->collapseAll();
    QApplication::processEvents();
    EXPECT_EQ(bar->width(), larguraAberta);
}

TEST_F(MainWindow, StructureCheckEndsTheProgramBelowScript7401) {
    struct Case {
        std::optional<int> script;
        bool opens;
    };
    // One below the threshold, the threshold itself, and no VERSAO row at all, which must also
    // stop the start.
    for (const Case& c : {Case{7400, false}, Case{7401, true}, Case{std::nullopt, false}}) {
        TestDatabase fresh;
        if (c.script) fresh.insert("VERSAO", {{"NROSCRIPT", *c.script}});
        // Only the exercise is needed here; the structure check runs before the client is used.
        fresh.insert("CADCLI", {{"MEXER", 2014}});
        // Boxes of the previous case would be counted again otherwise.
        ui.shown.clear();
        EXPECT_EQ(open(fresh.params()), c.opens) << c.script.value_or(-1);
        if (c.opens) {
            EXPECT_TRUE(ui.shown.empty());
        } else {
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_EQ(ui.shown[0].text, kTabdef);
            // The box is marked as one that ends the program once dismissed.
            EXPECT_TRUE(ui.shown[0].terminates);
        }
        // Window and BaseDados go before this iteration's fresh database is destroyed at the end
        // of the loop body.
        w.reset();
        dm.reset();
    }
}

TEST_F(MainWindow, MissingDatabaseEndsTheProgramWithTheConnectionMessage) {
    fb::ConnectParams missing;
    // Where a demo would place the database, but the file is never created.
    missing.database = (home.dir / "NORVA_8" / "ARQ2014" / "NORVA2014.FDB").string();
    EXPECT_FALSE(open(missing));
    ASSERT_EQ(ui.shown.size(), 1u);
    // Compares caption, icon, text and the ending flag all at once.
    EXPECT_EQ(ui.shown[0], (MessageBox{"Erro", BoxIcon::Error,
                                       "Erro ao Conectar com a Base de Dados!\rO Módulo será "
                                       "Finalizado!!",
                                       true}));
}

TEST_F(MainWindow, OneChildWindowAtATimeAndSairClosesOnlyIt) {
    prepare();
    ASSERT_TRUE(open());
    // Plain widgets stand for the real windows, told apart by their object names.
    w->registraFilho(Botao::GeraXML, [] {
        auto* f = new QWidget;
        f->setObjectName("exportacao");
        return f;
    });
    w->registraFilho(Botao::LanctoManual, [] {
        auto* f = new QWidget;
        f->setObjectName("lancamentos");
        return f;
    });
    w->show();
    w->clica(Botao::GeraXML);
    // Guarded pointer, so the test can see the old child freed rather than left dangling.
    QPointer<QWidget> primeiro = w->filhoAtual();
    ASSERT_TRUE(primeiro);
    EXPECT_EQ(primeiro->objectName(), "exportacao");
    w->clica(Botao::LanctoManual);
    // The old child is freed by deferred deletion, so it is flushed before the check.
    flushDeletes();
    EXPECT_TRUE(primeiro.isNull()) << "the previous child window is freed";
    ASSERT_TRUE(w->filhoAtual());
    EXPECT_EQ(w->filhoAtual()->objectName(), "lancamentos");
    auto* mdi = w->findChild<QMdiArea*>();
    ASSERT_EQ(mdi->subWindowList().size(), 1);
    // Only one frame in the MDI area, and it fills the area.
    EXPECT_TRUE(mdi->subWindowList()[0]->isMaximized());

    // "Sair" with a child open closes only the child, without asking.
    EXPECT_FALSE(w->Sair());
    flushDeletes();
    EXPECT_EQ(w->filhoAtual(), nullptr);
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_TRUE(w->isVisible());

    // Then it asks; No keeps the program.
    EXPECT_FALSE(w->Sair());
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].caption, "Atenção");
    EXPECT_EQ(ui.asked[0].text, "Deseja Finalizar o Módulo TCE/MT?");
    EXPECT_TRUE(w->isVisible());
}

TEST_F(MainWindow, SairYesEndsTheProgram) {
    prepare();
    ASSERT_TRUE(open());
    w->show();
    // A second interaction answering yes, with a second window over the same BaseDados.
    RecordingInteraction yes(true);
    TFrmPrincipalMT8 janela(*dm, yes);
    ASSERT_TRUE(janela.FormShow());
    janela.show();
    // true means the program ends, and the window is hidden.
    EXPECT_TRUE(janela.Sair());
    EXPECT_FALSE(janela.isVisible());
}

TEST_F(MainWindow, ExitQuestionAnswersInPortuguese) {
    prepare();
    ASSERT_TRUE(open());
    // Real message boxes; answerNextBox clicks No on the next one after the callback reads its
    // buttons, '&' being removed from their texts.
    ui::QtInteraction qt;
    TFrmPrincipalMT8 janela(*dm, qt);
    ASSERT_TRUE(janela.FormShow());
    janela.show();
    QString sim, nao, padrao;
    aplicmt::testing::answerNextBox(QMessageBox::No, [&](QMessageBox* box) {
        sim = box->button(QMessageBox::Yes)->text().remove('&');
        nao = box->button(QMessageBox::No)->text().remove('&');
        padrao = box->defaultButton() ? box->defaultButton()->text().remove('&') : QString();
    });
    EXPECT_FALSE(janela.Sair());
    EXPECT_EQ(sim.toStdString(), "Sim");
    EXPECT_EQ(nao.toStdString(), "Não");
    EXPECT_EQ(padrao.toStdString(), "Não");
    EXPECT_TRUE(janela.isVisible());
}

TEST_F(MainWindow, FunctionsOfLaterModulesSaySoAndOpenNothing) {
    prepare();
    ASSERT_TRUE(open());
    // With nothing registered for them these three only say they come in a later version, opening
    // no child.
    for (Botao b : {Botao::GeraXML, Botao::Anexos, Botao::LRFCidadao}) {
        ui.shown.clear();
        w->clica(b);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].text, kProximaVersao);
        EXPECT_EQ(w->filhoAtual(), nullptr);
    }
    ui.shown.clear();
    // Order counts: the first says not available, the second finds no log to print.
    w->clica(Botao::UltimasAlteracoes);
    w->clica(Botao::VisualizarErros);
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Não disponivel nesta versão. Aguarde!",
                                                      "Não há registros para Imprimir!!!"}));
}

TEST_F(MainWindow, EntitiesOpenAsAChildWindow) {
    prepare();
    ASSERT_TRUE(open());
    // Nothing registered here, so the window's own entity form opens.
    w->clica(Botao::Entidades);
    EXPECT_TRUE(ui.shown.empty());
    ASSERT_NE(w->filhoAtual(), nullptr);
    EXPECT_EQ(w->filhoAtual()->objectName(), "TFrmEntidade");
}

TEST_F(MainWindow, SavedLogIsHandedToThePrinterOnlyWithRecords) {
    prepare();
    ASSERT_TRUE(open());
    size_t printed = 0;
    // Replaces printing, so the test only counts the rows handed over.
    w->imprimeLog = [&](const packet::Table& log) { printed = log.rowCount(); };
    packet::Table log({packet::Field::text("STATUS", 20), packet::Field::text("DESCRICAO", 200)});
    // An empty log: no call to the printer, the box saying nothing to print instead.
    packet::savePacket(log, home.dir / "LOG_ERROS.XML");
    w->clica(Botao::VisualizarErros);
    EXPECT_EQ(printed, 0u);
    log.append({Value("ERRO"), Value("Falta o CPF")});
    packet::savePacket(log, home.dir / "LOG_ERROS.XML");
    w->clica(Botao::VisualizarErros);
    // One row reaches the printer without a new box, so only the first message stays recorded.
    EXPECT_EQ(printed, 1u);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Não há registros para Imprimir!!!"});
}

TEST_F(MainWindow, LrfCidadaoUpTo2012StartsTheSeparateProgram) {
    // With exercise 2012 the button looks for a separate program in the program folder, where
    // there is none.
    prepare(2012);
    ASSERT_TRUE(open());
    w->clica(Botao::LRFCidadao);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].caption, "Atenção");
    EXPECT_EQ(ui.shown[0].icon, BoxIcon::Warning);
    EXPECT_EQ(ui.shown[0].text, "Arquivo \"LRF_CIDADAO_MT.EXE\" não encontrado na pasta \"" +
                                    programFolder() + "\" !!!");
}

TEST_F(MainWindow, RestrictedPanelOpensOnlyWithTheAccessCode) {
    prepare();
    ASSERT_TRUE(open());
    w->show();
    // Shows the restricted panel.
    w->clica(Botao::Aplic2015);
    ASSERT_TRUE(w->painelRestrito()->isVisible());
    // Opening one of the first three groups hides it.
    w->grupos()->header(Grupo::Configuracoes)->click();
    EXPECT_FALSE(w->painelRestrito()->isVisible());
    w->clica(Botao::Aplic2015);

    // The default code without its last character is refused. The edit keeps the text, as typing
    // one more character then completes the code.
    QTest::keyClicks(w->edtSenha(), "pomelaxuq395");
    w->AbrirClick();
    QTest::keyClicks(w->edtSenha(), "7");
    w->AbrirClick();  // right code, program missing
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].text, "Senha Incorreta. Tente Novamente!");
    EXPECT_EQ(ui.shown[1].text,
              "Arquivo \"QUENTA2015.EXE\" não encontrado na pasta \"" + programFolder() + "\" !!!");
    EXPECT_TRUE(w->painelRestrito()->isVisible());

    // With the program present it is started, the edit emptied and the panel hidden.
    const fs::path marker = home.dir / "iniciado";
    // A shell script in the program's name that leaves a marker file when started; owner_all makes
    // it executable.
    const fs::path exe =
        home.dir.write("QUENTA2015.EXE", "#!/bin/sh\ntouch '" + marker.string() + "'\n");
    fs::permissions(exe, fs::perms::owner_all);
    // The same code, still in the edit after the program was missing, now starts the program.
    w->AbrirClick();
    // No new box: the two from before are all there is.
    EXPECT_EQ(ui.shown.size(), 2u);
    EXPECT_TRUE(w->edtSenha()->text().isEmpty());
    EXPECT_FALSE(w->painelRestrito()->isVisible());
    // Waits up to 200 x 10 ms = 2 s for the started script to create its marker.
    for (int i = 0; i < 200 && !fs::exists(marker); ++i) QTest::qWait(10);
    EXPECT_TRUE(fs::exists(marker));

    // The code is a setting: another code in APLICMT.INI replaces the default.
    home.dir.write("APLICMT.INI", "[Acesso]\nCodigo=outro\n");
    w->clica(Botao::Aplic2015);
    QTest::keyClicks(w->edtSenha(), "pomelaxuq3957");
    w->AbrirClick();
    EXPECT_EQ(ui.shown.back().text, "Senha Incorreta. Tente Novamente!");
}

TEST(AccessCode, ComparedWholly) {
    // Equal strings only: a shorter, longer, differently cased or empty code is refused, and two
    // empty codes match.
    EXPECT_TRUE(mesmoCodigo("pomelaxuq3957", "pomelaxuq3957"));
    EXPECT_TRUE(mesmoCodigo("", ""));
    for (const char* other : {"", "pomelaxuq395", "pomelaxuq39570", "Pomelaxuq3957", "x"})
        EXPECT_FALSE(mesmoCodigo(other, "pomelaxuq3957")) << other;
}

TEST_F(MainWindow, CourtTablesFolderIsCheckedBeforeRevenueAndOrganTypes) {
    prepare();
    ASSERT_TRUE(open());
    const std::string invalido =
        "Local de Instalação do Aplic Inválido!!!\rEntre em Configurações > Gerais e "
        "informe!!!\r\rObs.: Verifique tambem se tem a pasta \"2014\" dentro da Pasta do APLIC.";
    // Empty while PARAM_TCEMT.XML does not exist.
    EXPECT_EQ(w->VerSeTemProgAplic(), "");  // no PARAM_TCEMT.XML
    const fs::path aplic = home.dir / "APLIC";
    // Only an exercise 2013 folder exists, so the 2014 check fails.
    fs::create_directories(aplic / "XML TCE" / "2013");
    writeParam(aplic.string() + "/");
    // One click gives the invalid-location message twice, as the expectation below requires.
    w->clica(Botao::Receitas);  // neither exercise folder
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{invalido, invalido}));
    EXPECT_EQ(ui.shown[0].caption, "Atenção");

    // A folder for the exercise: the result is that folder with a trailing "/".
    fs::create_directories(aplic / "xml_tce" / "2014");
    EXPECT_EQ(w->VerSeTemProgAplic(), (aplic / "xml_tce" / "2014").string() + "/");
    ui.shown.clear();
    // With the folder valid, the missing TIPO_ORGAO table inside it is reported.
    w->clica(Botao::TipoOrgao);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text,
              "Tabela Interna \"TIPO_ORGAO\" pertencente ao Aplic não Econtrada!!!");
}

// An inscription and two write-offs by the old columns: the first finds it, the second none.
const char* const kBaixasAntigas =
    "INSERT INTO TCEMT_INSCDIVTRIB (CODIGO, DATAINSCRICAO, ANOREF, CODRE, TIPO, EMPRESA) "
    "VALUES (10, '2013-05-02', '2012', '1112', 'I', 1);\n"
    "INSERT INTO TCEMT_BXDIVTRIB (CODIGO, DTINSC, ANOREF, CODRE, TIPO, EMPRESA) "
    "VALUES (1, '2013-05-02', '2012', '1112', 'I', 1);\n"
    "INSERT INTO TCEMT_BXDIVTRIB (CODIGO, DTINSC, ANOREF, CODRE, TIPO, EMPRESA) "
    "VALUES (2, '2013-05-03', '2012', '1112', 'I', 1);\n";

TEST_F(MainWindow, StartUpRepairLinksWriteOffsToTheirInscriptions) {
    prepare();
    // Loaded before open, so the repair run by FormShow finds them.
    db.script(kBaixasAntigas);
    ASSERT_TRUE(open());
    auto rows = db.conn().query("SELECT CODIGO, CODINSC FROM TCEMT_BXDIVTRIB ORDER BY CODIGO");
    // Write-off 1 has the inscription's date and is linked to inscription 10; write-off 2, dated a
    // day later, matches none and is deleted.
    ASSERT_EQ(rows.size(), 1u) << "the write-off without inscription is gone";
    EXPECT_EQ(rows[0]["CODINSC"].asInt(), 10);
    // The old key columns are gone from both write-off tables after the repair.
    auto cols = db.conn().query(
        "SELECT TRIM(RDB$FIELD_NAME) AS F FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME IN "
        "('TCEMT_BXDIVTRIB', 'TCEMT_BXDIVNTRIB') AND TRIM(RDB$FIELD_NAME) IN ('DTINSC', 'ANOREF', "
        "'CODRE', 'TIPO', 'EMPRESA')");
    EXPECT_TRUE(cols.empty());
    // A second start finds nothing to do.
    w.reset();
    // The repair finds nothing left to change and shows no box.
    EXPECT_TRUE(open());
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(MainWindow, RevenueButtonOpensTheMappingWindowOverTheDemo) {
    // The demo's database replaces the fixture's, reached through the same connection settings.
    demo::createDemoHome({home.dir.path(), {}});
    fb::ConnectParams params = db.params();
    params.database = (home.dir / "NORVA_8" / "ARQ2014" / "NORVA2014.FDB").string();
    ASSERT_TRUE(open(params));
    ui.shown.clear();
    QImage imagem;
    QString cabecalho;
    std::vector<QString> paginas;
    QPointer<registers::ui::FrmConfigReceita> janela;
    // Held by shared pointer so the lambda can post itself again every 10 ms until the mapping
    // window is the active modal one.
    auto tenta = std::make_shared<std::function<void()>>();
    *tenta = [&, tenta] {
        // The mapping window is modal: clica stays in it until the click on its close button
        // below, so the results are set when clica returns.
        auto* f = qobject_cast<registers::ui::FrmConfigReceita*>(QApplication::activeModalWidget());
        if (!f) {
            QTimer::singleShot(10, *tenta);
            return;
        }
        janela = f;
        QApplication::processEvents();
        imagem = f->grab().toImage();
        // What the image shows: the header and the tab bar, visible inside the grabbed area.
        auto mostrado = [&](QWidget* c) { return mostradoNaImagem(f, c, imagem); };
        for (auto* l : f->findChildren<QLabel*>())
            if (l->text().startsWith("Configurar Rúbricas de Receitas do Sistema") && mostrado(l))
                cabecalho = l->text();
        QTabBar* abas = f->paginas()->tabBar();
        // A tab counts only when the tab bar is in the image and the tab lies wholly inside the
        // bar, not scrolled out of it.
        for (int i = 0; mostrado(abas) && i < abas->count(); ++i)
            if (abas->rect().contains(abas->tabRect(i))) paginas.push_back(abas->tabText(i));
        // Closing ends the modal loop, letting clica return.
        f->btnFechar()->click();
    };
    QTimer::singleShot(0, *tenta);
    w->clica(Botao::Receitas);
    EXPECT_TRUE(ui.shown.empty());
    ASSERT_FALSE(imagem.isNull());
    // Not a blank window: the grab holds many colours (header, tabs, grid, text).
    EXPECT_GT(coresDaImagem(imagem), 20u);
    EXPECT_EQ(cabecalho, "Configurar Rúbricas de Receitas do Sistema");
    EXPECT_EQ(paginas, (std::vector<QString>{"Deduções", "Todas as Receitas",
                                             "Receitas de Anulação e Desconto"}));
    // After closing, the window is either freed or hidden.
    EXPECT_TRUE(janela.isNull() || !janela->isVisible());
}

// The manual-entry list over the demo opens the tax active debt: the grabbed window shows the
// inscriptions and the pages of write-offs and executions.
TEST_F(MainWindow, ManualEntryOpensTheTaxActiveDebtWithItsThreeSections) {
    demo::createDemoHome({home.dir.path(), {}});
    fb::ConnectParams params = db.params();
    params.database = (home.dir / "NORVA_8" / "ARQ2014" / "NORVA2014.FDB").string();
    ASSERT_TRUE(open(params));
    w->show();
    w->clica(Botao::LanctoManual);
    auto* lista = qobject_cast<registers::ui::FrmListaManual*>(w->filhoAtual());
    ASSERT_NE(lista, nullptr);
    // The tax active debt entry, found at any depth of the tree.
    auto itens = lista->arvore()->findItems("09.01", Qt::MatchStartsWith | Qt::MatchRecursive);
    ASSERT_FALSE(itens.isEmpty());
    lista->arvore()->setCurrentItem(itens.first());
    ui.shown.clear();
    QImage imagem;
    std::vector<std::string> secoes;
    std::vector<QString> paginas;
    // One attempt only: if the modal form is not active yet, nothing is recorded and the
    // expectations below fail.
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<registers::ui::FrmDividaAtiva*>(QApplication::activeModalWidget());
        if (!f) return;
        QApplication::processEvents();
        imagem = f->grab().toImage();
        auto mostrado = [&](QWidget* c) { return mostradoNaImagem(f, c, imagem); };
        using registers::Secao;
        // A section counts only when both its grid and its include button are in the image.
        for (auto s : {Secao::Inscricao, Secao::Baixa})
            if (mostrado(f->secao(s)->grade()) && mostrado(f->secao(s)->btnIncluir()))
                secoes.push_back(f->secao(s)->objectName().toStdString());
        QTabBar* abas = f->paginas()->tabBar();
        for (int i = 0; mostrado(abas) && i < abas->count(); ++i)
            if (abas->rect().contains(abas->tabRect(i))) paginas.push_back(abas->tabText(i));
        f->btnFechar()->click();
    });
    // Blocks in the modal form until the callback above closes it.
    lista->abreItem();
    EXPECT_TRUE(ui.shown.empty());
    ASSERT_FALSE(imagem.isNull());
    EXPECT_GT(coresDaImagem(imagem), 20u);
    EXPECT_EQ(secoes, (std::vector<std::string>{"SecaoInscricao", "SecaoBaixa"}));
    EXPECT_EQ(paginas,
              (std::vector<QString>{"Lançamento de Baixa", "Lançamento de Execução"}));
}

// Each child window's own "Fechar" takes its frame with it: no empty frame stays behind.
TEST_F(MainWindow, EveryChildWindowsFecharLeavesNoFrame) {
    demo::createDemoHome({home.dir.path(), {}});
    fb::ConnectParams params = db.params();
    params.database = (home.dir / "NORVA_8" / "ARQ2014" / "NORVA2014.FDB").string();
    ASSERT_TRUE(open(params));
    // The real windows, so each one's own Fechar button is tried.
    registraModulos(*w, *dm, ui);
    w->show();
    auto* mdi = w->findChild<QMdiArea*>();
    ASSERT_NE(mdi, nullptr);
    for (Botao botao : {Botao::GeraXML, Botao::LRFCidadao, Botao::Entidades}) {
        SCOPED_TRACE(static_cast<int>(botao));
        w->clica(botao);
        QWidget* filho = w->filhoAtual();
        ASSERT_NE(filho, nullptr);
        ASSERT_EQ(mdi->subWindowList().size(), 1);
        QPushButton* fechar = nullptr;
        for (auto* b : filho->findChildren<QPushButton*>())
            if (b->text() == "Fechar" && b->isVisible()) fechar = b;
        ASSERT_NE(fechar, nullptr);
        fechar->click();
        QElapsedTimer t;
        t.start();
        // Up to 5 s of delivering deferred deletes and events, until neither the child nor its
        // frame remains.
        while ((w->filhoAtual() || !mdi->subWindowList().isEmpty()) && t.elapsed() < 5000) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        EXPECT_TRUE(mdi->subWindowList().isEmpty());
        EXPECT_EQ(w->filhoAtual(), nullptr);
    }
}

TEST_F(MainWindow, AStartUpRepairThatFailsChangesNothingAndSaysSo) {
    prepare();
    // A trigger that refuses the link: the removal that follows must not run either.
    db.script(kBaixasAntigas);
    // A third unmatched write-off and a trigger that rejects any update of write-off 1. The repair
    // must undo its other changes when that update fails.
    db.script(
        "INSERT INTO TCEMT_BXDIVTRIB (CODIGO, DTINSC, ANOREF, CODRE, TIPO, EMPRESA) "
        "VALUES (3, '2013-05-04', '2012', '1112', 'I', 1);\n"
        "CREATE EXCEPTION E_RECUSA 'baixa travada';\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER T_RECUSA FOR TCEMT_BXDIVTRIB BEFORE UPDATE AS BEGIN "
        "IF (NEW.CODIGO = 1) THEN EXCEPTION E_RECUSA; END^\n"
        "SET TERM ; ^\n");
    ASSERT_TRUE(open());
    // All three write-offs still unlinked and none deleted: write-off 2, which a successful repair
    // removes, is still here.
    EXPECT_EQ(db.conn().query("SELECT COUNT(*) FROM TCEMT_BXDIVTRIB WHERE CODINSC IS NULL")
                  .at(0)[0]
                  .asInt(),
              3);
    auto cols = db.conn().query(
        "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'TCEMT_BXDIVTRIB' AND "
        "TRIM(RDB$FIELD_NAME) IN ('DTINSC', 'ANOREF', 'CODRE', 'TIPO', 'EMPRESA')");
    // All five old columns kept.
    EXPECT_EQ(cols.at(0)[0].asInt(), 5);
    ASSERT_EQ(ui.shown.size(), 1u);
    // One box, starting with the failure text and carrying the trigger's exception message.
    EXPECT_EQ(ui.shown[0].text.rfind("Não foi possível ajustar as baixas", 0), 0u);
    EXPECT_NE(ui.shown[0].text.find("baixa travada"), std::string::npos);
}

namespace {

// A plain child window standing for the registers' list.
QWidget* simples() {
    // Named like the list window, so tests can tell it opened.
    auto* f = new QWidget;
    f->setObjectName("lancamentos");
    return f;
}

}  // namespace

// The LRF Cidadão generation lets the window's loop run once per file: a side-bar click that
// arrives there is refused, and the window, its run and its files come through whole.
TEST_F(MainWindow, ASideBarClickDuringTheLrfGenerationLeavesItsWindowAlone) {
    prepare();
    ASSERT_TRUE(open());
    // The LRF form keeps its settings in this file.
    const fs::path ini = home.dir / "TCEMTPARAM.INI";
    const fs::path pasta = home.dir / "lrf";
    fs::create_directories(pasta);
    // The real LRF form, reading from the fixture's database.
    w->registraFilho(Botao::LRFCidadao, [&]() -> QWidget* {
        return new lrf::ui::TFrmLRF2014([&]() -> fb::Connection& { return db.conn(); }, ui,
                                        ini);
    });
    w->registraFilho(Botao::LanctoManual, simples);
    w->show();
    w->clica(Botao::LRFCidadao);
    QPointer<lrf::ui::TFrmLRF2014> lrf = qobject_cast<lrf::ui::TFrmLRF2014*>(w->filhoAtual());
    ASSERT_FALSE(lrf.isNull());
    // Output folder with trailing "/"; bimestre index 2 is saved as "2", checked at the end.
    lrf->pasta()->setText(QString::fromStdString(pasta.string() + "/"));
    lrf->bimestre()->setCurrentIndex(2);

    int cliques = 0;
    bool vivo = false;
    // Served by the generation's own turn of the event loop, after its first query.
    QTimer::singleShot(0, [&] {
        ++cliques;
        w->clica(Botao::LanctoManual);
        flushDeletes();
        // Whether the LRF window still existed and was still generating right after the click.
        vivo = !lrf.isNull() && lrf->gerando();
    });
    lrf->gera();
    // Exactly once: the click was served during the generation.
    ASSERT_EQ(cliques, 1);
    EXPECT_TRUE(vivo) << "the window was freed under its generation";
    ASSERT_FALSE(lrf.isNull());
    EXPECT_EQ(w->filhoAtual(), lrf.data());
    ASSERT_GT(lrf->mensagens()->count(), 0);
    // The finishing line is third from the end of the message list.
    EXPECT_EQ(lrf->mensagens()->item(lrf->mensagens()->count() - 3)->text(), ".: Finalizei :.");
    // One file the generation writes, proving it ran to the end.
    EXPECT_TRUE(fs::exists(pasta / "REC_RZDA.TXT"));

    // Once the generation is over the click opens the other window, the LRF one closing
    // through its own path (its settings kept).
    w->clica(Botao::LanctoManual);
    flushDeletes();
    EXPECT_TRUE(lrf.isNull());
    ASSERT_NE(w->filhoAtual(), nullptr);
    EXPECT_EQ(w->filhoAtual()->objectName(), "lancamentos");
    // The LRF window's own closing saved the chosen bimestre.
    EXPECT_EQ(IniFile(ini).read("TCEMT", "BIMESTRELRF"), "2");
}

// A window that refuses to close (a register in the middle of an edit, say) stays, and the
// other window is not opened over it.
TEST_F(MainWindow, AChildThatRefusesToCloseIsNotReplaced) {
    prepare();
    ASSERT_TRUE(open());
    // Ignores close events while recusa is true, as an edit in progress might.
    struct Teimosa : QWidget {
        bool recusa = true;
        void closeEvent(QCloseEvent* e) override {
            if (recusa) e->ignore();
            else QWidget::closeEvent(e);
        }
    };
    Teimosa* teimosa = nullptr;
    // Keeps the pointer so the test can let it close later.
    w->registraFilho(Botao::Entidades, [&]() -> QWidget* { return teimosa = new Teimosa; });
    w->registraFilho(Botao::LanctoManual, simples);
    w->show();
    w->clica(Botao::Entidades);
    QPointer<QWidget> primeira = w->filhoAtual();
    ASSERT_EQ(primeira.data(), teimosa);
    // The close is refused, so the list is not opened and the single frame stays.
    w->clica(Botao::LanctoManual);
    flushDeletes();
    ASSERT_FALSE(primeira.isNull());
    EXPECT_EQ(w->filhoAtual(), primeira.data());
    EXPECT_EQ(w->findChild<QMdiArea*>()->subWindowList().size(), 1);
    // Now the close is accepted and the next click replaces the window.
    teimosa->recusa = false;
    w->clica(Botao::LanctoManual);
    flushDeletes();
    EXPECT_TRUE(primeira.isNull());
    ASSERT_NE(w->filhoAtual(), nullptr);
    EXPECT_EQ(w->filhoAtual()->objectName(), "lancamentos");
}

// "Site Aplic PUG" opens the court's portal in the browser; without one it says so.
TEST_F(MainWindow, SiteAplicPugWithoutABrowserSaysSo) {
    prepare();
    ASSERT_TRUE(open());
    std::vector<QString> abertos;
    bool navegador = true;
    // Replaces opening the browser: records the address and reports whether a browser was found.
    w->abreEndereco = [&](const QUrl& url) {
        abertos.push_back(url.toString());
        return navegador;
    };
    w->clica(Botao::SitePUG);
    ASSERT_EQ(abertos.size(), 1u);
    // The same address is quoted in the failure message below.
    EXPECT_EQ(abertos[0], "https://www.tce.mt.gov.br/aplic");
    EXPECT_TRUE(ui.shown.empty());
    navegador = false;
    // No browser: a warning box names the address and the cause.
    w->clica(Botao::SitePUG);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].caption, "Atenção");
    EXPECT_EQ(ui.shown[0].text,
              "Não foi possível abrir o Site Aplic PUG (https://www.tce.mt.gov.br/aplic): nenhum "
              "navegador disponível neste computador.");
}
