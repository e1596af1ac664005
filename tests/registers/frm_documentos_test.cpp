// The document forms on the offscreen platform: the manual-entry list opens each of them (the
// justification editor only with an output folder), the justification editor opens on the
// run's month folder and writes what is typed, and the template settings select and store
// court codes by code.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include "data/packet/justificativa.h"
#include "data/packet/reader.h"
#include "data/packet/writer.h"
#include "registers/cadastros.h"
#include "registers/ui/frm_justifica_doc.h"
#include "registers/ui/frm_lista_manual.h"
#include "registers/ui/frm_ppa_execucao.h"
#include "registers/ui/frm_registro.h"
#include "registers/ui/frm_relacionar_baixa.h"
#include "registers/ui/frm_valida_chave_nfe.h"
#include "tests/app/qt_app.h"
#include "tests/registers/escolhas_teste.h"
#include "tests/support/test_database.h"

namespace aplicmt::registers::ui {
namespace {

namespace fs = std::filesystem;
using aplicmt::testing::onNextModal;

// Each test gets a home folder with NORVA.INI for year 2014, its ARQ2014 folder, one CADCLI row
// and the document-type packet with codes 1 and 7.
class FrmDocumentosTest : public ::testing::Test {
  protected:
    FrmDocumentosTest() {
        // The application is created only if none exists yet.
        if (!QApplication::instance()) aplicmt::testing::qtApp();
        db.insert("CADCLI", {{"EMPRESA", 1}, {"MEXER", 2014}});
        // The INI uses \r\n line ends, and its base path ends in a separator through path / "".
        home.dir.write("NORVA.INI", "[NORVA]\r\nAno=2014\r\nCaminho_Base_Dados=" +
                                        (home.dir.path() / "").string() + "\r\n");
        fs::create_directories(home.dir.path() / "ARQ2014");
        packet::Table t({packet::Field::integer("PLICTDOC_CODIGO"),
                         packet::Field::text("PLICTDOC_DESCRICAO", 100)});
        t.append({Value(1), Value("Edital")});
        t.append({Value(7), Value("Contrato")});
        packet::savePacket(t, aplic.path() / "PROC_LICIT_TIPO_DOCUMENTO.XML");
    }
    // Overwrites TCEMTPARAM.INI, so every call replaces the previous parameters completely.
    void parametros(const std::string& conteudo) {
        home.dir.write("ARQ2014/TCEMTPARAM.INI", conteudo);
    }
    // Double-clicks the list item that starts with `codigo`.
    void abreItem(FrmListaManual& lista, const char* codigo) {
        // Recursive matching also finds nested items, and the first match is taken. The ASSERT
        // only leaves this helper, not the test.
        auto achados =
            lista.arvore()->findItems(codigo, Qt::MatchStartsWith | Qt::MatchRecursive);
        ASSERT_FALSE(achados.isEmpty()) << codigo;
        lista.arvore()->setCurrentItem(achados.first());
        lista.abreItem();
    }

    aplicmt::testing::Home home;
    aplicmt::testing::TestDatabase db;
    aplicmt::testing::TempDir aplic;
    fs::path saida = home.dir.path() / "saida";
    RecordingInteraction ui{true};
};

TEST_F(FrmDocumentosTest, ListaAbreCadaFormularioDeDocumentos) {
    // The connection and the folder are passed as lambdas, so the list obtains them only when an
    // item is opened.
    FrmListaManual lista([&]() -> fb::Connection& { return db.conn(); }, ui,
                         [&] { return (aplic.path() / "").string(); });
    for (const char* codigo : {"15.01", "15.03"}) {
        std::string classe;
        // onNextModal runs the handler on the next modal of that type. Here it records the form's
        // class and closes the form, so abreItem returns.
        onNextModal<FrmRegistro>([&](FrmRegistro& f) {
            classe = f.registro().descricao().classe;
            f.btnFechar()->click();
        });
        abreItem(lista, codigo);
        EXPECT_EQ(classe, codigo == std::string("15.01") ? "TFrmParamDocumento"
                                                         : "TFrmDocumentosDiversos");
    }

    // 20.00: the disposal-type mapping (without the auxiliary table, which it says).
    bool baixa = false;
    onNextModal<TFrmRelacionarBaixa>([&](TFrmRelacionarBaixa& f) {
        baixa = true;
        f.btnVoltar()->click();
    });
    ui.shown.clear();
    // Item 20.00 still opens its form without the auxiliary XML table and reports that table with
    // one message.
    abreItem(lista, "20.00");
    EXPECT_TRUE(baixa);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_TRUE(ui.shown[0].text.starts_with("Arquivo XML não encontrado"));

    // 15.02 without an output folder: its message, and no form.
    parametros("[TCEMT]\r\nREFERENCIA=4\r\n");
    ui.shown.clear();
    abreItem(lista, "15.02");
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_TRUE(ui.shown[0].text.starts_with("Caminho de Gravação do XML não foi definido."));

    // With it: "Mensal" on the run's month (REFERENCIA 4 is May).
    parametros("[TCEMT]\r\nCAMINHO=" + (saida / "").string() + "\r\nREFERENCIA=4\r\n");
    QString tipo, mes, status;
    onNextModal<TFrmJustificaDoc>([&](TFrmJustificaDoc& f) {
        tipo = f.tipoEnvio()->currentText();
        mes = f.mesEnvio()->currentText();
        status = f.barraStatus()->text();
        f.btnFechar()->click();
    });
    abreItem(lista, "15.02");
    EXPECT_EQ(tipo, "Mensal");
    EXPECT_EQ(mes, "05 - MAIO");
    EXPECT_EQ(status.toStdString(),
              "  Caminho do XML: " + (saida / "MENSAL (05 - MAIO)" / "").string());
    EXPECT_TRUE(fs::exists(saida / "MENSAL (05 - MAIO)" / "JUSTIFICATIVA_NAO_ENVIO_DOC.XML"));
}

TEST_F(FrmDocumentosTest, EditorDeJustificativaGravaOQueSeDigita) {
    // Built directly on the output folder with Mensal and month index 4.
    TFrmJustificaDoc f(saida, TipoEnvio::Mensal, 4, ui);
    f.show();
    QApplication::processEvents();
    EXPECT_TRUE(f.mesEnvio()->isVisible());
    // Before Incluir, the fields are disabled and nothing can be confirmed.
    EXPECT_FALSE(f.nomePdf()->isEnabled());
    EXPECT_FALSE(f.btnConfirmar()->isEnabled());

    // Choosing another send type opens (and creates) that folder's file.
    f.tipoEnvio()->setCurrentIndex(static_cast<int>(TipoEnvio::Tempestivo));
    EXPECT_FALSE(f.mesEnvio()->isVisible());
    const fs::path arq = saida / "TEMPESTIVO" / "JUSTIFICATIVA_NAO_ENVIO_DOC.XML";
    ASSERT_TRUE(fs::exists(arq));

    // Incluir locks the grid and the send type and clears the justification type to -1. The close
    // button turns into Cancelar.
    f.btnIncluir()->click();
    EXPECT_TRUE(f.nomePdf()->isEnabled());
    EXPECT_FALSE(f.grade()->isEnabled());
    EXPECT_FALSE(f.tipoEnvio()->isEnabled());
    EXPECT_EQ(f.tipoJustificativa()->currentIndex(), -1);
    EXPECT_EQ(f.btnFechar()->text(), "Cancela&r");
    QTest::keyClicks(f.nomePdf(), "PROJETO.PDF");
    QTest::keyClicks(f.cpf(), "12345678909");
    QTest::keyClicks(f.descricao(), "Arquivo acima do limite");
    f.tipoJustificativa()->setCurrentIndex(0);
    QTest::keyClicks(f.pagina(), "https://transparencia.exemplo/projeto");
    f.btnConfirmar()->click();
    EXPECT_EQ(ui.shown.back().text, "Registro Gravado com Sucesso!!!");
    EXPECT_FALSE(f.nomePdf()->isEnabled());
    EXPECT_EQ(f.grade()->model()->rowCount(), 1);

    const packet::Table t = packet::readPacket(arq);
    ASSERT_EQ(t.rowCount(), 1u);
    const packet::RowId id = t.row(0);
    EXPECT_EQ(t.text(id, t.field(packet::kJustNomeArqPdf)), "PROJETO.PDF");
    EXPECT_EQ(t.text(id, t.field(packet::kJustCodigo)), "1");
    EXPECT_EQ(t.text(id, t.field(packet::kJustCpf)), "12345678909");
    EXPECT_EQ(t.text(id, t.field(packet::kJustPagina)), "https://transparencia.exemplo/projeto");

    // Alterar shows the stored type; "Cancelar" keeps the file as it was.
    f.btnAlterar()->click();
    EXPECT_EQ(f.tipoJustificativa()->currentIndex(), 0);
    f.tipoJustificativa()->setCurrentIndex(1);
    f.btnFechar()->click();
    EXPECT_EQ(packet::readPacket(arq).text(0, t.field(packet::kJustCodigo)), "1");
    EXPECT_EQ(f.tipoJustificativa()->currentIndex(), 0);
}

TEST_F(FrmDocumentosTest, ParametrizacaoMostraEGuardaOCodigoDoItem) {
    db.insert("MODELO_RTF", {{"CODIGO", 1}, {"TITULO", "Edital"}, {"CODIGO_TCE", 7}});
    testing::EscolhasRoteiro escolhas;
    // The registration window for item 15.01 edits the MODELO_RTF rows.
    FrmRegistro f(*cadastroDoItem("15.01"), db.conn(), ui, escolhas,
                  (aplic.path() / "").string());
    f.registro().setLockReader([] { return std::nullopt; });
    f.show();
    QApplication::processEvents();
    // Only rows that already exist can be altered here; Incluir and Excluir are hidden.
    EXPECT_FALSE(f.btnIncluir()->isVisible());
    EXPECT_FALSE(f.btnExcluir()->isVisible());
    auto* lista = qobject_cast<QComboBox*>(f.editor("CODIGO_TCE"));
    ASSERT_NE(lista, nullptr);
    // The combo holds "00 - Nenhum" followed by the packet's two types. Template code 7 selects
    // "07 - Contrato", so the choice goes by code and not by position.
    ASSERT_EQ(lista->count(), 3);
    EXPECT_EQ(lista->itemText(0), "00 - Nenhum (Deixar vazio)");
    EXPECT_EQ(lista->currentText(), "07 - Contrato");  // code 7, though at position 2

    // Index 0 stores NULL, and index 1 stores code 1, the first packet type.
    f.btnAlterar()->click();
    lista->setCurrentIndex(0);
    f.btnConfirmar()->click();
    EXPECT_TRUE(db.conn().query("SELECT CODIGO_TCE FROM MODELO_RTF")[0][0].isNull());
    EXPECT_EQ(lista->currentIndex(), 0);
    f.btnAlterar()->click();
    lista->setCurrentIndex(1);
    f.btnConfirmar()->click();
    EXPECT_EQ(db.conn().query("SELECT CODIGO_TCE FROM MODELO_RTF")[0][0], Value(1));
}

TEST_F(FrmDocumentosTest, ChaveNFeValidadaOuRecusadaComOMotivo) {
    FrmListaManual lista([&]() -> fb::Connection& { return db.conn(); }, ui,
                         [&] { return (aplic.path() / "").string(); });
    struct Visto {
        QString texto, estilo;
    };
    std::vector<Visto> vistos;
    onNextModal<TFrmValidaChaveNFe>([&](TFrmValidaChaveNFe& f) {
        EXPECT_EQ(f.windowTitle(), "Validar Chave da NF-e");
        EXPECT_EQ(f.chave()->maxLength(), 44);
        // The two 44-digit keys differ only in their last digit. The first is accepted in blue and
        // the second refused in red.
        for (const char* chave : {"51230111222333000181550010000001231123456782",
                                  "51230111222333000181550010000001231123456783"}) {
            f.chave()->setText(QString::fromLatin1(chave));
            f.btnValidar()->click();
            vistos.push_back({f.resultado()->text(), f.resultado()->styleSheet()});
        }
        QTest::keyClick(f.chave(), Qt::Key_Backspace);  // typing clears the answer
        vistos.push_back({f.resultado()->text(), {}});
        f.btnFechar()->click();
    });
    abreItem(lista, "21.00");
    ASSERT_EQ(vistos.size(), 3u);
    EXPECT_EQ(vistos[0].texto, "Chave Validada com Sucesso!");
    EXPECT_TRUE(vistos[0].estilo.contains("blue"));
    EXPECT_EQ(vistos[1].texto, QString::fromUtf8("Chave Inválida!"));
    EXPECT_TRUE(vistos[1].estilo.contains("red"));
    EXPECT_TRUE(vistos[2].texto.isEmpty());
    // Only the refused key raises a message box; the accepted one shows only the label.
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0], (MessageBox{"Erro", BoxIcon::Error,
                                       "O Digito Verificador da Chave NF-e é inválido."}));
}

TEST_F(FrmDocumentosTest, ExecucaoDoPpaPelaListaComPercentuaisGravados) {
    db.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "PREFEITURA"}});
    db.insert("PPA_CADASTRO", {{"CODLEI", 1}, {"DTLEI", Value(Date{2013, 12, 1})},
                               {"ANOINI", 2014}});
    db.insert("PPA_PROGRAMA", {{"CODPROG", "P1"}, {"CODLEI", 1}, {"PROGRAMA", "0010"},
                               {"PPA", "S"}});
    db.insert("PPA_ACOES", {{"EMPRESA", 1}, {"CODPROG", "P1"}, {"CODLEI", 1},
                            {"PROJATIV", "2001"}, {"FUNCAO", "04"}, {"SUBFUNCAO", "122"},
                            {"TIPO_LANC", "NV"}, {"ANO1", Value(Decimal{150000, 2})}});
    FrmListaManual lista([&]() -> fb::Connection& { return db.conn(); }, ui,
                         [&] { return (aplic.path() / "").string(); });
    int linhas = -1;
    onNextModal<TFrmPPAExecucao>([&](TFrmPPAExecucao& f) {
        f.periodo()->setCurrentIndex(0);
        // With no entity typed, activating the period shows "Escolha a Entidade!" as the first
        // message. With entity 1 the grid holds the single action.
        f.periodo()->activated(0);  // no entity yet
        f.entidade()->setText("1");
        f.periodo()->activated(0);
        linhas = f.grade()->model()->rowCount();
        // During Alterar the period is locked. "37,5", typed with a decimal comma, is saved as
        // 37.5.
        f.btnAlterar()->click();
        EXPECT_FALSE(f.periodo()->isEnabled());
        QTest::keyClicks(f.percFinanceira(), "37,5");
        f.btnConfirmar()->click();
        f.btnFechar()->click();
    });
    abreItem(lista, "17.01");
    EXPECT_EQ(linhas, 1);
    ASSERT_GE(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].text, "Escolha a Entidade!");
    EXPECT_EQ(ui.shown.back().text, "Gravação efetuada com Sucesso!");
    // The save lands in the year folder ARQ2014, with competência "04".
    const packet::Table t = packet::readPacket(home.dir.path() / "ARQ2014" / "PPAExecucao.XML");
    ASSERT_EQ(t.rowCount(), 1u);
    EXPECT_EQ(t.value(t.row(0), t.field("PPAEX_PercMetaFinanceira")).asDouble(), 37.5);
    EXPECT_EQ(t.value(t.row(0), t.field("PPA_VALOR")).asDouble(), 1500.0);
    EXPECT_EQ(t.text(t.row(0), t.field("PPA_Competencia")), "04");
}

}  // namespace
}  // namespace aplicmt::registers::ui
