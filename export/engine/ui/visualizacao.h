// The print preview of the program's paged reports (the printed log, the annexes): maximised,
// at the report's zoom, with printing and, where the report allows a file, "Salvar PDF".
#pragma once

#include <QPageLayout>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

namespace aplicmt::engine::ui {

struct Visualizacao {
    QString titulo;
    QPageLayout::Orientation orientacao = QPageLayout::Portrait;
    int zoom = 0;  // per cent; 0 leaves the preview's own fit
    // Paints every page on the printer (the screen's or the real one).
    std::function<void(QPrinter&)> pinta;
    // "Salvar PDF": the file offered and the writer; without a writer no file output is offered.
    std::filesystem::path pdfSugerido;
    std::function<void(const std::filesystem::path&)> salvaPdf;
};

// The preview, built and ready to show; the printer lives as long as the dialog.
struct JanelaVisualizacao {
    std::shared_ptr<const Visualizacao> dados;
    std::unique_ptr<QPrinter> impressora;
    std::unique_ptr<QPrintPreviewDialog> dialogo;
    JanelaVisualizacao();
    ~JanelaVisualizacao();
    JanelaVisualizacao(JanelaVisualizacao&&) noexcept;
};
JanelaVisualizacao montaVisualizacao(Visualizacao v, QWidget* parent = nullptr);

// Shows the preview modally until the user closes it.
void visualiza(Visualizacao v, QWidget* parent = nullptr);

}  // namespace aplicmt::engine::ui
