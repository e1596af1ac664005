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
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "data/packet/writer.h"
#include "registers/cadastros.h"
#include "registers/divida_ativa.h"
#include "registers/lista_manual.h"
#include "registers/ui/frm_lista_manual.h"
#include "registers/ui/frm_pesquisa.h"
#include "registers/ui/frm_registro.h"
#include "tests/registers/escolhas_teste.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

namespace aplicmt::registers::ui {
namespace {

// Builds the one QApplication on the first call and returns the same object on every later call.
// argc and argv are static because QApplication keeps references to them for as long as it exists,
// so locals would dangle after the first call returns.
QApplication& app() {
    static int argc = 1;
    static char nome[] = "test_registers";
    static char* argv[] = {nome, nullptr};
    // Never destroyed: it must outlive every widget of the program.
    static auto* a = [] {
        // The offscreen platform is picked only when QT_QPA_PLATFORM is unset or empty, so a value
        // set in the environment wins. It has to be set before the QApplication is built, because
        // the platform plugin is chosen at that moment.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *a;
}

// Each test gets its own database, temporary folder, recorded interaction and scripted choices.
// SetUp only makes sure the application exists before any widget is created.
class FrmRegistroTest : public ::testing::Test {
  protected:
    void SetUp() override { app(); }
    // Opens the register form of a list item code. The item must have a register, because the
    // result of cadastroDoItem is dereferenced. The lock reader is replaced by one that always
    // returns std::nullopt. The window is shown, activated and given one event pass, so hasFocus
    // checks in the tests see an active window.
    std::unique_ptr<FrmRegistro> abre(const char* item, std::string pasta = "/pasta") {
        auto f = std::make_unique<FrmRegistro>(*cadastroDoItem(item), db.conn(), ui, escolhas,
                                               std::move(pasta));
        f->registro().setLockReader([] { return std::nullopt; });
        f->show();
        f->activateWindow();
        QApplication::processEvents();
        return f;
    }
    // Snapshot of the enabled state of the five buttons and the grid, plus the caption of Fechar.
    // The defaulted == compares all seven fields, so one EXPECT_EQ checks a whole mode.
    struct Botoes {
        bool incluir, alterar, excluir, confirmar, fechar, grade;
        QString legenda;
        bool operator==(const Botoes&) const = default;
    };
    // Reads the widgets in the same order as the fields of Botoes, since the aggregate is filled
    // by position.
    static Botoes botoes(const FrmRegistro& f) {
        return {f.btnIncluir()->isEnabled(), f.btnAlterar()->isEnabled(),
                f.btnExcluir()->isEnabled(), f.btnConfirmar()->isEnabled(),
                f.btnFechar()->isEnabled(),  f.grade()->isEnabled(),
                f.btnFechar()->text()};
    }

    std::unique_ptr<FrmRegistro> conselhos(std::initializer_list<const char*> tipos);

    aplicmt::testing::TestDatabase db;
    aplicmt::testing::TempDir aplic;
    // shown collects every message the form displays, and the tests read it back. Built with true;
    // the justification tests pass false to have questions answered No.
    RecordingInteraction ui{true};
    testing::EscolhasRoteiro escolhas;
};

// With one stored audience row, navigation mode enables Incluir, Alterar, Excluir, Fechar and the
// grid, and disables Confirmar. Edit mode turns this around, and Fechar changes its caption and
// role from closing to cancelling.
TEST_F(FrmRegistroTest, TrocaDeModoEEstadoDosBotoes) {
    db.insert("TCEMT_LRF_AUDIENCIA", {{"EMPRESA", 1},
                                      {"LRFAP_DATA", Date{2014, 4, 1}},
                                      {"LRFAP_EXERCICIO", "2014"},
                                      {"LRFAP_QUADRIMESTRE", "1"}});
    auto f = abre("02.01");
    // The & marks the keyboard mnemonic, so both captions keep r as their accelerator.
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
    // Alterar enables the editors and puts the focus on the EMPRESA editor.
    EXPECT_TRUE(f->editor("EMPRESA")->hasFocus());

    // selectAll followed by typing replaces the text. Cancelling must then bring back the stored
    // 2014, not keep 2015.
    exercicio->selectAll();
    QTest::keyClicks(exercicio, "2015");
    QTest::mouseClick(f->btnFechar(), Qt::LeftButton);  // cancels
    EXPECT_EQ(botoes(*f), navegacao);
    EXPECT_EQ(exercicio->text(), "2014");
    EXPECT_TRUE(f->isVisible());

    // Incluir empties the editors. Cancelling drops the pending row, so the register still has one
    // row.
    QTest::mouseClick(f->btnIncluir(), Qt::LeftButton);
    EXPECT_EQ(botoes(*f), edicao);
    EXPECT_EQ(exercicio->text(), "");
    QTest::mouseClick(f->btnFechar(), Qt::LeftButton);
    EXPECT_EQ(f->registro().linhas(), 1u);
    // In navigation mode the same button closes the dialog, and the dialog reports Accepted.
    QTest::mouseClick(f->btnFechar(), Qt::LeftButton);  // closes
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->result(), QDialog::Accepted);
}

// Confirm runs its checks in a fixed order. The first check that fails shows its message, focuses
// its field and leaves the form in edit mode, so Confirmar stays enabled.
TEST_F(FrmRegistroTest, PrimeiraVerificacaoQueFalhaFocaOCampo) {
    db.insert("TCEMT_LEI",
              {{"EMPRESA", 1}, {"LEI_NUMERO", 7}, {"DATAAPROVACAO", Date{2014, 2, 3}}});
    auto f = abre("06.02");
    QTest::mouseClick(f->btnIncluir(), Qt::LeftButton);
    QTest::keyClicks(f->editor("EMPRESA"), "1");
    auto* tipo = qobject_cast<QComboBox*>(f->editor("TIPOCONTRIBUICAO"));
    // Item 1 of the contribution type combo is stored as "2-Servidor", as the query at the end
    // shows.
    tipo->setCurrentIndex(1);
    QTest::keyClicks(f->editor("LEI_NUMERO"), "7");
    // Ano Lei left empty: its check comes before the law check and the rate.
    f->editor("EMPRESA")->setFocus();
    QTest::mouseClick(f->btnConfirmar(), Qt::LeftButton);
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back().text, "Campo Ano Lei Obrigatório!!!");
    EXPECT_TRUE(f->editor("ANOLEI")->hasFocus());
    EXPECT_TRUE(f->btnConfirmar()->isEnabled());

    // Law 7 was stored with an approval date in 2014. Year 2013 therefore fails the law check and
    // moves the focus to LEI_NUMERO, and 2014 passes it.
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
    // The rate is typed with a decimal comma. The test expects it back from the database as
    // Decimal{1150, 2}.
    QTest::keyClicks(f->editor("ALIQUOTA"), "11,5");
    QTest::mouseClick(f->btnConfirmar(), Qt::LeftButton);
    EXPECT_EQ(ui.shown.back().text, "Registro Gravado com Sucesso!!!");
    const auto rows =
        db.conn().query("SELECT TIPOCONTRIBUICAO, ALIQUOTA FROM TCEMT_PREVCONTRIBUICAO");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], Value("2-Servidor"));
    EXPECT_EQ(rows[0][1], Value(Decimal{1150, 2}));
    // After a successful save the form is back in navigation, where Confirmar is disabled.
    EXPECT_FALSE(f->btnConfirmar()->isEnabled());
}

// Councils with the given court types, codes 1, 2, ... in that order, on the council form.
std::unique_ptr<FrmRegistro> FrmRegistroTest::conselhos(std::initializer_list<const char*> tipos) {
    // A court table of council types is saved as a packet file in the temporary folder, and the
    // form is opened on that folder. The label shows the description of the code found there, for
    // example code 2 shows "Educação".
    packet::Table t(
        {packet::Field::integer("TCMUNIC_CODIGO"), packet::Field::text("TCMUNIC_DESCRICAO", 60)});
    t.append({Value(1), Value("Saúde")});
    t.append({Value(2), Value("Educação")});
    t.append({Value(3), Value("Assistência Social")});
    packet::savePacket(t, aplic / "TIPO_CONSELHO_MUNICIPAL.XML");
    // Law 9 approved in 2010 matches the LEI_NUMERO and ANOLEI written in each council row below.
    db.insert("TCEMT_LEI",
              {{"EMPRESA", 1}, {"LEI_NUMERO", 9}, {"DATAAPROVACAO", Date{2010, 3, 1}}});
    // Codes count up from 1 in list order. For example {"2", "3", "1"} gives code 1 type 2, code 2
    // type 3 and code 3 type 1.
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
    // Only changing the grid's current row has to refresh the label.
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
    // Row 1 was just saved with type 3. Moving back to row 0 shows type 1, and the Down key
    // returns to row 1 and its new description.
    f->grade()->setCurrentIndex(f->grade()->model()->index(0, 0));
    EXPECT_EQ(tipo->text().toStdString(), "Saúde");
    QTest::keyClick(f->grade(), Qt::Key_Down);
    EXPECT_EQ(tipo->text().toStdString(), "Assistência Social");

    // Incluir clears the label. Cancelling restores the description of the current row.
    QTest::mouseClick(f->btnIncluir(), Qt::LeftButton);
    EXPECT_EQ(tipo->text().toStdString(), "");
    QTest::mouseClick(f->btnFechar(), Qt::LeftButton);
    EXPECT_EQ(tipo->text().toStdString(), "Assistência Social");
}

TEST_F(FrmRegistroTest, TituloDaColunaOrdenaAGrade) {
    auto f = conselhos({"2", "3", "1"});
    QTableView* g = f->grade();
    auto* codigo = qobject_cast<QLineEdit*>(f->editor("CODIGO"));
    // Finds the grid column from the field's position in the register's table, so grid column i
    // must be field i. The click lands 4 pixels inside the section's left edge at half the header
    // height, which keeps it on the title and away from the border between sections.
    auto clicaTitulo = [&](const char* coluna) {
        QHeaderView* h = g->horizontalHeader();
        const int i = f->registro().dados().tabela.field(coluna);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(i) + 4, h->height() / 2));
    };
    // Joins the column 0 text of each row from top to bottom. With one-digit codes, "312" means
    // codes 3, 1, 2 in that order.
    auto codigos = [&] {
        std::string s;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            s += g->model()->index(r, 0).data().toString().toStdString();
        return s;
    };
    ASSERT_EQ(codigos(), "123");
    // Row 1 is current before sorting. After the sort the current row is row 0, not the record
    // that was current before.
    g->setCurrentIndex(g->model()->index(1, 0));
    clicaTitulo("TIPO_CONSELHO");  // ascending, to the first row
    // Sorting ascending by type turns types 2, 3, 1 of codes 1, 2, 3 into code 3 (type 1), code 1
    // (type 2), code 2 (type 3). Descending gives 2, 1, 3.
    EXPECT_EQ(codigos(), "312");
    EXPECT_EQ(g->currentIndex().row(), 0);
    EXPECT_EQ(codigo->text().toStdString(), "3");
    // Code 3 has type 1, which the court table names "Saúde".
    EXPECT_EQ(f->rotulo("TIPO_CONSELHO")->text().toStdString(), "Saúde");
    clicaTitulo("TIPO_CONSELHO");  // then descending
    EXPECT_EQ(codigos(), "213");
    EXPECT_EQ(codigo->text().toStdString(), "2");

    // The row picked in the grid is the one edited, and the order survives the save.
    g->setCurrentIndex(g->model()->index(2, 0));
    // In the descending order row 2 holds code 3, and the editors follow the sorted row, not the
    // row position in the table.
    EXPECT_EQ(codigo->text().toStdString(), "3");
    EXPECT_EQ(f->rotulo("TIPO_CONSELHO")->text().toStdString(), "Saúde");
    QTest::mouseClick(f->btnAlterar(), Qt::LeftButton);
    // Item 3 of the nature combo is stored as '04-Deliberativo', which the query below uses to
    // find the saved record.
    qobject_cast<QComboBox*>(f->editor("NATUREZA"))->setCurrentIndex(3);
    QTest::mouseClick(f->btnConfirmar(), Qt::LeftButton);
    ASSERT_EQ(ui.shown.back().text, "Registro Gravado com Sucesso!!!");
    EXPECT_EQ(codigos(), "213");
    // The save keeps the sorted order, and the current row stays on the edited record.
    EXPECT_EQ(g->currentIndex().row(), 2);
    EXPECT_EQ(codigo->text().toStdString(), "3");
    const auto rows =
        db.conn().query("SELECT CODIGO FROM TCEMT_CONSMUNIC WHERE NATUREZA = '04-Deliberativo'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], Value(3));
    // A first click on a column's title sorts it ascending, as the first click on TIPO_CONSELHO
    // did.
    clicaTitulo("CODIGO");
    EXPECT_EQ(codigos(), "123");
}

// The list gets functions for the connection and the folder rather than values. They are called on
// each open, so setting pasta later (as done below) takes effect.
TEST_F(FrmRegistroTest, ListaManual) {
    std::vector<std::string> pedidos;
    std::string pasta;
    FrmListaManual lista([&]() -> fb::Connection& { return db.conn(); }, ui, [&] { return pasta; });
    QTreeWidget* t = lista.arvore();
    // With no current item, opening only shows the double-click hint.
    lista.abreItem();
    EXPECT_EQ(ui.shown.back().text, "Clique duas vezes para abrir o item escolhido!");
    // Matches by prefix of the item text, searching nested items as well, since items sit under
    // groups. Returns nullptr when nothing matches.
    auto item = [&](const char* codigo) {
        auto achados = t->findItems(codigo, Qt::MatchStartsWith | Qt::MatchRecursive);
        return achados.isEmpty() ? nullptr : achados.first();
    };
    // Cleared so the emptiness check below covers only the group item and the item opened without
    // a folder.
    ui.shown.clear();
    t->setCurrentItem(item("05.00"));
    lista.abreItem();  // a group: nothing
    t->setCurrentItem(item("08.00"));
    lista.abreItem();  // no court-table folder: nothing either
    EXPECT_TRUE(ui.shown.empty());
    pasta = "/pasta";
    lista.abreItem();
    // Exactly one message, so the transferred item opens nothing else.
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Este Item foi Transferido para o Sistema Contas > Liquidação.");
    t->setCurrentItem(item("18.03"));
    lista.abreItem();
    EXPECT_EQ(ui.shown.back(), (MessageBox{"Atenção", BoxIcon::Warning,
                                           "Em Desenvolvimento. Aguarde nova Versão!"}));
    // An item whose form a later version brings, while there is one (07.00 opens its own).
    for (const auto& i : itensListaManual())
        if (i.acao == AcaoItem::Posterior && i.codigo != "07.00") {
            // Takes the first deferred item other than 07.00 and stops after it. If the list has
            // no such item, nothing is checked here.
            t->setCurrentItem(item(i.codigo.c_str()));
            lista.abreItem();
            EXPECT_EQ(ui.shown.back().text, kItemPosterior);
            break;
        }
    t->setCurrentItem(item("18.03"));
    // Renaming the text gives the item a code the list does not know, so the lookup done by
    // abreItem fails with the support message.
    item("18.03")->setText(0, "99.99 - Outro");
    lista.abreItem();
    EXPECT_EQ(ui.shown.back().text, "Item de Menu não Encontrado. Contate o Suporte!");
    // Every register item of the list has its register.
    for (const auto& i : itensListaManual()) {
        // Each register item must resolve in the register table or in the active debt table. The
        // code is printed on failure.
        if (i.acao == AcaoItem::Cadastro) {
            EXPECT_TRUE(cadastroDoItem(i.codigo) || dividaAtivaDoItem(i.codigo)) << i.codigo;
        }
    }
}

// The captions of a grid's visible columns, left to right.
QStringList titulos(const QTableView* g) {
    QStringList r;
    // Hidden columns are skipped, so the result compares to what the user sees.
    for (int c = 0; c < g->model()->columnCount(); ++c)
        if (!g->isColumnHidden(c))
            r << g->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return r;
}

// Search dialogs caption columns by field, for example TCMUNIC_CODIGO as "Código" and EMPRESA as
// "Entidade", and they size the columns so the longest text of each fits.
TEST_F(FrmRegistroTest, EscolhasMostramTitulosETextosInteiros) {
    using packet::Field;
    struct Caso {
        TipoEscolha tipo;
        const char* titulo;
        std::vector<Field> campos;
        std::vector<std::vector<Value>> linhas;
        QStringList titulos;
    };
    const std::vector<Caso> casos{
        {TipoEscolha::Interna,
         "T.I. TIPO CONSELHO MUNICIPAL",
         {Field::text("TCMUNIC_CODIGO", 2), Field::text("TCMUNIC_DESCRICAO", 100)},
         {{Value("01"), Value("Conselho Municipal de Saúde")},
          {Value("02"), Value("Conselho Municipal de Educação")},
          {Value("03"), Value("Conselho Municipal dos Direitos da Criança e do Adolescente")}},
         {"Código", "Descrição"}},
        {TipoEscolha::Entidade,
         "Pesquisa Entidades",
         {Field::integer("EMPRESA"), Field::text("NOME", 60)},
         {{Value(1), Value("Prefeitura Municipal de Nossa Senhora do Livramento")},
          {Value(2), Value("Prefeitura Municipal de Nossa Senhora da Conceição")}},
         {"Entidade", "Nome"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        packet::Table t(c.campos);
        for (const auto& l : c.linhas) t.append(l);
        FrmPesquisa f(c.tipo, c.titulo, t);
        f.show();
        QApplication::processEvents();
        QTableView* g = f.grade();
        EXPECT_EQ(titulos(g), c.titulos);
        // Every text whole and in sight, the last column included.
        const QFontMetrics fm(g->font());
        for (int r = 0; r < g->model()->rowCount(); ++r) {
            for (int col = 0; col < g->model()->columnCount(); ++col) {
                const QModelIndex i = g->model()->index(r, col);
                const QString texto = i.data().toString();
                const QRect celula = g->visualRect(i);
                EXPECT_GT(celula.width(), fm.horizontalAdvance(texto)) << texto.toStdString();
                EXPECT_LE(celula.right(), g->viewport()->width()) << texto.toStdString();
            }
        }
    }
}

TEST_F(FrmRegistroTest, PesquisaConfirmaAPrimeiraLinhaQueRestaDoFiltro) {
    packet::Table t({packet::Field::integer("EMPRESA"), packet::Field::integer("LEI_NUMERO"),
                     packet::Field::text("NOME", 60)});
    t.append({Value(1), Value(10), Value("Conselho de Saúde")});
    t.append({Value(1), Value(20), Value("Conselho de Educação")});
    t.append({Value(2), Value(30), Value("Conselho de Educação Especial")});
    FrmPesquisa f(TipoEscolha::Pesquisa, "Pesquisar Leis", t);
    f.show();
    QApplication::processEvents();
    // LEI_NUMERO is captioned "Lei" in this dialog.
    EXPECT_EQ(titulos(f.grade()), (QStringList{"Entidade", "Lei", "Nome"}));
    // The current cell's column picks the searched column, and the label names it.
    f.grade()->setCurrentIndex(f.grade()->model()->index(2, 2));
    EXPECT_EQ(f.pesquisando()->text().toStdString(), "Pesquisando por Nome");
    struct Caso {
        const char* digitado;
        std::optional<packet::RowId> escolhida;
    };
    // The filter matches text inside the name, and the choice is the first row still shown.
    // "Educa" keeps rows 1 and 2 and picks 1. "Especial" keeps only row 2. "Cultura" keeps none
    // and gives nullopt. An empty filter shows every row and picks row 0.
    for (const Caso& c : {Caso{"Educa", t.row(1)}, Caso{"Especial", t.row(2)},
                          Caso{"Cultura", std::nullopt}, Caso{"", t.row(0)}}) {
        SCOPED_TRACE(c.digitado);
        f.filtro()->setText(QString::fromUtf8(c.digitado));
        EXPECT_EQ(f.escolhida(), c.escolhida);
    }

    // As a form asks it: the dialog opens, the user types and presses Confirmar.
    std::function<void()> digita = [&digita] {
        // escolhe runs the dialog modally and blocks, so this lambda runs inside the dialog's
        // event loop. Until the dialog is the active modal widget, the lambda re-arms itself every
        // 10 ms; it captures itself by reference for that.
        auto* d = qobject_cast<FrmPesquisa*>(QApplication::activeModalWidget());
        if (!d) {
            QTimer::singleShot(10, digita);
            return;
        }
        // Focuses column 2 so the typed text filters by name, as in the cases above.
        d->grade()->setCurrentIndex(d->grade()->model()->index(0, 2));
        QTest::keyClicks(d->filtro(), "Especial");
        for (auto* b : d->findChildren<QPushButton*>())
            if (b->text() == "Confirmar") b->click();
    };
    // Queued before escolhe starts, and fires once the modal loop processes events.
    QTimer::singleShot(0, digita);
    QtEscolhas dialogo(nullptr);
    // Only row 2 contains "Especial", so confirming returns it.
    EXPECT_EQ(dialogo.escolhe(TipoEscolha::Pesquisa, "Pesquisar Leis", t), t.row(2));
}

TEST_F(FrmRegistroTest, ValorRecusadoDizOMotivoACadaConfirmar) {
    db.insert("TCEMT_LEI",
              {{"EMPRESA", 1}, {"LEI_NUMERO", 7}, {"DATAAPROVACAO", Date{2014, 2, 3}}});
    db.insert("TCEMT_PREVCONTRIBUICAO", {{"EMPRESA", 1},
                                         {"TIPOCONTRIBUICAO", "2-Servidor"},
                                         {"LEI_NUMERO", 7},
                                         {"ANOLEI", "2014"},
                                         {"ALIQUOTA", Decimal{1150, 2}}});
    auto f = abre("06.02");
    QTest::mouseClick(f->btnAlterar(), Qt::LeftButton);
    // Whole numbers take digits only.
    auto* lei = qobject_cast<QLineEdit*>(f->editor("LEI_NUMERO"));
    lei->selectAll();
    // The whole-number editor drops the letter, the minus and the comma, so "8a-,9" becomes "89".
    QTest::keyClicks(lei, "8a-,9");
    EXPECT_EQ(lei->text().toStdString(), "89");
    lei->selectAll();
    QTest::keyClicks(lei, "7");
    // A rate the column cannot hold: the database's reason on every press, not only the first.
    auto* aliquota = qobject_cast<QLineEdit*>(f->editor("ALIQUOTA"));
    aliquota->selectAll();
    // The rate is too large for the column. The database refuses it and its message comes first,
    // followed by the form's own error.
    QTest::keyClicks(aliquota, "99999999999999999,5");
    // Three presses in a row, each clearing shown first, to prove every press reports both
    // messages and stays in edit mode.
    for (int vez = 1; vez <= 3; ++vez) {
        SCOPED_TRACE(vez);
        ui.shown.clear();
        QTest::mouseClick(f->btnConfirmar(), Qt::LeftButton);
        ASSERT_EQ(ui.shown.size(), 2u);
        EXPECT_NE(ui.shown[0].text.find("numeric value is out of range"), std::string::npos)
            << ui.shown[0].text;
        EXPECT_EQ(ui.shown[1].text, "Erro ao Gravar o Regitro!!!");
        EXPECT_TRUE(f->btnConfirmar()->isEnabled()) << "still editing";
    }
    // The refused saves left the stored rate at its first value.
    EXPECT_EQ(db.conn().query("SELECT ALIQUOTA FROM TCEMT_PREVCONTRIBUICAO")[0][0],
              Value(Decimal{1150, 2}));
}

TEST_F(FrmRegistroTest, DataImpossivelRecusadaAoSairDoCampo) {
    auto f = abre("02.01");
    QTest::mouseClick(f->btnIncluir(), Qt::LeftButton);
    auto* data = qobject_cast<QLineEdit*>(f->editor("LRFAP_DATA"));
    struct Caso {
        const char* digitado;
        std::vector<std::string> avisos;
    };
    // 2014 is not a leap year, so both 31 and 29 February are refused and 28 February is accepted.
    for (const Caso& c :
         {Caso{"31022014", {"'31/02/2014' não é uma data válida"}},
          Caso{"29022014", {"'29/02/2014' não é uma data válida"}}, Caso{"28022014", {}}}) {
        SCOPED_TRACE(c.digitado);
        ui.shown.clear();
        data->setFocus();
        data->selectAll();
        // The digits are typed without slashes. The messages show the date with slashes, so the
        // editor adds them.
        data->setCursorPosition(0);
        QTest::keyClicks(data, c.digitado);
        // Leaving the field runs the check. processEvents lets queued focus changes and messages
        // finish before the checks read them.
        f->editor("LRFAP_EXERCICIO")->setFocus();
        QApplication::processEvents();
        std::vector<std::string> avisos;
        for (const auto& b : ui.shown) avisos.push_back(b.text);
        EXPECT_EQ(avisos, c.avisos);
        // A refused date keeps the focus on the field, and an accepted one lets it leave.
        EXPECT_EQ(data->hasFocus(), !c.avisos.empty()) << "the focus stays on a refused date";
    }
    // Only the last, valid date reaches the register's value.
    EXPECT_EQ(f->registro().valor("LRFAP_DATA"), Value(Date{2014, 2, 28}));
}

}  // namespace
}  // namespace aplicmt::registers::ui
