/*
 * Paints the pages into an in-memory buffer through a 300 dpi QPdfWriter and hands the finished
 * bytes to writeFileAtomically. It returns the page count reported by the painting callback.
 */
#include "data/ui/arquivo_pdf.h"

#include <QBuffer>
#include <QPdfWriter>
#include <string_view>

#include "data/atomic_file.h"

namespace aplicmt::ui {

int salvaPdf(const std::filesystem::path& file, const QString& titulo,
             const std::function<int(QPagedPaintDevice&)>& pinta, const QString& criador) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    int paginas = 0;
    {
        // The writer finishes the document when it goes out of scope.
        QPdfWriter pdf(&buffer);
        pdf.setResolution(300);
        pdf.setTitle(titulo);
        // An empty creator leaves the writer's default in place.
        if (!criador.isEmpty()) pdf.setCreator(criador);
        paginas = pinta(pdf);
    }
    // The buffer is read only after the writer's scope has closed, so it holds the complete
    // document.
    const QByteArray& bytes = buffer.data();
    writeFileAtomically(file,
                        std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    return paginas;
}

}  // namespace aplicmt::ui
