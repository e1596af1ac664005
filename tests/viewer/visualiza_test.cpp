/*
 * Tests the viewer's functions for sums, folder listing, status texts and saving, then the
 * TFrmVisualiza dialog driven through Qt. The ViewerDialog fixture stores an output folder holding
 * EMPENHO.XML and LIQUIDACAO.XML, so the dialog opens already listing them; its tests click items
 * and header sections with QTest, edit cells through the model and read each message from the
 * RecordingInteraction. The last test compares the two folders of pastasComparadas and follows the
 * list marks, the comparison grid and a new listing.
 */
#include "viewer/visualiza.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "data/errors.h"
#include "data/packet/reader.h"
#include "data/packet/writer.h"
#include "tests/app/qt_app.h"
#include "tests/support/pastas_comparadas.h"
#include "viewer/ui/frm_visualiza.h"

using namespace aplicmt;
using namespace aplicmt::viewer;
using aplicmt::testing::TempDir;

namespace fs = std::filesystem;

namespace {

// Every expected sum message ends with this note, carriage returns included.
const std::string kNota =
    "\r\rObservação: Para colunas de valores cuja a decimal for maior que 2 casas em nosso "
    "sistema\resta soma não será precisa, pois os campos no XML do layout do APLIC tem no "
    "maximo 2 casas.";

// An APLIC file: amounts as text, as the exporters write them.
packet::Table empenhos(std::initializer_list<std::pair<const char*, const char*>> rows) {
    packet::Table t({packet::Field::text("EMP_Numero", 10), packet::Field::text("EMP_Valor", 17)});
    // A null amount becomes a null Value, a row with no amount.
    for (const auto& [n, v] : rows) t.append({Value(n), v ? Value(v) : Value()});
    return t;
}

}  // namespace

TEST(Visualiza, SumReadsTheFileTextTheWorkstationWay) {
    const auto t = empenhos({{"1", "1234.50"}, {"2", "10.25"}, {"3", nullptr}});
    // 1234.50 + 10.25 = 1244.75 and the null third row adds nothing; the message writes it with a
    // dot between thousands, a comma before the decimals and three decimals.
    const Decimal soma = somaColuna(t, 1);
    EXPECT_EQ(mensagemSoma(soma), "Soma: 1.244,750" + kNota);
    // -3 + 1000000.5 = 999997.5, shown as 999.997,500.
    EXPECT_EQ(mensagemSoma(somaColuna(empenhos({{"1", "-3"}, {"2", "1000000.5"}}), 1)),
              "Soma: 999.997,500" + kNota);
    // A table with no rows sums to zero.
    EXPECT_EQ(mensagemSoma(somaColuna(empenhos({}), 1)), "Soma: 0,000" + kNota);
    try {
        somaColuna(empenhos({{"1", "12.00"}, {"2", "doze"}}), 1);
        FAIL() << "a text that is not a number ends the sum";
    } catch (const ConversionError& e) {
        // The error names the text in quotes and the row counted from 1: "doze" is in the second
        // row.
        EXPECT_NE(std::string(e.what()).find("'doze'"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("linha 2"), std::string::npos) << e.what();
    }
}

TEST(Visualiza, ListsTheXmlFilesOfTheFolder) {
    TempDir dir;
    EXPECT_TRUE(ListaDiretorio(dir.path()).empty());
    // The count is padded to three digits.
    EXPECT_EQ(textoArquivos(0), "   Foi encontrado 000 Arquivo(s)");
    dir.write("ORGAO.XML", "");
    dir.write("banco.xml", "");
    dir.write("LEIAME.TXT", "");
    fs::create_directories(dir / "SUB.XML");
    // Only files with the .xml extension, in any letter case, are listed: the .TXT file and the
    // folder named SUB.XML are left out.
    EXPECT_EQ(ListaDiretorio(dir.path()), (std::vector<std::string>{"ORGAO.XML", "banco.xml"}));
    // A folder that does not exist lists nothing rather than throwing.
    EXPECT_TRUE(ListaDiretorio(dir / "nao-existe").empty());
    // Record and line numbers are padded to six digits.
    EXPECT_EQ(textoRegistros(12), "   Foi encontrado 000012 Registro(s)");
    EXPECT_EQ(textoLinhaAtual(1), " Nº da Linha Atual: 000001");
}

TEST(Visualiza, SavingReplacesOnlyAnExistingFileAndMergesTheEdits) {
    TempDir dir;
    auto t = empenhos({{"1", "1234.50"}});
    // salvaArquivo only replaces a file that exists; with none, it reports this and writes
    // nothing.
    EXPECT_EQ(salvaArquivo(t, dir.path(), "EMPENHO.XML").text,
              "Arquivo ou Pasta não Encontrada ou não foi Selecionada.");
    EXPECT_FALSE(fs::exists(dir / "EMPENHO.XML"));
    // A name that leads out of the folder is refused with the same message.
    EXPECT_EQ(salvaArquivo(t, dir.path(), "../EMPENHO.XML").text,
              "Arquivo ou Pasta não Encontrada ou não foi Selecionada.");
    packet::savePacket(t, dir / "EMPENHO.XML");
    t.set(t.row(0), 1, Value("99.90"));
    const MessageBox box = salvaArquivo(t, dir.path(), "empenho.xml");
    EXPECT_EQ(box.text, "Arquivo Salvo com Sucesso!");
    const auto back = packet::readPacket(dir / "EMPENHO.XML");
    EXPECT_EQ(back.text(back.row(0), 1), "99.90");
    // After reading back, the row is Unchanged: the edit was merged into the data rather than kept
    // as a change log.
    EXPECT_EQ(back.state(back.row(0)), packet::RowState::Unchanged) << "no change log in the file";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
        << "no temporary file left";
}

namespace {

// The dialog over a folder of two files, with CAMINHOVISUAL pointing at it.
struct ViewerDialog : ::testing::Test {
    aplicmt::testing::Home home;
    fs::path saida = home.dir / "saida" / "MENSAL (01 - Janeiro)";
    RecordingInteraction ui;
    std::unique_ptr<TFrmVisualiza> form;

    ViewerDialog() {
        aplicmt::testing::qtApp();
        fs::create_directories(saida);
        fs::create_directories(home.dir / "NORVA_8" / "ARQ2014");
        // These two INI files hold the stored output path that the dialog's constructor reads,
        // pointing at saida with a trailing slash.
        home.dir.write("NORVA.INI", "[NORVA]\nAno=2014\nCaminho_Base_Dados=" +
                                        (home.dir / "NORVA_8").string() + "/\n");
        home.dir.write("NORVA_8/ARQ2014/TCEMTPARAM.INI",
                       "[TCEMT]\nCAMINHOVISUAL=" + saida.string() + "/\n");
        // Amounts 10.25, 1234.50 and 7.00 in rows 1 to 3; LIQUIDACAO.XML has a single row.
        packet::savePacket(empenhos({{"1", "10.25"}, {"2", "1234.50"}, {"3", "7.00"}}),
                           saida / "EMPENHO.XML");
        packet::savePacket(empenhos({{"9", "1.00"}}), saida / "LIQUIDACAO.XML");
        form = std::make_unique<TFrmVisualiza>(ui);
        form->show();
    }
    void clickItem(const char* name) {
        const auto items = form->Lista()->findItems(name, Qt::MatchExactly);
        // Exactly one item must match; the click lands in the middle of its rectangle on the
        // viewport, so the list emits its signals as for a real click.
        ASSERT_EQ(items.size(), 1);
        QListWidget* lista = form->Lista();
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {},
                          lista->visualItemRect(items[0]).center());
    }
    void clickTitle(int column) {
        QHeaderView* h = form->DBGrid1()->horizontalHeader();
        // The middle of the header section of `column`, in header viewport coordinates.
        const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2,
                        h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    }
    QString cell(int row, int col) { return form->Cds().index(row, col).data().toString(); }
};

}  // namespace

TEST_F(ViewerDialog, OpensTheLastOutputFolderSumsAndSorts) {
    EXPECT_EQ(form->windowTitle(), "TCE - MT");
    EXPECT_EQ(form->Lista()->count(), 2);
    EXPECT_EQ(form->panel(0), "   Foi encontrado 002 Arquivo(s)");
    // Save stays off until a file is open.
    EXPECT_FALSE(form->btnSalvar()->isEnabled());

    clickItem("EMPENHO.XML");
    EXPECT_TRUE(form->btnSalvar()->isEnabled());
    EXPECT_EQ(form->panel(1), "   Foi encontrado 000003 Registro(s)");
    EXPECT_EQ(form->panel(2), " Nº da Linha Atual: 000001");

    form->DBGrid1()->setCurrentIndex(form->Cds().index(2, 1));
    EXPECT_EQ(form->panel(2), " Nº da Linha Atual: 000003");
    // Column 1 sums 10.25 + 1234.50 + 7.00 = 1251.75, and the current cell then returns to row 0.
    form->somarColuna();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Soma: 1.251,750" + kNota);
    EXPECT_EQ(form->DBGrid1()->currentIndex().row(), 0) << "back to the first record";

    // The amount column: ascending, then descending (text order, as the file holds text).
    clickTitle(1);
    EXPECT_EQ(form->Cds().indexName(), "idxEMP_ValorAsc");
    // As text, "10.25" < "1234.50" < "7.00": comparing character by character, '0' < '2' and '1' <
    // '7'.
    EXPECT_EQ(cell(0, 1), "10.25");
    clickTitle(1);
    // A second click on the same title turns to descending; the index name is the field name
    // followed by Asc or Dec.
    EXPECT_EQ(form->Cds().indexName(), "idxEMP_ValorDec");
    EXPECT_EQ(cell(0, 1), "7.00");
    EXPECT_EQ(cell(2, 1), "10.25");
    clickTitle(0);
    EXPECT_EQ(form->Cds().indexName(), "idxEMP_NumeroAsc");

    // Opening another file drops the order.
    clickItem("LIQUIDACAO.XML");
    EXPECT_EQ(form->Cds().indexName(), "");
    EXPECT_EQ(form->panel(1), "   Foi encontrado 000001 Registro(s)");
}

TEST_F(ViewerDialog, EditedCellIsSavedBackToTheFile) {
    clickItem("EMPENHO.XML");
    // setData with EditRole, the role a cell edit uses.
    ASSERT_TRUE(form->Cds().setData(form->Cds().index(0, 1), "11.00", Qt::EditRole));
    form->salvar();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Arquivo Salvo com Sucesso!");
    const auto back = packet::readPacket(saida / "EMPENHO.XML");
    EXPECT_EQ(back.text(back.row(0), 1), "11.00");
    // The edited row is written in place; the row count stays 3.
    EXPECT_EQ(back.rowCount(), 3u);
}

TEST_F(ViewerDialog, AMissingFolderEmptiesTheListAndWarns) {
    clickItem("EMPENHO.XML");
    fs::remove_all(saida);
    // With the folder gone, the edit's exit handler is called directly: the list, the save button
    // and the dataset are all emptied or closed, with one warning.
    form->edtLocalExit();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Pasta não Encontrada. Verifique!");
    EXPECT_EQ(form->Lista()->count(), 0);
    EXPECT_FALSE(form->btnSalvar()->isEnabled());
    EXPECT_FALSE(form->Cds().isOpen());
}

TEST_F(ViewerDialog, AMalformedFileIsReportedAndLeavesTheGridClosed) {
    // A packet cut off inside METADATA, so reading it fails.
    std::ofstream(saida / "RUIM.XML") << "<?xml version=\"1.0\"?><DATAPACKET><METADATA>";
    form->ListaDiretorio();
    clickItem("RUIM.XML");
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].caption, "Erro");
    EXPECT_NE(ui.shown[0].text.find("RUIM.XML"), std::string::npos) << ui.shown[0].text;
    EXPECT_FALSE(form->Cds().isOpen());
    EXPECT_FALSE(form->btnSalvar()->isEnabled());
}

TEST_F(ViewerDialog, SaveWritesOnlyTheFileTheGridHolds) {
    // LIQUIDACAO.XML's bytes, kept to show later that saving leaves it alone.
    const std::string liquidacao = aplicmt::testing::readFile(saida / "LIQUIDACAO.XML");
    clickItem("EMPENHO.XML");
    ASSERT_EQ(form->arquivoAberto(), "EMPENHO.XML");
    // The arrow key moves to the next file and opens it, as a click does.
    form->Lista()->setFocus();
    // Key_Down changes the current item without a click; the list's currentItemChanged opens the
    // file.
    QTest::keyClick(form->Lista(), Qt::Key_Down);
    ASSERT_EQ(form->Lista()->currentItem()->text(), "LIQUIDACAO.XML");
    EXPECT_EQ(form->arquivoAberto(), "LIQUIDACAO.XML");
    EXPECT_EQ(form->panel(1), "   Foi encontrado 000001 Registro(s)");
    EXPECT_EQ(cell(0, 0), "9");
    QTest::keyClick(form->Lista(), Qt::Key_Up);
    EXPECT_EQ(form->arquivoAberto(), "EMPENHO.XML");
    EXPECT_EQ(form->panel(1), "   Foi encontrado 000003 Registro(s)");

    // An edit of EMPENHO, then another folder typed in the edit (not left yet): the save goes
    // to EMPENHO.XML of the folder it was read from, and LIQUIDACAO.XML is untouched.
    ASSERT_TRUE(form->Cds().setData(form->Cds().index(0, 1), "11.00", Qt::EditRole));
    const fs::path outra = home.dir / "outra";
    fs::create_directories(outra);
    packet::savePacket(empenhos({{"8", "8.00"}}), outra / "EMPENHO.XML");
    const std::string outraAntes = aplicmt::testing::readFile(outra / "EMPENHO.XML");
    // setText emits no editingFinished, so the folder is typed but never left and the list still
    // shows saida.
    form->edtLocal()->setText(QString::fromStdString(outra.string() + "/"));
    form->salvar();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Arquivo Salvo com Sucesso!");
    const auto back = packet::readPacket(saida / "EMPENHO.XML");
    EXPECT_EQ(back.text(back.row(0), 1), "11.00");
    EXPECT_EQ(back.rowCount(), 3u);
    EXPECT_EQ(aplicmt::testing::readFile(saida / "LIQUIDACAO.XML"), liquidacao);
    // The other folder's EMPENHO.XML, of the same name, is byte for byte as before.
    EXPECT_EQ(aplicmt::testing::readFile(outra / "EMPENHO.XML"), outraAntes);
}

TEST_F(ViewerDialog, AFileThatFailsToOpenLeavesNothingToSave) {
    std::ofstream(saida / "RUIM.XML") << "<?xml version=\"1.0\"?><DATAPACKET><METADATA>";
    const std::string empenho = aplicmt::testing::readFile(saida / "EMPENHO.XML");
    form->ListaDiretorio();
    clickItem("EMPENHO.XML");
    // Moved to the malformed file by the keyboard: its error, the grid closed, and "Salvar"
    // writes nothing over the file that was open before.
    const auto ruim = form->Lista()->findItems("RUIM.XML", Qt::MatchExactly);
    ASSERT_EQ(ruim.size(), 1);
    // setCurrentItem moves without a click, as an arrow key does, so only the open on moving runs.
    form->Lista()->setCurrentItem(ruim[0]);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].caption, "Erro");
    EXPECT_TRUE(form->arquivoAberto().empty());
    form->salvar();
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[1].text, "Arquivo ou Pasta não Encontrada ou não foi Selecionada.");
    // With no file held, salvar reports the not-found message instead of writing over EMPENHO.XML.
    EXPECT_EQ(aplicmt::testing::readFile(saida / "EMPENHO.XML"), empenho);
}

TEST_F(ViewerDialog, ComparingWithTheMonthAsSentMarksFilesAndChangedCells) {
    const fs::path antes = home.dir / "enviado", depois = home.dir / "refeito";
    // enviado holds the month as sent and refeito as made again; the dialog lists refeito and
    // compares the sent folder against it.
    aplicmt::testing::pastasComparadas(antes, depois);
    form->edtLocal()->setText(QString::fromStdString(depois.string()));
    form->ListaDiretorio();
    EXPECT_EQ(form->btnComparar()->text(), "Comparar com…");
    form->comparaCom(antes.string());

    QStringList textos;
    for (int i = 0; i < form->Lista()->count(); ++i) textos << form->Lista()->item(i)->text();
    // Every file of either folder in name order, with its state after two spaces; the unreadable
    // EMPENHO.XML and the non-APLIC LEIAME.XML are listed too.
    EXPECT_EQ(textos, (QStringList{"CONTA_BANCARIA.XML  (novo)", "EMPENHO.XML  (ilegível)",
                                   "LANCAMENTO_CONTABIL_DIARIO_TCE.XML  (alterado)",
                                   "LEIAME.XML  (fora do catálogo)",
                                   "MOVIMENTO_BANCO.XML  (removido)", "ORGAO.XML  (igual)"}));
    EXPECT_EQ(form->panel(0), "   Foi encontrado 006 Arquivo(s)");
    auto item = [&](int i) {
        QListWidget* lista = form->Lista();
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {},
                          lista->visualItemRect(lista->item(i)).center());
        return lista->item(i);
    };
    const QColor amarelo(255, 236, 150);
    EXPECT_EQ(form->Lista()->item(2)->background().color(), amarelo);
    EXPECT_EQ(form->Lista()->item(5)->background().style(), Qt::NoBrush) << "equal: unmarked";

    // The changed file: its changed record with the two changed cells marked, then the
    // added and the removed one.
    item(2);
    // The changed file opens the read-only comparison grid in place of the editable one, with save
    // off.
    QTableWidget* g = form->gridComparacao();
    ASSERT_TRUE(g->isVisible());
    EXPECT_FALSE(form->DBGrid1()->isVisible());
    EXPECT_FALSE(form->btnSalvar()->isEnabled());
    ASSERT_EQ(g->rowCount(), 3);
    // Eight columns: Situação followed by the seven fields of the lancamentos table.
    ASSERT_EQ(g->columnCount(), 8);
    EXPECT_EQ(g->horizontalHeaderItem(7)->text(), "LCDTCE_Historico");
    const QStringList situacoes{g->item(0, 0)->text(), g->item(1, 0)->text(),
                                g->item(2, 0)->text()};
    // Changed records come first, then added, then removed.
    EXPECT_EQ(situacoes, (QStringList{"alterado", "incluído", "excluído"}));
    std::vector<int> marcadas;
    for (int c = 1; c < g->columnCount(); ++c)
        if (g->item(0, c)->background().color() == amarelo) marcadas.push_back(c);
    // Columns 6 and 7 are LCDTCE_ValorCredito (150.00 to 175.00) and LCDTCE_Historico (OP 13 to OP
    // 14), the two cells that differ.
    EXPECT_EQ(marcadas, (std::vector<int>{6, 7}));
    EXPECT_EQ(g->item(0, 6)->text(), "175.00");
    EXPECT_EQ(g->item(0, 6)->toolTip(), "Antes: 150.00");
    // Column 4 of the removed row is LCDTCE_NumSequencial, read from the old file.
    EXPECT_EQ(g->item(2, 4)->text(), "104");

    // An equal file opens in the grid as always; a removed one from the other folder, unsaved.
    item(5);
    EXPECT_TRUE(form->DBGrid1()->isVisible());
    EXPECT_FALSE(g->isVisible());
    EXPECT_EQ(form->arquivoAberto(), "ORGAO.XML");
    EXPECT_TRUE(form->btnSalvar()->isEnabled());
    // MOVIMENTO_BANCO.XML exists only in enviado; its one record is read from there, with save
    // left off and no error shown.
    item(4);
    EXPECT_EQ(form->panel(1), "   Foi encontrado 000001 Registro(s)");
    EXPECT_FALSE(form->btnSalvar()->isEnabled());
    EXPECT_TRUE(ui.shown.empty());

    // Listing the folder again ends the comparison.
    form->ListaDiretorio();
    EXPECT_EQ(form->Lista()->item(0)->text(), "CONTA_BANCARIA.XML");
}
