// The procurement send-date window on the offscreen platform against a real database: the
// entity's processes, a date typed reaching only its process, a cleared date, a refused one,
// the filter and "Selecionar".
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "registers/licitacoes_tempestivas.h"
#include "registers/ui/frm_licit_temp.h"
#include "tests/app/qt_app.h"
#include "tests/support/test_database.h"

namespace aplicmt::registers::ui {
namespace {

Value data(int y, int m, int d) {
    return Value(Date{y, m, d});
}

// There are three procurements: 1 belongs to entity 1, 2 to entity 2, and 3 has no entity.
// Procurement 1 has two publications. The window for entity 1 lists procurements 1 and 3.
class FrmLicitTempTest : public ::testing::Test {
  protected:
    FrmLicitTempTest() {
        aplicmt::testing::qtApp();
        db.insert("CADCLI", {{"MEXER", 2014}, {"EMPRESA", 1}});
        auto lic = [&](int numlic, Value empresa, const char* proclic, const char* licit, int comp,
                       Value envio) {
            db.insert("CADLIC", {{"NUMLIC", numlic},
                                 {"EMPRESA", empresa},
                                 {"PROCLIC", proclic},
                                 {"LICIT", licit},
                                 {"COMP", comp},
                                 {"DATAE", data(2014, 3, 10)},
                                 {"DTENVIO_TCE", envio}});
        };
        lic(1, 1, "000012", "Pregão Presencial", 3, Value());
        lic(2, 2, "000012", "Pregão Presencial", 1, data(2014, 1, 2));   // the chamber's
        lic(3, Value(), "000020", "Obra Tomada", 7, data(2014, 5, 15));  // the municipality's
        // Procurement 1 shows "05 - HOMOLOGAÇÃO", the publication with both the later date and the
        // higher situation.
        db.insert(
            "PUBLICLIC",
            {{"NUMLIC", 1}, {"SITUACAOTCE", 5}, {"DTPUB", data(2014, 5, 2)}, {"HORPUB", "10:00"}});
        db.insert(
            "PUBLICLIC",
            {{"NUMLIC", 1}, {"SITUACAOTCE", 1}, {"DTPUB", data(2014, 3, 12)}, {"HORPUB", "10:00"}});
    }

    // Reads the stored date as dd/mm/yyyy text, and as an empty string when it is NULL.
    std::string envio(int numlic) {
        return db.conn()
            .query("SELECT DTENVIO_TCE FROM CADLIC WHERE NUMLIC = ?", {Value(numlic)})
            .at(0)[0]
            .asString();
    }
    std::string celula(TFrmLicitTemp& w, int linha, int coluna) {
        return w.grade()->model()->index(linha, coluna).data().toString().toStdString();
    }
    // Writes through the model's setData on the date column and returns its result. Events are
    // processed afterwards so queued updates run before the checks.
    bool digita(TFrmLicitTemp& w, int linha, const char* texto) {
        const bool ok = w.grade()->model()->setData(w.grade()->model()->index(linha, kDtEnvio),
                                                    QString::fromUtf8(texto));
        QApplication::processEvents();
        return ok;
    }

    testing::TestDatabase db;
    RecordingInteraction ui;
    // This lock reader always returns an empty optional.
    LockReader semBloqueio = [] { return std::optional<BloqueioBanco>(); };
};

TEST_F(FrmLicitTempTest, ListsTheEntitysProcessesAndSavesEachDateAtOnce) {
    // The entity comes from the item text "0001 - ...", as in the entidadeDoItem test.
    TFrmLicitTemp w(db.conn(), ui, "0001 - PREFEITURA MUNICIPAL", nullptr, semBloqueio);
    EXPECT_EQ(w.windowTitle().toStdString(), "Licitações (Tempestivos)");
    QAbstractItemModel* m = w.grade()->model();
    // Procurement 2 belongs to entity 2 and is left out, so only procurements 1 and 3 are listed.
    ASSERT_EQ(m->rowCount(), 2);
    ASSERT_EQ(m->columnCount(), 10);
    EXPECT_EQ(m->headerData(kDtEnvio, Qt::Horizontal).toString().toStdString(), "Data Geração");
    EXPECT_EQ(celula(w, 0, kLicit), "PREGÃO PRESENCIAL");
    EXPECT_EQ(celula(w, 0, kComp), "3 - LICITAÇÃO ENCERRADA");
    EXPECT_EQ(celula(w, 0, kTipoPub), "05 - HOMOLOGAÇÃO");
    EXPECT_EQ(celula(w, 1, kComp), "7 - OUTROS");
    EXPECT_EQ(celula(w, 1, kTipoPub), "### SEM PUBLICAÇÃO REGISTRADA ###");
    // Only the date column is meant to be edited.
    EXPECT_FALSE(m->flags(m->index(0, kLicit)) & Qt::ItemIsEditable);

    // A date reaches that process of that entity only.
    EXPECT_TRUE(digita(w, 0, "20/05/2014"));
    EXPECT_EQ(envio(1), "20/05/2014");
    EXPECT_EQ(envio(2), "02/01/2014");
    EXPECT_EQ(celula(w, 0, kDtEnvio), "20/05/2014");
    // Cleared, it is NULL.
    EXPECT_TRUE(digita(w, 1, "  /  /    "));
    EXPECT_EQ(envio(3), "");
    EXPECT_TRUE(
        db.conn().query("SELECT 1 FROM CADLIC WHERE NUMLIC = 3 AND DTENVIO_TCE IS NULL").size() ==
        1);
    EXPECT_TRUE(ui.shown.empty());

    // A refused date changes nothing and is shown.
    db.script(
        "ALTER TABLE CADLIC ADD CONSTRAINT CK_CADLIC_ENVIO CHECK (DTENVIO_TCE IS NULL OR "
        "DTENVIO_TCE >= '2014-01-01');");
    for (const char* texto : {"31/12/2013", "31/02/2014"}) {
        SCOPED_TRACE(texto);
        ui.shown.clear();
        EXPECT_FALSE(digita(w, 0, texto));
        EXPECT_FALSE(ui.shown.empty());
        EXPECT_EQ(envio(1), "20/05/2014");
    }
}

TEST_F(FrmLicitTempTest, FilterAndSelecionar) {
    TFrmLicitTemp w(db.conn(), ui, "0001 - PREFEITURA MUNICIPAL", nullptr, semBloqueio);
    // "obra" matches "Obra Tomada" regardless of case. Clearing the filter restores both rows.
    w.filtrarPor()->setCurrentIndex(1);  // Descrição da Licitação
    w.filtro()->setText("obra");
    ASSERT_EQ(w.grade()->model()->rowCount(), 1);
    EXPECT_EQ(celula(w, 0, kProcLic), "000020");
    w.filtro()->clear();
    EXPECT_EQ(w.grade()->model()->rowCount(), 2);

    // Row 1 is procurement 3, so dataEscolhida hands back its 15/05/2014.
    w.grade()->setCurrentIndex(w.grade()->model()->index(1, kLicit));
    w.selecionar()->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.dataEscolhida(), "15/05/2014");
}

// "Data Geração", the column the user comes to fill, is in view when the window opens, every
// title is whole, and the description takes what remains.
TEST_F(FrmLicitTempTest, TheColumnToFillIsInViewWhenTheWindowOpens) {
    // The long description adds pressure on the widths, so the layout has to make room for the
    // date column.
    db.conn().execute(
        "UPDATE CADLIC SET LICIT = 'Aquisição de gêneros alimentícios para merenda escolar' "
        "WHERE NUMLIC = 1");
    TFrmLicitTemp w(db.conn(), ui, "0001 - PREFEITURA", nullptr, semBloqueio);
    w.show();
    QApplication::processEvents();
    QTableView* g = w.grade();
    QHeaderView* h = g->horizontalHeader();
    // fim is the right edge of the date column in viewport coordinates. It must fit inside the
    // viewport width.
    const int fim = g->columnViewportPosition(kDtEnvio) + g->columnWidth(kDtEnvio);
    EXPECT_GE(g->columnViewportPosition(kDtEnvio), 0);
    EXPECT_LE(fim, g->viewport()->width()) << "Data Geração out of view";
    // Each visible column must be at least as wide as its header's size hint.
    for (int c = 0; c < h->count(); ++c) {
        if (g->isColumnHidden(c)) continue;
        EXPECT_GE(g->columnWidth(c), h->sectionSizeHint(c)) << kTitulosLicitacao[c];
    }
}

// Sorted by a title, a date saved keeps the order and the row on its procurement, and
// "Selecionar" hands the date of the row shown.
TEST_F(FrmLicitTempTest, SortKeptAfterASaveAndSelecionarTakesTheRowShown) {
    TFrmLicitTemp w(db.conn(), ui, "0001 - PREFEITURA MUNICIPAL", nullptr, semBloqueio);
    QAbstractItemModel* m = w.grade()->model();
    ASSERT_EQ(m->rowCount(), 2);
    ASSERT_EQ(celula(w, 0, kProcLic), "000012");
    // Descending by the procurement's number: 000020 first.
    for (int cliques = 0; cliques < 2; ++cliques)
        emit w.grade()->horizontalHeader()->sectionClicked(kProcLic);
    ASSERT_EQ(celula(w, 0, kProcLic), "000020");
    // Row 1 is now procurement 1. After the save it stays in row 1, and the current index follows
    // it there.
    EXPECT_TRUE(digita(w, 1, "21/05/2014"));
    EXPECT_EQ(envio(1), "21/05/2014");
    EXPECT_EQ(celula(w, 0, kProcLic), "000020");
    EXPECT_EQ(celula(w, 1, kProcLic), "000012");
    EXPECT_EQ(celula(w, 1, kDtEnvio), "21/05/2014");
    EXPECT_EQ(w.grade()->currentIndex().row(), 1);
    w.selecionar()->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.dataEscolhida(), "21/05/2014");
}

TEST(LicitacoesTempestivas, EntityOfTheExportFormsItem) {
    // Leading digits give the entity: "0012 - FUNDO" gives 12, and an empty text gives 0.
    EXPECT_EQ(entidadeDoItem("0001 - PREFEITURA MUNICIPAL"), 1);
    EXPECT_EQ(entidadeDoItem("0012 - FUNDO"), 12);
    EXPECT_EQ(entidadeDoItem(""), 0);
}

}  // namespace
}  // namespace aplicmt::registers::ui
