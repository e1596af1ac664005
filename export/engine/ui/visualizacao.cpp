/*
 * Builds and shows the print preview for the program's paged reports. montaVisualizacao moves the
 * report description into a shared const copy held by the dialog's slots, then creates an A4
 * high-resolution printer on which the preview paints through the report's pinta callback. It
 * applies the requested zoom, and it either adds a "Salvar PDF" action or, when the report has no
 * PDF writer, replaces the print button's handler with a printer-only dialog. JanelaVisualizacao
 * owns the printer and the dialog; its members are destroyed in reverse order, so the dialog goes
 * before the printer it points to. visualiza builds one and runs it modally.
 */
#include "export/engine/ui/visualizacao.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>

#include "data/ui/dialogos_arquivo.h"
#include "data/ui/qt_interaction.h"

namespace aplicmt::engine::ui {

namespace {

// A report without file output prints to printers only: the print button asks through a print
// dialog that offers no file.
void semArquivo(QPrintPreviewDialog& preview, QPrinter& impressora) {
    // Matches the action by its translated text, so the lookup still works under whatever
    // translation is loaded for the preview dialog.
    const QString imprimir = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction* a : preview.findChildren<QAction*>()) {
        if (a->text() != imprimir) continue;
        // Dropping every connection of triggered removes the preview's own print handler before
        // the replacement is attached.
        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        // Capturing by reference holds because the action is a child of the preview, and the
        // printer is owned beside the dialog for as long as the dialog lives.
        QObject::connect(a, &QAction::triggered, &preview, [&preview, &impressora] {
            QPrintDialog dialogo(&impressora, &preview);
            // Turning off PrintToFile removes file output from the printer dialog.
            dialogo.setOption(QAbstractPrintDialog::PrintToFile, false);
            if (dialogo.exec() != QDialog::Accepted) return;
            // Printing through the preview widget renders the pages again with the same pinta
            // callback on the chosen printer, and the preview then closes as accepted.
            if (auto* pagina = preview.findChild<QPrintPreviewWidget*>()) pagina->print();
            preview.accept();
        });
    }
}

}  // namespace

JanelaVisualizacao::JanelaVisualizacao() = default;
JanelaVisualizacao::~JanelaVisualizacao() = default;
JanelaVisualizacao::JanelaVisualizacao(JanelaVisualizacao&&) noexcept = default;

JanelaVisualizacao montaVisualizacao(Visualizacao entrada, QWidget* parent) {
    JanelaVisualizacao j;
    // The slots below copy this pointer, so the callbacks stay alive as long as the dialog's
    // connections, whatever happens to j.dados.
    auto v = std::make_shared<const Visualizacao>(std::move(entrada));
    j.dados = v;
    j.impressora = std::make_unique<QPrinter>(QPrinter::HighResolution);
    j.impressora->setPageSize(QPageSize(QPageSize::A4));
    j.impressora->setPageOrientation(v->orientacao);
    j.dialogo = std::make_unique<QPrintPreviewDialog>(j.impressora.get(), parent);
    QPrintPreviewDialog* preview = j.dialogo.get();
    preview->setWindowTitle(v->titulo);
    QObject::connect(preview, &QPrintPreviewDialog::paintRequested, preview,
                     [v](QPrinter* p) { v->pinta(*p); });
    // Example: zoom 120 sets the factor to 1.2 and types "120%" into the toolbar's box.
    if (v->zoom > 0) {
        if (auto* pagina = preview->findChild<QPrintPreviewWidget*>()) {
            pagina->setZoomMode(QPrintPreviewWidget::CustomZoom);
            pagina->setZoomFactor(v->zoom / 100.0);
        }
        // The zoom typed into the toolbar's box, as the user would: the fit buttons let go too.
        if (auto* caixa = preview->findChild<QComboBox*>(); caixa && caixa->lineEdit()) {
            caixa->setEditText(QString::number(v->zoom) + "%");
            emit caixa->lineEdit()->editingFinished();
        }
    }
    if (v->salvaPdf)
        if (auto* barra = preview->findChild<QToolBar*>()) {
            barra->addSeparator();
            QAction* pdf = barra->addAction(QStringLiteral("Salvar PDF"));
            QObject::connect(pdf, &QAction::triggered, preview, [v, preview] {
                const QString nome = aplicmt::ui::escolheArquivoParaSalvar(
                    preview, QStringLiteral("Salvar PDF"),
                    QString::fromStdString(v->pdfSugerido.string()), QStringLiteral("PDF (*.pdf)"));
                // Cancelling the file dialog returns an empty name, and nothing is saved.
                if (nome.isEmpty()) return;
                try {
                    // Success shows a confirmation, and any std::exception from the writer is
                    // shown as an error message inside the preview instead of leaving the dialog.
                    v->salvaPdf(nome.toStdString());
                    aplicmt::ui::ShowMessageEspecial(
                        "Arquivo Salvo com Sucesso!", aplicmt::ui::TipoMensagem::Informacao,
                        QMessageBox::Ok, {}, QMessageBox::NoButton, {}, preview);
                } catch (const std::exception& e) {
                    aplicmt::ui::ShowMessageEspecial(e.what(), aplicmt::ui::TipoMensagem::Erro,
                                                     QMessageBox::Ok, {}, QMessageBox::NoButton, {},
                                                     preview);
                }
            });
        }
    if (!v->salvaPdf) semArquivo(*preview, *j.impressora);
    // The whole work area, also where no window manager can maximise.
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        preview->setGeometry(tela->availableGeometry());
    preview->setWindowState(Qt::WindowMaximized);
    return j;
}

// The JanelaVisualizacao is local, so the dialog and the printer are destroyed as soon as exec
// returns.
void visualiza(Visualizacao v, QWidget* parent) {
    JanelaVisualizacao j = montaVisualizacao(std::move(v), parent);
    j.dialogo->exec();
}

}  // namespace aplicmt::engine::ui
