// The revenue code mapping window, its court-revenue chooser and the entity-revenue look-up on
// the offscreen platform, over a real database and a court table written as a packet: codes
// chosen with F3 and saved at once, cleared with DELETE, the cancelled posting typed in the
// grid, a rejected save, the window that closes at opening, and the two searches.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "data/packet/writer.h"
#include "registers/ui/frm_config_receita.h"
#include "registers/ui/frm_pesquisa.h"
#include "tests/app/qt_app.h"
#include "tests/support/test_database.h"

namespace aplicmt::registers::ui {
namespace {

using aplicmt::testing::TempDir;
using P = PaginaReceita;

// The other form tests of this program may have made the application already.
void aplicacao() {
    // Qt permits only one application object per process, so qtApp() is reached only when no
    // earlier test has made one.
    if (!QApplication::instance()) aplicmt::testing::qtApp();
}

// Acts on the next modal dialog of type D as soon as it shows.
template <class D>
void quandoAbrir(std::function<void(D&)> acao) {
    // The callable lives in a shared pointer that the lambda itself captures, so every later timer
    // shot can run the same retry again.
    auto tenta = std::make_shared<std::function<void()>>();
    *tenta = [acao, tenta] {
        // A key press that opens a modal dialog blocks inside that dialog's event loop, and this
        // timer fires from within it. qobject_cast yields null when no modal widget is active or
        // when the active one is not a D.
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            acao(*d);
            return;
        }
        // Retries every 10 ms until a D is the active modal widget.
        QTimer::singleShot(10, *tenta);
    };
    // The first try is only queued here. The caller must then trigger the dialog, for example with
    // F3, so that its modal loop runs the queued tries.
    QTimer::singleShot(0, *tenta);
}

// The codes a dialog's grid shows, in order.
std::vector<std::string> codigos(QTableView* g) {
    // Reads the display text of column 0 of each row, top to bottom.
    std::vector<std::string> v;
    for (int i = 0; i < g->model()->rowCount(); ++i)
        v.push_back(g->model()->index(i, 0).data().toString().toStdString());
    return v;
}

// Finds the first row whose text in coluna equals codigo, then makes column 0 of that row current.
// With no match, it records a non-fatal failure and leaves the current index as it was.
void vaiPara(QTableView* g, const std::string& codigo, int coluna = 0) {
    for (int i = 0; i < g->model()->rowCount(); ++i)
        if (g->model()->index(i, coluna).data().toString().toStdString() == codigo) {
            g->setCurrentIndex(g->model()->index(i, 0));
            return;
        }
    ADD_FAILURE() << "sem a linha " << codigo;
}

// Each test gets a fresh temporary folder, database and recorded interaction, built in the order
// the members are declared.
class FrmConfigReceitaTest : public ::testing::Test {
  protected:
    // Seeds three revenues and one deduction line that links FICHA 10 and revenue 1721 to
    // deduction 9517. It adds account 101 with a distribution and one negative receipt, which is
    // the cancelled posting. It also writes a six-row court table with analytic and synthetic
    // rows, and descriptions holding a quote and a percent sign for the search cases.
    FrmConfigReceitaTest() {
        aplicacao();
        receita("1721.01.02.00", "Cota-Parte do FPM", "1721010200");
        receita("1990.99.00.00", "Outras Receitas", "1990990000");
        receita("9517.21.01.02", "Dedução do FPM", "9517210102");
        // An origin is set in advance so DELETE has something to clear, and so the rejected save
        // can show that it stays untouched.
        db.conn().execute("UPDATE RECTAB SET CODRE_ORIGEM = '1999.99.00.00' WHERE CODRE = ?",
                          {Value("9517.21.01.02")});
        db.insert("RECORC_DEDUCOES",
                  {{"FICHA", 10}, {"CODRE", "1721.01.02.00"}, {"CODRE_REF", "9517.21.01.02"}});
        db.insert("DESCON", {{"CONTA", "101"}, {"BALCO", "1111"}});
        db.insert("RECDIS", {{"FICHA", 10}, {"CODRE", "1721.01.02.00"}, {"EXTRA", "N"}});
        // The value is parsed with a decimal comma: "-1234,56" is shown in the grid as "-1.234,56"
        // and stored as -1234.56.
        db.insert("RECEIT", {{"NLANC", 1},
                             {"FICHA", 10},
                             {"CONTA", "101"},
                             {"DTREC", Timestamp{{2014, 5, 6}, {14, 35, 12, 0}}},
                             {"VAREC", Decimal::parse("-1234,56").value()},
                             {"HISTO", "Estorno"}});
        // Text fields with widths 16, 100 and 20.
        packet::Table t({packet::Field::text("ESPRC_CODIGO", 16),
                         packet::Field::text("ESPRC_DESCRICAO", 100),
                         packet::Field::text("ESPRC_TIPO_CONTA", 20)});
        for (const auto& [codigo, descricao, tipo] : std::vector<std::array<const char*, 3>>{
                 {"9.7.2.1.01.02", "Dedução da Cota-Parte do FPM", "ANALITICA"},
                 {"9.7.2.1.00.00.00", "Dedução de Transferências da União", ""},
                 {"1.7.2.1.01.02.00", "Cota-Parte do FPM", "ANALITICA"},
                 {"1.7.2.1.00.00.00", "Transferências da União", ""},
                 {"1.9.1.0.00.00.00", "Multas 9.7 de trânsito", "ANALITICA"},
                 {"1.1.1.2.02.00.00", "IPTU d'Oeste 100%", "ANALITICA"}})
            t.append({Value(codigo), Value(descricao), Value(tipo)});
        // The packet is written into the same folder that the window and ReceitasTCE receive, with
        // a trailing slash.
        packet::savePacket(t, aplic / "ESPECIFICACAO_RECEITA.XML");  // matched without case
    }
    void receita(const char* codre, const char* nome, const char* numero) {
        db.insert("RECTAB", {{"CODRE", codre}, {"NOMRE", nome}, {"CODRENUMERO", numero}});
    }
    std::unique_ptr<FrmConfigReceita> abre() {
        // The folder is passed with a trailing "/" appended to its path.
        auto f = std::make_unique<FrmConfigReceita>(db.conn(), ui, aplic.path().string() + "/");
        f->config().setLockReader([] { return std::nullopt; });
        f->show();
        // Lets the window show and lay out before any key or click is sent.
        QApplication::processEvents();
        return f;
    }
    std::string banco(const std::string& sql) {
        const auto r = db.conn().query(sql);
        // Returns the first column of the first row. It gives "<null>" both for no rows and for
        // SQL NULL, so the checks can tell a NULL apart from an empty string.
        return r.empty() || r[0][0].isNull() ? "<null>" : r[0][0].asString();
    }
    static std::string celula(QTableView* g, int linha, int coluna) {
        return g->model()->index(linha, coluna).data().toString().toStdString();
    }

    // Holds the court table packet.
    TempDir aplic;
    aplicmt::testing::TestDatabase db;
    // Records every message shown and every question asked, so the tests can compare them.
    RecordingInteraction ui{true};
};

TEST_F(FrmConfigReceitaTest, F3DeleteEAnulacaoSalvosERelidos) {
    auto f = abre();
    ASSERT_TRUE(f->aberta());
    EXPECT_EQ(f->windowTitle(), "Configurar Rúbricas de Receita do Sistema");
    EXPECT_EQ(f->titulo(P::Deducoes)->text(),
              "  Configurar Rúbricas de Receitas de Dedução (95xx)");
    EXPECT_TRUE(f->btnConfirmar()->isEnabled());
    EXPECT_TRUE(f->btnFechar()->isEnabled());

    // F3 on the deduction: the chooser opens on "9.7.2.1." and Enter takes the analytic code.
    QTableView* ded = f->grade(P::Deducoes);
    // F3 acts on the current row, so the first deduction row is selected first.
    ded->setCurrentIndex(ded->model()->index(0, 0));
    std::string pesquisa;
    std::vector<std::string> listados;
    // The handler must be registered before the key press, because keyClick returns only after the
    // chooser closes.
    quandoAbrir<FrmPesqReceitasTCE>([&](FrmPesqReceitasTCE& c) {
        pesquisa = c.pesquisa()->text().toStdString();
        listados = codigos(c.grade());
        vaiPara(c.grade(), "9.7.2.1.01.02");
        QTest::keyClick(c.grade(), Qt::Key_Return);
    });
    QTest::keyClick(ded, Qt::Key_F3);
    EXPECT_EQ(pesquisa, "9.7.2.1.");
    EXPECT_EQ(listados, (std::vector<std::string>{"9.7.2.1.00.00.00", "9.7.2.1.01.02"}));
    EXPECT_EQ(celula(ded, 0, 0), "9721.01.02.00");
    EXPECT_EQ(celula(ded, 0, 2), "Cota-Parte do FPM");
    // Saved without leaving the row.
    QTest::mouseClick(f->btnConfirmar(), Qt::LeftButton);
    // Asserted first, because back() on an empty vector is undefined.
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back().text, "Salvo com sucesso!");
    EXPECT_EQ(banco("SELECT COD_TCE FROM RECORC_DEDUCOES"), "9721.01.02.00");

    // "Todas as Receitas": F3 from "1.7.2.1", Confirmar takes the code; DELETE clears a code
    // and leaves an empty one alone, asking nothing.
    f->paginas()->setCurrentIndex(1);
    QTableView* todas = f->grade(P::Todas);
    // Column 1 holds the revenue code on this page, while column 0 holds the court code.
    vaiPara(todas, "1721.01.02.00", 1);
    quandoAbrir<FrmPesqReceitasTCE>([&](FrmPesqReceitasTCE& c) {
        pesquisa = c.pesquisa()->text().toStdString();
        vaiPara(c.grade(), "1.7.2.1.01.02.00");
        QTest::mouseClick(c.btnConfirmar(), Qt::LeftButton);
    });
    QTest::keyClick(todas, Qt::Key_F3);
    // Unlike the deduction page, this search text has no trailing dot.
    EXPECT_EQ(pesquisa, "1.7.2.1");
    vaiPara(todas, "9517.21.01.02", 1);
    QTest::keyClick(todas, Qt::Key_Delete);
    // The cleared row now shows an empty court code.
    EXPECT_EQ(celula(todas, todas->currentIndex().row(), 0), "");
    vaiPara(todas, "1990.99.00.00", 1);
    QTest::keyClick(todas, Qt::Key_Delete);
    EXPECT_TRUE(ui.asked.empty());

    // The cancelled posting typed in the grid; Confirmar takes the cell still being typed.
    f->paginas()->setCurrentIndex(2);
    QTableView* anula = f->grade(P::Anulacao);
    // The timestamp is shown as a day/month/year date, and the value has thousand separators.
    EXPECT_EQ(celula(anula, 0, 2), "06/05/2014");
    EXPECT_EQ(celula(anula, 0, 5), "-1.234,56");
    // Column 6 is "Nº Lançto Rec. Anulada", the only cell typed here.
    anula->setCurrentIndex(anula->model()->index(0, 6));
    anula->edit(anula->currentIndex());
    auto* editor = qobject_cast<QLineEdit*>(anula->indexWidget(anula->currentIndex()));
    ASSERT_NE(editor, nullptr);
    // Typing "2x" leaves "2" in the cell.
    QTest::keyClicks(editor, "2x");  // only digits are taken
    ui.shown.clear();
    QTest::mouseClick(f->btnConfirmar(), Qt::LeftButton);
    // Exactly one message: the edit that was still open is committed and saved with the other
    // pending changes.
    EXPECT_EQ(ui.shown,
              (std::vector<MessageBox>{{"", BoxIcon::Information, "Salvo com sucesso!"}}));
    // The F3 choice 1.7.2.1.01.02.00 is stored as 1721.01.02.00, the revenue's own code.
    EXPECT_EQ(banco("SELECT CODRE_ORIGEM FROM RECTAB WHERE CODRE = '1721.01.02.00'"),
              "1721.01.02.00");
    // DELETE stores NULL, not an empty string.
    EXPECT_EQ(banco("SELECT CODRE_ORIGEM FROM RECTAB WHERE CODRE = '9517.21.01.02'"), "<null>");
    // A code that was already empty stays NULL after DELETE.
    EXPECT_EQ(banco("SELECT CODRE_ORIGEM FROM RECTAB WHERE CODRE = '1990.99.00.00'"), "<null>");
    // The three columns are joined into one string so a single check shows that only NLANC_ANULA
    // changed. The date and the value are as seeded.
    EXPECT_EQ(banco("SELECT NLANC_ANULA || ' ' || CAST(DTREC AS VARCHAR(30)) || ' ' || VAREC FROM "
                    "RECEIT"),
              "2 2014-05-06 14:35:12.0000 -1234.56");
    EXPECT_EQ(celula(anula, 0, 6), "2");

    // Nothing left to send.
    ui.shown.clear();
    // Once everything has been saved, a second Confirmar only warns.
    QTest::mouseClick(f->btnConfirmar(), Qt::LeftButton);
    EXPECT_EQ(ui.shown,
              (std::vector<MessageBox>{{"", BoxIcon::Warning, "Nenhum registro a ser salvo!"}}));
}

// "Receitas de Anulação e Desconto": the column to fill, "Nº Lançto Rec. Anulada", is in view
// when the page opens, every title is whole, and the description takes what remains.
TEST_F(FrmConfigReceitaTest, ColunaAPreencherAVistaAoAbrir) {
    // A long history widens the description column, which pushes the other columns to the right.
    db.conn().execute(
        "UPDATE RECEIT SET HISTO = 'Estorno da arrecadação lançada em duplicidade no dia anterior "
        "conforme ofício da tesouraria e extrato bancário da conta'");
    auto f = abre();
    // A fixed size keeps the layout the same on every run.
    f->resize(1000, 560);
    // The page enum is used directly as the tab index.
    f->paginas()->setCurrentIndex(static_cast<int>(P::Anulacao));
    QApplication::processEvents();
    QTableView* g = f->grade(P::Anulacao);
    QHeaderView* h = g->horizontalHeader();
    const int anulada = g->model()->columnCount() - 1;
    ASSERT_EQ(g->model()->headerData(anulada, Qt::Horizontal).toString().toStdString(),
              "Nº Lançto Rec. Anulada");
    // The right edge of the last column lies within the viewport, so it is visible without
    // scrolling.
    EXPECT_LE(g->columnViewportPosition(anulada) + g->columnWidth(anulada),
              g->viewport()->width());
    // No column is narrower than its header's size hint, so no title is cut.
    for (int c = 0; c < h->count(); ++c)
        EXPECT_GE(g->columnWidth(c), h->sectionSizeHint(c))
            << g->model()->headerData(c, Qt::Horizontal).toString().toStdString();
}

TEST_F(FrmConfigReceitaTest, GravacaoRecusadaNadaGravaEMantemPendentes) {
    // COD_TCE starts filled, so the DELETE on the deduction has a value to clear.
    db.conn().execute("UPDATE RECORC_DEDUCOES SET COD_TCE = ?", {Value("9721.01.02.00")});
    auto f = abre();
    QTableView* ded = f->grade(P::Deducoes);
    QTableView* todas = f->grade(P::Todas);
    ded->setCurrentIndex(ded->model()->index(0, 0));
    QTest::keyClick(ded, Qt::Key_Delete);
    vaiPara(todas, "9517.21.01.02", 1);
    QTest::keyClick(todas, Qt::Key_Delete);
    // Another workstation changed the deduction meanwhile.
    db.conn().execute("UPDATE RECORC_DEDUCOES SET COD_TCE = ?", {Value("9721.01.05.00")});
    QTest::mouseClick(f->btnConfirmar(), Qt::LeftButton);
    // The size is asserted before indexing.
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0], (MessageBox{"Erro", BoxIcon::Error,
                                       "Erro ao Gravar o Registro!\r\rObs.: Verifique a trava do "
                                       "Diário. Pode ser ela o bloqueio da gravação!"}));
    // The rejected save writes neither change: the RECTAB origin keeps its seeded value, and the
    // deduction keeps the other workstation's code.
    EXPECT_EQ(banco("SELECT CODRE_ORIGEM FROM RECTAB WHERE CODRE = '9517.21.01.02'"),
              "1999.99.00.00");
    EXPECT_EQ(banco("SELECT COD_TCE FROM RECORC_DEDUCOES"), "9721.01.05.00");
    // The two cleared codes stay pending, and the grids still show them empty.
    EXPECT_TRUE(f->config().pendente());
    EXPECT_EQ(celula(ded, 0, 0), "");
    EXPECT_EQ(celula(todas, todas->currentIndex().row(), 0), "");

    // Fechar drops them and closes.
    QTest::mouseClick(f->btnFechar(), Qt::LeftButton);
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(f->config().pendente());
    // The grid goes back to the value loaded at opening, not to the newer one in the database.
    EXPECT_EQ(celula(ded, 0, 0), "9721.01.02.00");
}

TEST_F(FrmConfigReceitaTest, SemDeducoesAvisaENaoAbre) {
    db.conn().execute("DELETE FROM RECORC_DEDUCOES");
    // Built without abre(), so show() is never called.
    FrmConfigReceita f(db.conn(), ui, aplic.path().string() + "/");
    EXPECT_FALSE(f.aberta());
    // exec() returns Rejected at once without showing the window.
    EXPECT_EQ(f.exec(), QDialog::Rejected);  // returns at once: nothing is shown
    EXPECT_FALSE(f.isVisible());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Receitas de Dedução não configurada no Orçamento.");
}

// The chooser (base filter, search text) and the look-up (search text) as one table of cases.
TEST_F(FrmConfigReceitaTest, PesquisasDoEscolhedorEDaConsulta) {
    // The look-up lists the codes of analytic revenue accounts of the court's chart.
    db.insert("CONPLA_TCE", {{"BALCO", "41721010200"}, {"TIPO", "A"}});
    // The seeded BALCO values are "4" followed by a revenue's CODRENUMERO. This one has TIPO "S",
    // so 1990 never appears in the look-up.
    db.insert("CONPLA_TCE", {{"BALCO", "41990990000"}, {"TIPO", "S"}});  // synthetic
    // A description with a quote tests that quotes are matched as typed.
    receita("1112.02.00.00", "IPTU d'Oeste 100%", "1112020000");
    db.insert("CONPLA_TCE", {{"BALCO", "41112020000"}, {"TIPO", "A"}});
    receita("1113.05.00.00", "ISS", "1113050000");
    db.insert("CONPLA_TCE", {{"BALCO", "41113050000"}, {"TIPO", "A"}});

    // Reads the court table packet from the temporary folder.
    const ReceitasTCE receitas(aplic.path().string() + "/");
    using V = std::vector<std::string>;
    // The whole court table, ordered by code.
    const V tudo{"1.1.1.2.02.00.00", "1.7.2.1.00.00.00", "1.7.2.1.01.02.00",
                 "1.9.1.0.00.00.00", "9.7.2.1.00.00.00", "9.7.2.1.01.02"};
    // In the chooser cases, an empty box lists everything whatever the base. With text, the cases
    // show matches restricted to the base and found in the code or the description without regard
    // to case. "%" matches only the description that holds it, and "a%b" matches nothing. The
    // look-up cases match with case, list only analytic accounts, and find nothing for "1_1".
    struct Caso {
        const char* quem;  // "escolhedor" with its base filter, or "consulta"
        const char* base;
        const char* texto;
        V esperados;
    } casos[] = {
        {"escolhedor", "", "", tudo},
        {"escolhedor", "9.7", "", tudo},  // an empty box lists the whole table
        {"escolhedor", "", "1.7.2", {"1.7.2.1.00.00.00", "1.7.2.1.01.02.00"}},
        {"escolhedor", "", "fpm", {"1.7.2.1.01.02.00", "9.7.2.1.01.02"}},
        {"escolhedor", "9.7", "FPM", {"9.7.2.1.01.02"}},
        {"escolhedor", "9.7", "9.7", {"9.7.2.1.00.00.00", "9.7.2.1.01.02"}},
        {"escolhedor", "", "d'oeste", {"1.1.1.2.02.00.00"}},
        {"escolhedor", "", "%", {"1.1.1.2.02.00.00"}},
        {"escolhedor", "", "a%b", {}},
        {"consulta", "", "", {"1112.02.00.00", "1113.05.00.00", "1721.01.02.00"}},
        {"consulta", "", "1721", {"1721.01.02.00"}},
        {"consulta", "", "FPM", {"1721.01.02.00"}},
        {"consulta", "", "fpm", {}},       // as typed
        {"consulta", "", " Outras ", {}},  // not analytic: never listed
        {"consulta", "", "d'Oeste", {"1112.02.00.00"}},
        {"consulta", "", "%", {"1112.02.00.00"}},
        {"consulta", "", "1_1", {}},
    };
    for (const Caso& c : casos) {
        // Labels every failure inside the loop with its case.
        SCOPED_TRACE(std::string(c.quem) + " [" + c.base + "] \"" + c.texto + "\"");
        if (std::string(c.quem) == "escolhedor") {
            FrmPesqReceitasTCE f(receitas, c.base, ui);
            f.pesquisa()->setText(QString::fromUtf8(c.texto));
            EXPECT_EQ(codigos(f.grade()), c.esperados);
            // The visible row count agrees with the listed codes.
            EXPECT_EQ(f.linhasVisiveis(), static_cast<int>(c.esperados.size()));
        } else {
            FrmLocReceita f(db.conn(), ui);
            EXPECT_EQ(f.windowTitle(), "TCE -MT");
            f.pesquisa()->setText(QString::fromUtf8(c.texto));
            EXPECT_EQ(codigos(f.grade()), c.esperados);
            if (!c.esperados.empty()) {
                // codre() gives the code of the first listed row.
                EXPECT_EQ(f.codre(), c.esperados.front());
            }
        }
    }
    // None of the searches showed a message.
    EXPECT_TRUE(ui.shown.empty());

    // Enter and Confirmar on a synthetic row: the message, and the chooser stays open.
    for (const char* tecla : {"Enter", "Confirmar", "duplo clique"}) {
        // Each way of choosing is run as its own traced pass.
        SCOPED_TRACE(tecla);
        ui.shown.clear();
        // A fresh chooser on each pass, so an acceptance from an earlier pass does not carry over.
        FrmPesqReceitasTCE f(receitas, "", ui);
        f.show();
        f.pesquisa()->setText("1.7.2.1");
        // This row has an empty account type, so it is refused.
        vaiPara(f.grade(), "1.7.2.1.00.00.00");
        if (std::string(tecla) == "Enter")
            QTest::keyClick(f.grade(), Qt::Key_Return);
        else if (std::string(tecla) == "Confirmar")
            QTest::mouseClick(f.btnConfirmar(), Qt::LeftButton);
        else
            emit f.grade()->doubleClicked(f.grade()->currentIndex());
        // Exactly one message, whichever way the row was chosen.
        EXPECT_EQ(ui.shown, (std::vector<MessageBox>{
                                {"TCE/MT (2014)", BoxIcon::Information,
                                 "Somente Selecione Contas Analíticas. Processo Cancelado!"}}));
        // The refusal leaves the chooser open and unaccepted.
        EXPECT_TRUE(f.isVisible());
        EXPECT_NE(f.result(), QDialog::Accepted);
        // An analytic row is then accepted with Enter.
        vaiPara(f.grade(), "1.7.2.1.01.02.00");
        QTest::keyClick(f.grade(), Qt::Key_Return);
        EXPECT_EQ(f.result(), QDialog::Accepted);
        // escolhida() gives a row id, and codigo() turns it back into its court code.
        EXPECT_EQ(receitas.codigo(*f.escolhida()), "1.7.2.1.01.02.00");
    }
}

// A field whose look-up is the entity revenue: the look-up lists, filters as typed and a double
// click hands its CODRE to the register; cancelled, nothing changes.
TEST_F(FrmConfigReceitaTest, PesquisaDeReceitaDoCadastro) {
    // Only 1721 is analytic, so the look-up lists one row.
    db.insert("CONPLA_TCE", {{"BALCO", "41721010200"}, {"TIPO", "A"}});
    // A register over RECTAB with a single field, whose look-up is the entity revenue.
    Descricao d;
    d.tabela = "RECTAB";
    d.sql = "SELECT CODRE, CODRE_ORIGEM FROM RECTAB ORDER BY CODRE";
    Campo receita;
    receita.coluna = "CODRE_ORIGEM";
    receita.pesquisa = TipoPesquisa::Receita;
    d.campos = {receita};
    // Opens the real dialogs, with no parent.
    QtEscolhas escolhas(nullptr);
    Registro r(d, db.conn(), ui, escolhas);
    r.abrir();
    // Rows are ordered by CODRE as 1721, 1990 and 9517, so index 1 is 1990.99.00.00.
    r.posiciona(1);  // 1990.99.00.00

    // Cancelling returns false and leaves the register in navigation mode.
    quandoAbrir<FrmLocReceita>([](FrmLocReceita& f) { f.reject(); });
    EXPECT_FALSE(r.pesquisar("CODRE_ORIGEM"));
    EXPECT_EQ(r.modo(), Modo::Navegacao);

    std::string cabecalho;
    quandoAbrir<FrmLocReceita>([&](FrmLocReceita& f) {
        // Looks for the header label among the dialog's children.
        for (auto* l : f.findChildren<QLabel*>())
            if (l->text() == "Pesquisa Código da Receita") cabecalho = l->text().toStdString();
        // "FPM" leaves only the 1721 row, which is then double-clicked.
        QTest::keyClicks(f.pesquisa(), "FPM");
        emit f.grade()->doubleClicked(f.grade()->currentIndex());
    });
    // The choice is handed over: the register enters edit mode with CODRE_ORIGEM filled in and
    // CODRE unchanged.
    ASSERT_TRUE(r.pesquisar("CODRE_ORIGEM"));
    EXPECT_EQ(cabecalho, "Pesquisa Código da Receita");
    EXPECT_EQ(r.modo(), Modo::Edicao);
    EXPECT_EQ(r.texto("CODRE_ORIGEM"), "1721.01.02.00");
    EXPECT_EQ(r.texto("CODRE"), "1990.99.00.00");
}

}  // namespace
}  // namespace aplicmt::registers::ui
