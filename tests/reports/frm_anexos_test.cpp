// The annex window and the signature dialog on the offscreen platform, over a real database
// and a real signature file: which options each annex shows, one annex checked at a time, the
// typed-data form each annex opens, the entity checks and signature question of "Imprimir",
// the roles copied from the entity's officials, and the preview each annex gets.
#include <gtest/gtest.h>

#include <QFormLayout>
#include <QLabel>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "registers/registro.h"
#include "reports/anexos_digitados.h"
#include "reports/assinaturas.h"
#include "reports/ui/frm_anexos.h"
#include "reports/ui/frm_define_assina.h"
#include "tests/support/test_database.h"

namespace aplicmt::reports::ui {
namespace {

// Returns the single QApplication of the test process, creating it on first use on the offscreen
// platform unless QT_QPA_PLATFORM is already set.
QApplication& aplicacao() {
    // Static because QApplication keeps references to argc and argv, which must stay valid as long
    // as it exists.
    static int argc = 1;
    static char nome[] = "test_reports";
    static char* argv[] = {nome, nullptr};
    // Another test may have created the application already, and one process may hold only one
    // QApplication.
    if (auto* a = qobject_cast<QApplication*>(QCoreApplication::instance())) return *a;
    // Set before the QApplication is built, since the platform plugin is chosen during its
    // construction.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never deleted, so it lives until the process ends.
    static auto* a = new QApplication(argc, argv);
    return *a;
}

// Answers the entity look-up with the row of `escolher` (nothing when 0) and remembers it opened.
struct EscolhasGravadas : registers::Escolhas {
    int escolher = 0;
    std::vector<std::string> titulos;
    // Records each look-up title, then answers with the first row whose column 0 equals escolher;
    // with no such row it answers no choice, like a cancelled look-up.
    std::optional<packet::RowId> escolhe(registers::TipoEscolha, const std::string& titulo,
                                         const packet::Table& linhas) override {
        titulos.push_back(titulo);
        for (packet::RowId id : linhas.rows())
            if (linhas.value(id, 0).asInt() == escolher) return id;
        return std::nullopt;
    }
};

// Fixture for the annex window and signature dialog: company 1 with its year and the CLNT1 name
// printed on annexes, entity 1 with all five officials in lower case, and entity 12 with only a
// name.
class AnexosJanelaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        aplicacao();
        // CLNT1 is the entity line of printed documents; the printing test later deletes CADCLI to
        // make an annex fail.
        db.insert("CADCLI", {{"EMPRESA", 1}, {"MEXER", 2014}, {"CLNT1", "MUNICIPIO MODELO"}});
        // The officials are stored in lower case; the signature dialog shows them upper-cased.
        db.insert("TABEMPRESA", {{"EMPRESA", 1},
                                 {"NOME", "Prefeitura Municipal"},
                                 {"NOME_AUTORID", "ana prefeita"},
                                 {"CARGO_AUTORID", "prefeita"},
                                 {"CPF_AUTORID", "111.111.111-11"},
                                 {"NOME_CONT", "bruno contador"},
                                 {"CPF_CONT", "222.222.222-22"},
                                 {"NOME_TESOU", "carla tesoureira"},
                                 {"CARGO_TESOU", "tesoureira"},
                                 {"CPF_TESOU", "333.333.333-33"},
                                 {"NOME_ORDENA", "davi ordenador"},
                                 {"CARGO_ORDENA", "secretario de administracao"},
                                 {"CPF_ORDENA", "444.444.444-44"},
                                 {"NOME_FINAN", "eva financas"},
                                 {"CARGO_FINAN", "secretaria de financas"},
                                 {"CPF_FINAN", "555.555.555-55"}});
        db.insert("TABEMPRESA", {{"EMPRESA", 12}, {"NOME", "Camara Municipal"}});
    }

    // Builds the window over this database and the temporary signature folder, with executa and
    // visualiza replaced so no dialog runs modally and no preview opens.
    std::unique_ptr<TFrmAnexos> janela(Interaction& ui) {
        auto f = std::make_unique<TFrmAnexos>(db.conn(), ui, pasta.path());
        f->setEscolhas(&escolhas);
        // Records each dialog's object name, and for signature dialogs the entity code, then
        // returns 0 without executing it.
        f->executa = [this](QDialog& d) {
            abertos.push_back(d.objectName().toStdString());
            if (auto* a = qobject_cast<TFDefineAssina*>(&d)) assinaDe.push_back(a->CodEMP());
            return 0;
        };
        // Keeps the annex number and the document instead of showing the preview.
        f->visualiza = [this](const DefinicaoAnexo& def, const DocumentoAnexo& doc) {
            impressos.emplace_back(def.numero, doc);
        };
        f->resize(1200, 800);
        // Shown, activated and with events processed, so isVisible reflects the layout and focus
        // changes fire the leave-field handlers.
        f->show();
        f->activateWindow();
        QApplication::processEvents();
        return f;
    }
    // Clicks through the viewport as a user would, so the list's own click handling runs rather
    // than marca.
    static void clica(QListWidget* l, int item) {
        // Scrolled first: an item out of view has a visualItemRect outside the viewport, and the
        // click would miss it.
        l->scrollToItem(l->item(item));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {},
                          l->visualItemRect(l->item(item)).center());
    }
    static int marcados(const QListWidget* l) {
        int n = 0;
        for (int i = 0; i < l->count(); ++i) n += l->item(i)->checkState() == Qt::Checked;
        return n;
    }
    // Stores signatures for code cod in the folder's file: position 0 with a name and position 1
    // with its print flag off, position 2 left at its defaults.
    void gravaAssinatura(const std::string& cod, const std::string& nome) {
        ArquivoAssinaturas a = abreAssinaturas(pasta.path());
        AssinaturasEntidade s;
        s[0].nome = nome;
        s[1].faz = false;
        gravaAssinaturas(a, cod, s);
    }

    aplicmt::testing::TestDatabase db;
    aplicmt::testing::TempDir pasta;
    EscolhasGravadas escolhas;
    // abertos holds the object names of dialogs executed; assinaDe the entity codes of signature
    // dialogs.
    std::vector<std::string> abertos, assinaDe;
    // Pairs of annex number and document passed to visualiza.
    std::vector<std::pair<std::string, DocumentoAnexo>> impressos;
};

// Checks the window's fixed options and, for each of the 31 annexes, which of six option widgets
// become visible when it is checked.
TEST_F(AnexosJanelaTest, OpcoesDeCadaAnexo) {
    RecordingInteraction ui;
    auto f = janela(ui);
    EXPECT_EQ(f->windowTitle(), "Anexos do TCE - MT");
    ASSERT_EQ(f->lista()->count(), 31);
    EXPECT_EQ(f->lista()->item(30)->text(), "Anexo XXXX - Termo de Verificação de Saldo");
    EXPECT_EQ(f->mes()->count(), 12);
    EXPECT_EQ(f->mes()->currentText(), "01 - JANEIRO");
    EXPECT_EQ(f->mes()->itemText(2), "03 - MARÇO");
    EXPECT_EQ(f->mes()->itemText(11), "12 - DEZEMBRO");
    EXPECT_TRUE(f->analiticas()->isChecked());
    EXPECT_TRUE(f->subTotais()->isChecked());

    // month, entity, sub, analytic, typing, note
    using Vis = std::array<bool, 6>;
    auto visiveis = [&] {
        return Vis{f->grupoMes()->isVisible(),     f->grupoEntidade()->isVisible(),
                   f->subTotais()->isVisible(),    f->analiticas()->isVisible(),
                   f->btnDigitacao()->isVisible(), f->nota()->isVisible()};
    };
    EXPECT_EQ(marcados(f->lista()), 0);
    // With no annex checked only the month group shows.
    EXPECT_EQ(visiveis(), (Vis{true, false, false, false, false, false}));

    const Vis mesEnt{true, true, false, false, false, false};
    const Vis digitar{true, true, false, false, true, false};
    std::map<int, Vis> esperado;
    // Annexes needing only month and entity.
    for (int i : {0, 3, 4, 5, 11, 12, 13, 14, 15, 16, 20, 21, 22}) esperado[i] = mesEnt;
    // These also show the typing button.
    for (int i : {6, 7, 9, 17, 18, 19, 23, 24, 25, 26, 27, 28, 29}) esperado[i] = digitar;
    esperado[1] = {true, true, true, true, false, false};
    esperado[2] = {true, true, true, false, false, false};
    esperado[8] = {true, true, false, false, false, true};
    esperado[10] = {true, false, false, false, false, false};
    // Thirty entries cover items 0 to 29 once each; item 30 is checked separately because its
    // options depend on the annex checked before it.
    ASSERT_EQ(esperado.size(), 30u);
    for (const auto& [item, vis] : esperado) {
        f->marca(item);
        EXPECT_EQ(visiveis(), vis) << "item " << item;
        EXPECT_EQ(f->marcado(), item);
    }
    // The cash statement keeps the typing button and the note of the annex before it.
    for (int antes : {8, 6, 0}) {
        f->marca(antes);
        const Vis anterior = visiveis();
        f->marca(30);
        EXPECT_EQ(visiveis(), (Vis{true, true, false, false, anterior[4], anterior[5]}))
            << "after item " << antes;
    }
    // After the loop the note still holds kNotaAnexoIX, whether it is shown or not.
    EXPECT_EQ(f->nota()->text().toStdString(), kNotaAnexoIX);
}

// Clicking a second annex unchecks the first; clicking the checked one again or unchecking its box
// cannot leave the list with none.
TEST_F(AnexosJanelaTest, SegundoCliqueDesmarcaOPrimeiro) {
    RecordingInteraction ui;
    auto f = janela(ui);
    clica(f->lista(), 1);
    EXPECT_EQ(f->marcado(), 1);
    EXPECT_TRUE(f->analiticas()->isVisible());
    clica(f->lista(), 22);
    EXPECT_EQ(marcados(f->lista()), 1);
    EXPECT_EQ(f->marcado(), 22);
    // Annex 22 hides the analytic option that annex 1 showed.
    EXPECT_FALSE(f->analiticas()->isVisible());
    // The same annex clicked again stays the one checked, also through its check box.
    clica(f->lista(), 22);
    f->lista()->item(22)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(f->marcado(), 22);
    EXPECT_EQ(marcados(f->lista()), 1);
}

TEST_F(AnexosJanelaTest, DigitacaoAbreOFormularioDoAnexo) {
    RecordingInteraction ui;
    auto f = janela(ui);
    // Item index to the object name of the typing form its button opens.
    const std::map<int, std::string> formularios = {
        {6, "TFrmDigVII"},     {7, "TFrmDigVIII"},   {17, "TFrmDigXXIII"}, {18, "TFrmDigXXIV"},
        {19, "TFrmDigXXV"},    {23, "TFrmDigXXIX"},  {24, "TFrmDigXXX"},   {25, "TFrmDigXXXII"},
        {26, "TFrmDigXXXIII"}, {27, "TFrmDigXXXIV"}, {28, "TFrmDigXLI"},   {29, "TFrmDigXLII"}};
    for (const auto& [item, form] : formularios) {
        clica(f->lista(), item);
        abertos.clear();
        // Each click must execute exactly that one form.
        QTest::mouseClick(f->btnDigitacao(), Qt::LeftButton);
        EXPECT_EQ(abertos, std::vector<std::string>{form}) << "item " << item;
    }
    EXPECT_TRUE(ui.shown.empty());

    // Per-diems are typed elsewhere now: the button only says where.
    clica(f->lista(), 9);
    abertos.clear();
    QTest::mouseClick(f->btnDigitacao(), Qt::LeftButton);
    EXPECT_TRUE(abertos.empty());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown.back().text,
              "A Inclusão de Diárias foi transferida para o Sistema de "
              "Contas >> Liquidação >> botão Diaria.");
}

// The entity number accepts only digits; leaving the field shows the entity's name, and an unknown
// number opens the look-up, whose choice replaces it.
TEST_F(AnexosJanelaTest, EntidadeDigitadaOuPesquisada) {
    RecordingInteraction ui;
    auto f = janela(ui);
    f->marca(0);
    f->entidade()->setChecked(true);
    f->numeroEntidade()->setFocus();
    QTest::keyClicks(f->numeroEntidade(), "0a012");
    EXPECT_EQ(f->numeroEntidade()->text(), "0012");  // digits only
    f->mes()->setFocus();                            // leaving it: the entity's name
    // Leading zeros are ignored: "0012" finds entity 12, and no look-up opens for a known number.
    EXPECT_EQ(f->nomeEntidade()->text(), "Camara Municipal");
    EXPECT_TRUE(escolhas.titulos.empty());

    // An unknown number opens the look-up; the entity chosen there replaces it.
    escolhas.escolher = 1;
    f->numeroEntidade()->setFocus();
    f->numeroEntidade()->setText("77");
    f->mes()->setFocus();
    // 77 is not in TABEMPRESA, so the look-up opens once and escolhas answers entity 1.
    EXPECT_EQ(escolhas.titulos, std::vector<std::string>{"Pesquisa Entidades"});
    EXPECT_EQ(f->numeroEntidade()->text(), "1");
    EXPECT_EQ(f->nomeEntidade()->text(), "Prefeitura Municipal");

    // "Assinaturas" opens the dialog for the number in the field, 0 when it is empty.
    f->numeroEntidade()->setText("0012");
    QTest::mouseClick(f->btnAssinaturas(), Qt::LeftButton);
    f->numeroEntidade()->clear();
    QTest::mouseClick(f->btnAssinaturas(), Qt::LeftButton);
    // Leading zeros are dropped from the code, and an empty field gives "0".
    EXPECT_EQ(assinaDe, (std::vector<std::string>{"12", "0"}));
}

// A long entity name does not move the window's parts: the list of annexes keeps its width.
TEST_F(AnexosJanelaTest, NomeLongoDaEntidadeMantemOLayout) {
    // A name long enough to exceed the group's width if the layout grew to fit it.
    db.insert("TABEMPRESA",
              {{"EMPRESA", 30},
               {"NOME", "Instituto Municipal de Previdência Social dos Servidores de Esperança"}});
    RecordingInteraction ui;
    auto f = janela(ui);
    f->marca(0);
    f->entidade()->setChecked(true);
    // Layout changes are applied through posted events, so they are flushed before measuring, and
    // again after the name changes.
    QApplication::processEvents();
    auto* lista = f->findChild<QListWidget*>();
    ASSERT_NE(lista, nullptr);
    const QRect antes = lista->geometry();
    const QRect grupo = f->nomeEntidade()->parentWidget()->geometry();
    f->numeroEntidade()->setFocus();
    f->numeroEntidade()->setText("30");
    f->mes()->setFocus();
    ASSERT_TRUE(f->nomeEntidade()->text().startsWith("Instituto Municipal"));
    QApplication::processEvents();
    // The list neither moves nor resizes, the name's group keeps its width, and the name stays
    // inside the group.
    EXPECT_EQ(lista->geometry(), antes);
    EXPECT_EQ(f->nomeEntidade()->parentWidget()->geometry().width(), grupo.width());
    EXPECT_LE(f->nomeEntidade()->geometry().right(),
              f->nomeEntidade()->parentWidget()->contentsRect().right());
}

// Every label of the signature dialog is whole at the dialog's own size.
TEST_F(AnexosJanelaTest, AssinaturasRotulosInteiros) {
    RecordingInteraction ui;
    // Built for entity 1 and shown at its own default size.
    TFDefineAssina d(db.conn(), ui, pasta.path(), "1");
    d.show();
    QApplication::processEvents();
    for (auto* rotulo : d.findChildren<QLabel*>()) {
        // A word-wrapped label can be narrower than its hint and still show all its text, so those
        // are skipped.
        if (!rotulo->isVisible() || rotulo->wordWrap()) continue;
        EXPECT_GE(rotulo->width(), rotulo->sizeHint().width()) << rotulo->text().toStdString();
    }
    // The "Redefinir para:" label of each panel's role combo, found through its form layout, must
    // be wide enough for its text.
    for (size_t p = 0; p < 3; ++p) {
        auto* form = qobject_cast<QFormLayout*>(d.painel(p).papel->parentWidget()->layout());
        ASSERT_NE(form, nullptr);
        auto* rotulo = qobject_cast<QLabel*>(form->labelForField(d.painel(p).papel));
        ASSERT_NE(rotulo, nullptr);
        EXPECT_EQ(rotulo->text(), "Redefinir para:");
        EXPECT_GE(rotulo->width(), rotulo->fontMetrics().horizontalAdvance(rotulo->text()));
    }
}

// Printing checks in order: entity mode needs a number, the signature question comes when none are
// stored, then the annex is built and passed to visualiza.
TEST_F(AnexosJanelaTest, ImprimirVerificaEntidadeEAssinaturas) {
    {
        // "Entidade" without a number: nothing is asked or printed.
        RecordingInteraction ui(true);
        auto f = janela(ui);
        f->marca(0);
        f->entidade()->setChecked(true);
        QTest::mouseClick(f->btnImprimir(), Qt::LeftButton);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0], (MessageBox{"Atenção", BoxIcon::Warning, "Informe a Entidade!"}));
        EXPECT_TRUE(ui.asked.empty());
        EXPECT_TRUE(impressos.empty());
        // After the warning the focus returns to the number field.
        EXPECT_TRUE(f->numeroEntidade()->hasFocus());
    }
    {
        // Before an annex is checked only the signature check runs.
        RecordingInteraction ui;
        auto f = janela(ui);
        QTest::mouseClick(f->btnImprimir(), Qt::LeftButton);
        ASSERT_EQ(ui.asked.size(), 1u);
        // With no annex checked and the consolidated mode, the question names code "0" and nothing
        // prints.
        EXPECT_EQ(ui.asked[0], perguntaAssinatura("0"));
        EXPECT_TRUE(impressos.empty());
    }
    // "0012" is entity 12; without its signatures, yes opens the signature dialog for it.
    for (const bool sim : {true, false}) {
        SCOPED_TRACE(sim);
        // The argument is the answer given to the signature question.
        RecordingInteraction ui(sim);
        abertos.clear(), assinaDe.clear(), impressos.clear();
        auto f = janela(ui);
        f->marca(0);
        f->entidade()->setChecked(true);
        f->numeroEntidade()->setText("0012");
        QTest::mouseClick(f->btnImprimir(), Qt::LeftButton);
        ASSERT_EQ(ui.asked.size(), 1u);
        EXPECT_EQ(ui.asked[0], perguntaAssinatura("12"));
        EXPECT_EQ(ui.asked[0].caption, "Definir Assinaturas?");
        EXPECT_EQ(ui.asked[0].text,
                  "Relatório sem Assinatura definida para a Entidade: \"12\" \rDeseja definir as "
                  "assinaturas agora?\r\rObs.: Caso escolha \"NÃO\" o relatório será apresentado "
                  "sem as assinaturas.");
        if (sim) {
            // Yes opens the signature dialog for entity 12 instead of printing.
            EXPECT_EQ(abertos, std::vector<std::string>{"TFDefineAssina"});
            EXPECT_EQ(assinaDe, std::vector<std::string>{"12"});
            EXPECT_TRUE(impressos.empty());
        } else {
            EXPECT_TRUE(abertos.empty());
            ASSERT_EQ(impressos.size(), 1u);
            // No prints annex I, item 0, with every signature slot empty and the entity line taken
            // from CLNT1.
            EXPECT_EQ(impressos[0].first, "I");
            EXPECT_EQ(impressos[0].second.entidade, "MUNICIPIO MODELO");
            for (const auto& a : impressos[0].second.assinaturas) EXPECT_FALSE(a);
        }
    }
    // Stored signatures print without a question; the consolidated statement reads row "0"
    // and is printed with the month chosen.
    gravaAssinatura("0", "ANA PREFEITA");
    RecordingInteraction ui;
    impressos.clear();
    auto f = janela(ui);
    f->marca(0);
    f->numeroEntidade()->setText("12");  // ignored: "Consolidado" is chosen
    // Index 4 is May, printed as "05/2014" with the year from CADCLI.
    f->mes()->setCurrentIndex(4);
    QTest::mouseClick(f->btnImprimir(), Qt::LeftButton);
    EXPECT_TRUE(ui.asked.empty());
    ASSERT_EQ(impressos.size(), 1u);
    const DocumentoAnexo& doc = impressos[0].second;
    EXPECT_EQ(doc.mesAno, "Mês/Ano: 05/2014");
    ASSERT_TRUE(doc.assinaturas[0]);
    EXPECT_EQ(doc.assinaturas[0]->nome, "ANA PREFEITA");
    EXPECT_FALSE(doc.assinaturas[1]);  // its FAZ_ flag is off

    // An annex that cannot be made says why instead of printing.
    db.conn().execute("DELETE FROM CADCLI");
    impressos.clear();
    ui.shown.clear();
    QTest::mouseClick(f->btnImprimir(), Qt::LeftButton);
    EXPECT_TRUE(impressos.empty());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].icon, BoxIcon::Error);
    EXPECT_NE(ui.shown[0].text.find("CADCLI"), std::string::npos);
}

// ---- the signature dialog ------------------------------------------------------------------

TEST_F(AnexosJanelaTest, AssinaturasTituloEArquivoCriadoVazio) {
    // Titles and defaults of the signature dialog: an empty code means 0, leading zeros are
    // dropped, and a code missing from TABEMPRESA is titled as the consolidated statement. Only
    // opening the dialog creates the signature file, with no rows.
    struct Caso {
        std::string digitado, CodEMP, titulo;
    };
    const Caso casos[] = {{"", "0", " Empresa: 0 - Consolidado. "},
                          {"0012", "12", " Empresa: 12 - Camara Municipal"},
                          {"99", "99", " Empresa: 99 - Consolidado. "}};
    RecordingInteraction ui;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        TFDefineAssina d(db.conn(), ui, pasta.path(), c.digitado);
        EXPECT_EQ(d.windowTitle(), "Definições de Assinaturas para os Relatórios");
        EXPECT_EQ(d.CodEMP(), c.CodEMP);
        EXPECT_EQ(d.titulo()->text().toStdString(), c.titulo);
        for (size_t p = 0; p < 3; ++p) {
            EXPECT_TRUE(d.painel(p).mostrar->isChecked());
            EXPECT_TRUE(d.painel(p).nome->text().isEmpty());
            // Six role choices; index 0 is the empty choice that brings back the stored values.
            EXPECT_EQ(d.painel(p).papel->count(), 6);
            EXPECT_EQ(d.painel(p).papel->currentIndex(), 0);
        }
    }
    const ArquivoAssinaturas a = abreAssinaturas(pasta.path());
    // The file exists though the dialogs were only opened, and reading it gives no warning.
    EXPECT_TRUE(std::filesystem::exists(pasta / "ASSINATURA_RELATORIO.XML"));
    EXPECT_TRUE(a.aviso.empty());
    EXPECT_EQ(a.tabela.rowCount(), 0u);
    EXPECT_TRUE(ui.shown.empty());
}

// Choosing roles 1 to 5 copies name, office and CPF from the entity's officials, upper-cased, into
// any of the three panels.
TEST_F(AnexosJanelaTest, AssinaturasPapeisDaEntidade) {
    struct Caso {
        int item;
        const char *nome, *cargo, *cpf;
    };
    // TABEMPRESA has no office column for the accountant: the office Anexo I prints.
    const Caso casos[] = {{1, "ANA PREFEITA", "PREFEITA", "111.111.111-11"},
                          {2, "BRUNO CONTADOR", "CONTADOR", "222.222.222-22"},
                          {3, "CARLA TESOUREIRA", "TESOUREIRA", "333.333.333-33"},
                          {4, "DAVI ORDENADOR", "SECRETARIO DE ADMINISTRACAO", "444.444.444-44"},
                          {5, "EVA FINANCAS", "SECRETARIA DE FINANCAS", "555.555.555-55"}};
    RecordingInteraction ui;
    // Stored for position 0, so choosing role 0 can be checked to bring it back.
    gravaAssinatura("1", "NOME GRAVADO");
    TFDefineAssina d(db.conn(), ui, pasta.path(), "1");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.item);
        for (size_t p = 0; p < 3; ++p) {
            d.escolhePapel(p, c.item);
            EXPECT_EQ(d.painel(p).nome->text(), c.nome);
            EXPECT_EQ(d.painel(p).cargo->text(), c.cargo);
            EXPECT_EQ(d.painel(p).cpf->text(), c.cpf);
            EXPECT_EQ(d.painel(p).papel->currentIndex(), c.item);
        }
    }
    // The empty choice brings back what is stored for the position.
    d.escolhePapel(0, 0);
    EXPECT_EQ(d.painel(0).nome->text(), "NOME GRAVADO");
    EXPECT_EQ(d.painel(0).cargo->text(), "");

    // Where the database has the accountant's office, it is read.
    db.script("ALTER TABLE TABEMPRESA ADD CARGO_CONT VARCHAR(45);");
    db.conn().execute("UPDATE TABEMPRESA SET CARGO_CONT = ? WHERE EMPRESA = 1",
                      {std::string("contador geral")});
    TFDefineAssina comColuna(db.conn(), ui, pasta.path(), "1");
    comColuna.escolhePapel(1, 2);
    // The office is read from CARGO_CONT and upper-cased.
    EXPECT_EQ(comColuna.painel(1).cargo->text(), "CONTADOR GERAL");

    // The consolidated statement has no officials: a role keeps the stored values.
    TFDefineAssina consolidado(db.conn(), ui, pasta.path(), "0");
    consolidado.escolhePapel(2, 1);
    // Entity 0 has no TABEMPRESA row, so role 1 leaves the name empty while the choice stays
    // selected.
    EXPECT_EQ(consolidado.painel(2).nome->text(), "");
    EXPECT_EQ(consolidado.painel(2).papel->currentIndex(), 1);
}

// Confirmar writes the three panels to the file, Fechar writes nothing, and a dialog reopened with
// "0001" reads back entity 1's names, roles, flags and offices.
TEST_F(AnexosJanelaTest, AssinaturasGravadasERelidas) {
    RecordingInteraction ui;
    {
        TFDefineAssina d(db.conn(), ui, pasta.path(), "1");
        d.escolhePapel(0, 1);
        d.escolhePapel(2, 2);
        d.painel(1).mostrar->setChecked(false);
        // Typed as keys, so the field's upper-case conversion applies as in use.
        QTest::keyClicks(d.painel(1).nome, "joao da silva");
        EXPECT_EQ(d.painel(1).nome->text(), "JOAO DA SILVA");  // typed upper case
        QTest::mouseClick(d.btnConfirmar(), Qt::LeftButton);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].text, "Salvo com Sucesso!");
    }
    {
        // "Fechar" leaves the file as it was.
        TFDefineAssina d(db.conn(), ui, pasta.path(), "1");
        // Changed, then closed with Fechar: the later check still finds "ANA PREFEITA".
        d.painel(0).nome->setText("OUTRO");
        QTest::mouseClick(d.btnFechar(), Qt::LeftButton);
    }
    // "0001" reads the entry saved under "1".
    TFDefineAssina d(db.conn(), ui, pasta.path(), "0001");
    EXPECT_EQ(d.painel(0).nome->text(), "ANA PREFEITA");
    EXPECT_EQ(d.painel(0).papel->currentIndex(), 1);
    EXPECT_FALSE(d.painel(1).mostrar->isChecked());
    EXPECT_EQ(d.painel(1).nome->text(), "JOAO DA SILVA");
    EXPECT_EQ(d.painel(2).cargo->text(), "CONTADOR");
    EXPECT_EQ(d.painel(2).papel->currentIndex(), 2);

    // Position 2 holds role 2, the accountant, so its CPF is CPF_CONT's.
    const auto lidas = leAssinaturas(abreAssinaturas(pasta.path()).tabela, "1");
    ASSERT_TRUE(lidas);
    EXPECT_EQ((*lidas)[2].cpf, "222.222.222-22");
    // Nothing was ever saved for "0", so no signatures are read.
    EXPECT_FALSE(leAssinaturas(abreAssinaturas(pasta.path()).tabela, "0"));
    // The "Salvo com Sucesso!" message is the only one shown throughout.
    EXPECT_EQ(ui.shown.size(), 1u);
}

// ---- the preview ----------------------------------------------------------------------------

TEST_F(AnexosJanelaTest, VisualizacaoPorAnexo) {
    // Each annex's preview settings (zoom, orientation, whether a PDF can be saved), then the
    // built dialog opens maximized at that zoom with its fit buttons off, and a PDF annex writes a
    // real PDF file.
    struct Caso {
        const char* numero;
        int zoom;
        QPageLayout::Orientation orientacao;
        bool pdf;
    };
    const Caso casos[] = {{"I", 80, QPageLayout::Landscape, true},
                          {"XVII", 99, QPageLayout::Landscape, true},
                          {"XXXX", 80, QPageLayout::Portrait, false}};
    DocumentoAnexo doc;
    doc.numero = "ANEXO";
    doc.titulo = "TESTE";
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        const DefinicaoAnexo& def = *anexoPorNumero(c.numero);
        // The document's orientation comes from the annex definition, as printing would set it.
        doc.retrato = def.retrato;
        const auto v = visualizacaoAnexo(def, doc, pasta.path());
        EXPECT_EQ(v.zoom, c.zoom);
        EXPECT_EQ(v.orientacao, c.orientacao);
        EXPECT_EQ(static_cast<bool>(v.salvaPdf), c.pdf);
        auto j = engine::ui::montaVisualizacao(v);
        j.dialogo->show();
        QApplication::processEvents();
        EXPECT_TRUE(j.dialogo->windowState() & Qt::WindowMaximized);
        auto* pagina = j.dialogo->findChild<QPrintPreviewWidget*>();
        ASSERT_TRUE(pagina);
        // A custom zoom equal to the annex's percentage: 80 gives 0.8.
        EXPECT_NEAR(pagina->zoomFactor(), c.zoom / 100.0, 1e-6);
        EXPECT_EQ(pagina->zoomMode(), QPrintPreviewWidget::CustomZoom);
        // The fit buttons are not shown pressed at a zoom of the report's own.
        int ajustes = 0;
        for (QAction* a : j.dialogo->findChildren<QAction*>()) {
            // Texts are compared through Qt's own translation of the preview dialog, so the match
            // holds under a translated Qt.
            if (a->text() != QCoreApplication::translate("QPrintPreviewDialog", "Fit width") &&
                a->text() != QCoreApplication::translate("QPrintPreviewDialog", "Fit page"))
                continue;
            ++ajustes;
            EXPECT_FALSE(a->isChecked()) << a->text().toStdString();
        }
        // Both fit actions exist and neither is checked.
        EXPECT_EQ(ajustes, 2);
        EXPECT_GE(pagina->pageCount(), 1);
        bool salvar = false;
        for (QAction* a : j.dialogo->findChild<QToolBar*>()->actions())
            salvar = salvar || a->text() == "Salvar PDF";
        EXPECT_EQ(salvar, c.pdf);
        if (!c.pdf) {
            // Printing asks for a printer and offers no file either.
            std::optional<bool> arquivo;
            // Runs once the print dialog's modal loop has started: records whether printing to a
            // file is offered and rejects the dialog so trigger returns; if no print dialog
            // opened, arquivo stays empty and the check fails.
            QTimer::singleShot(0, [&] {
                auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (auto* p = qobject_cast<QPrintDialog*>(d))
                    arquivo = p->testOption(QAbstractPrintDialog::PrintToFile);
                if (d) d->reject();
            });
            for (QAction* a : j.dialogo->findChildren<QAction*>())
                if (a->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print"))
                    a->trigger();
            EXPECT_EQ(arquivo, std::optional<bool>(false));
        }
        j.dialogo->close();
        if (c.pdf) {
            // Saved after the preview is closed; the file must start with the PDF header.
            v.salvaPdf(pasta / "anexo.pdf");
            EXPECT_EQ(aplicmt::testing::readFile(pasta / "anexo.pdf").substr(0, 5), "%PDF-");
        }
    }
}

}  // namespace
}  // namespace aplicmt::reports::ui
