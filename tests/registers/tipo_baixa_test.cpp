// The disposal-type mapping on a real embedded database and on the offscreen platform: only
// the types the asset movements use, the court modality chosen with F2 from either list, the
// description of the accounting system's table beside "TCE-MT: ", all changes saved in one
// transaction (one refused update saves none), "&Voltar" dropping what was not saved, and the
// missing auxiliary table's message.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "data/packet/writer.h"
#include "registers/tipo_baixa.h"
#include "registers/ui/frm_relacionar_baixa.h"
#include "tests/app/qt_app.h"
#include "tests/support/test_database.h"

namespace aplicmt::registers::ui {
namespace {

namespace fs = std::filesystem;
using aplicmt::testing::onNextModal;

void tabela(const fs::path& arquivo, const char* cod, const char* desc,
            std::initializer_list<std::pair<int, const char*>> linhas) {
    packet::Table t({packet::Field::integer(cod), packet::Field::text(desc, 100)});
    for (const auto& [c, d] : linhas) t.append({Value(c), Value(d)});
    fs::create_directories(arquivo.parent_path());
    packet::savePacket(t, arquivo);
}

class TipoBaixaTest : public ::testing::Test {
  protected:
    TipoBaixaTest() {
        if (!QApplication::instance()) aplicmt::testing::qtApp();
        db.insert("PT_CADBAI", {{"CODIGO_BAI", 4}, {"DESCRICAO_BAI", "Leilão"},
                                {"CODIGO_TCE_BAI", 1}});
        db.insert("PT_CADBAI", {{"CODIGO_BAI", 2}, {"DESCRICAO_BAI", "Sinistro"}});
        db.insert("PT_CADBAI", {{"CODIGO_BAI", 3}, {"DESCRICAO_BAI", "Sem movimento"}});
        for (int bai : {4, 2, 2}) db.insert("PT_MOVBEM", {{"CODIGO_BAI_MOV", bai}});
        // Listed out of order: the lists sort them by code.
        tabela(aplic.path() / "MODALIDADE_BAIXA_BENS_MOVEIS.xml", "MBXMOV_CODIGO",
               "MBXMOV_DESCRICAO", {{3, "Inservível"}, {1, "Alienação"}, {99, "Fora da regra"}});
        tabela(aplic.path() / "MODALIDADE_BAIXA_BENS_IMOVEIS.xml", "MBXIMOV_CODIGO",
               "MBXIMOV_DESCRICAO", {{7, "Demolição"}, {5, "Permuta"}});
        packet::Table aux({packet::Field::text("CODIGO", 3), packet::Field::text("DESCRICAO", 60)});
        for (auto [c, d] : {std::pair{"07", "DEMOLICAO"}, {"1", "LEILAO"}, {"3", "INSERVIVEL"}})
            aux.append({Value(c), Value(d)});
        fs::create_directories(tabdef.path());
        packet::savePacket(aux, tabdef.path() / "TCEPR_TIPO_BAIXA_BENS.XML");
    }
    std::vector<std::pair<Value, Value>> gravados() {
        std::vector<std::pair<Value, Value>> r;
        for (const auto& row : db.conn().query(
                 "SELECT CODIGO_BAI, CODIGO_TCE_BAI FROM PT_CADBAI ORDER BY CODIGO_BAI"))
            r.emplace_back(row[0], row[1]);
        return r;
    }
    std::unique_ptr<TFrmRelacionarBaixa> abre() {
        auto f = std::make_unique<TFrmRelacionarBaixa>(db.conn(), ui, (aplic.path() / "").string(),
                                                       tabdef.path());
        f->edicao().setLockReader([] { return std::nullopt; });
        f->show();
        QApplication::processEvents();
        return f;
    }
    // F2 on grid row `linha`, answered in the modality list (Imóveis when asked).
    void escolhe(TFrmRelacionarBaixa& f, int linha, bool imoveis, int item,
                 QString* status = nullptr) {
        f.grade()->setCurrentIndex(f.grade()->model()->index(linha, 0));
        onNextModal<TFrmListaContas>([=](TFrmListaContas& l) {
            if (status) *status = l.barraStatus()->text();
            if (imoveis) l.imoveis()->setChecked(true);
            l.grade()->setCurrentIndex(l.grade()->model()->index(item, 0));
            QTest::keyClick(l.grade(), Qt::Key_Return);
        });
        QTest::keyClick(f.grade(), Qt::Key_F2);
    }

    aplicmt::testing::TestDatabase db;
    aplicmt::testing::TempDir aplic, tabdef;
    RecordingInteraction ui{true};
};

using Gravados = std::vector<std::pair<Value, Value>>;

TEST_F(TipoBaixaTest, EscolhaPorF2SalvaTudoDeUmaVez) {
    auto f = abre();
    QAbstractItemModel* m = f->grade()->model();
    ASSERT_EQ(m->rowCount(), 2);  // type 3 moves nothing
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("Código TCE"));
    EXPECT_EQ(m->index(0, 1).data().toString(), "2");
    EXPECT_EQ(m->index(1, 1).data().toString(), "4");
    // The empty court code is painted red, a filled one is not.
    const QImage img = f->grade()->viewport()->grab().toImage();
    auto cor = [&](int linha) {
        return img.pixelColor(f->grade()->visualRect(m->index(linha, 0)).center());
    };
    EXPECT_EQ(cor(0), QColor(Qt::red));
    EXPECT_NE(cor(1), QColor(Qt::red));

    QString status;
    escolhe(*f, 0, true, 1, &status);  // Imóveis by code: 5, 7 -> 7
    EXPECT_EQ(status, "2 - Sinistro");
    EXPECT_EQ(m->index(0, 0).data().toString(), "7");
    EXPECT_EQ(f->descricaoTCE()->text(), "DEMOLICAO");  // "07" in the auxiliary table
    escolhe(*f, 1, false, 1);  // Móveis by code: 1, 3, 99 -> 3
    EXPECT_EQ(f->descricaoTCE()->text(), "INSERVIVEL");
    // Nothing reaches the database before "&Salvar".
    EXPECT_EQ(gravados(), (Gravados{{Value(2), Value()}, {Value(3), Value()}, {Value(4), Value(1)}}));
    f->btnSalvar()->click();
    EXPECT_EQ(ui.shown.back().text, "Alteração Salva Com Sucesso!");
    EXPECT_EQ(gravados(),
              (Gravados{{Value(2), Value(7)}, {Value(3), Value()}, {Value(4), Value(3)}}));
    EXPECT_EQ(f->descricaoTCE()->text(), "INSERVIVEL");
}

TEST_F(TipoBaixaTest, UmaAlteracaoRecusadaDesfazTodasEVoltarDescarta) {
    db.script("ALTER TABLE PT_CADBAI ADD CONSTRAINT CK_BAI_TCE CHECK (CODIGO_TCE_BAI < 50);");
    auto f = abre();
    escolhe(*f, 0, false, 0);  // 1: accepted
    escolhe(*f, 1, false, 2);  // 99: refused by the database
    f->btnSalvar()->click();
    EXPECT_EQ(gravados(), (Gravados{{Value(2), Value()}, {Value(3), Value()}, {Value(4), Value(1)}}));
    EXPECT_NE(ui.shown.back().text, "Alteração Salva Com Sucesso!");

    // "&Voltar" drops both.
    f->btnVoltar()->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->edicao().modo(), Modo::Navegacao);
    EXPECT_FALSE(f->edicao().pendente());
    EXPECT_EQ(gravados(), (Gravados{{Value(2), Value()}, {Value(3), Value()}, {Value(4), Value(1)}}));
}

TEST_F(TipoBaixaTest, SemTabelaAuxiliarAvisaEDeixaADescricaoVazia) {
    fs::remove(tabdef.path() / "TCEPR_TIPO_BAIXA_BENS.XML");
    auto f = abre();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0],
              (MessageBox{"ATENÇÃO", BoxIcon::Information,
                          "Arquivo XML não encontrado, faça o Download do Módulo:\r\rArquivos "
                          "Auxiliares (Tabdef)\r\rInstale a Atualização "}));
    f->grade()->setCurrentIndex(f->grade()->model()->index(1, 0));
    QTest::keyClick(f->grade(), Qt::Key_Down);
    EXPECT_TRUE(f->descricaoTCE()->text().isEmpty());

    // The description by the digits of the code, compared as numbers.
    packet::Table aux({packet::Field::text("CODIGO", 3), packet::Field::text("DESCRICAO", 60)});
    aux.append({Value("07"), Value("DEMOLICAO")});
    EXPECT_EQ(descricaoTipoBaixa(&aux, Value(7)), "DEMOLICAO");
    EXPECT_EQ(descricaoTipoBaixa(&aux, Value("7")), "DEMOLICAO");
    EXPECT_EQ(descricaoTipoBaixa(&aux, Value(70)), "");
    EXPECT_EQ(descricaoTipoBaixa(&aux, Value()), "");
    EXPECT_EQ(descricaoTipoBaixa(nullptr, Value(7)), "");
}

}  // namespace
}  // namespace aplicmt::registers::ui
