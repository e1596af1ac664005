#include "app/desktop/interacao_desktop.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "data/packet/justificativa.h"
#include "export/engine/ui/interacao_tela.h"
#include "registers/ui/frm_justifica_doc.h"
#include "tests/app/qt_app.h"

using namespace aplicmt;
using aplicmt::registers::ui::TFrmJustificaDoc;
namespace fs = std::filesystem;

namespace {

// A run on a worker thread asks for the justification editor: the window's thread shows it
// modally, on the run's send type, month and folder, while the run waits for it to close.
TEST(InteracaoDesktop, TheRunsRequestOpensTheEditorOnItsFolderWhileTheRunWaits) {
    aplicmt::testing::qtApp();
    aplicmt::testing::TempDir dir;
    const fs::path raiz = dir.path() / "XML";
    desktop::InteracaoDesktop desktop;
    QWidget janela;
    janela.show();
    engine::ui::InteracaoTela tela(desktop, &janela);
    const struct {
        PedidoJustificativa pedido;
        const char* tipo;
        const char* mes;  // shown only for a monthly send
        const char* pasta;
    } casos[] = {
        {{raiz.string(), TipoEnvio::Mensal, 4}, "Mensal", "05 - MAIO", "MENSAL (05 - MAIO)"},
        {{raiz.string(), TipoEnvio::CargaInicial, -1}, "Carga Inicial", "", "CARGA_INICIAL"},
        {{raiz.string(), TipoEnvio::Tempestivo, -1}, "Tempestivos", "", "TEMPESTIVO"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pasta);
        std::atomic<bool> voltou{false};
        bool naJanela = false, esperava = false;
        QString tipo, mes;
        fs::path pasta;
        aplicmt::testing::onNextModal<TFrmJustificaDoc>([&](TFrmJustificaDoc& f) {
            naJanela = QThread::currentThread() == janela.thread();
            esperava = !voltou;
            tipo = f.tipoEnvio()->currentText();
            if (f.mesEnvio()->isVisible()) mes = f.mesEnvio()->currentText();
            pasta = f.editor().pasta();
            f.btnFechar()->click();
        });
        QEventLoop espera;
        bool aberto = false;
        std::thread run([&] {
            aberto = tela.editaJustificativa(c.pedido);
            voltou = true;
            QMetaObject::invokeMethod(&espera, &QEventLoop::quit, Qt::QueuedConnection);
        });
        espera.exec();
        run.join();
        EXPECT_TRUE(aberto);
        EXPECT_TRUE(naJanela);
        EXPECT_TRUE(esperava);
        EXPECT_EQ(tipo.toStdString(), c.tipo);
        EXPECT_EQ(mes.toStdString(), c.mes);
        EXPECT_EQ(pasta, raiz / c.pasta);
        // The editor keeps its file where the run reads it.
        EXPECT_TRUE(fs::exists(raiz / c.pasta / std::string(packet::kArquivoJustificativa)));
    }
}

}  // namespace
