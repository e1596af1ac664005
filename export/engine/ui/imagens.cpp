/*
 * Draws and names the five states of the file list. imagemEstado paints each state's 16 by 16 icon
 * the first time any icon is asked for, keeps all five, and returns a reference to the stored one.
 * legendaEstado gives the matching caption for the legend.
 */
#include "export/engine/ui/imagens.h"

#include <QPainter>
#include <QPixmap>
#include <array>

namespace aplicmt::engine::ui {

namespace {

// A round badge with a mark, so the states read apart in colour and in shape.
QIcon desenha(FileImage image) {
    QPixmap pix(16, 16);
    // The pixmap starts transparent, so only the badge shows against the list's background.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fundo;
    switch (image) {
        case FileImage::CriadoComErros:
            fundo = QColor(204, 32, 32);
            break;
        case FileImage::GeradoComSucesso:
            fundo = QColor(36, 150, 60);
            break;
        case FileImage::SemRegistros:
            fundo = QColor(140, 140, 140);
            break;
        case FileImage::SendoPreenchido:
            fundo = QColor(40, 100, 200);
            break;
        case FileImage::ComAdvertencias:
            fundo = QColor(236, 160, 0);
            break;
    }
    // The outline is the fill made darker (QColor::darker with factor 130), giving the circle a
    // visible edge against a light background.
    p.setPen(QPen(fundo.darker(130), 1));
    p.setBrush(fundo);
    // The circle is inset one pixel from each side of the 16 by 16 pixmap so the 1-pixel pen is
    // not clipped.
    p.drawEllipse(QRectF(1, 1, 14, 14));
    // The mark is white and 2 pixels wide with round caps so it stays readable on every fill
    // colour.
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (image) {
        case FileImage::CriadoComErros:
            p.drawLine(QPointF(5, 5), QPointF(11, 11));
            p.drawLine(QPointF(11, 5), QPointF(5, 11));
            break;
        case FileImage::GeradoComSucesso:
            p.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5)}));
            break;
        case FileImage::SemRegistros:
            p.drawEllipse(QRectF(5.5, 4.5, 5, 7));
            break;
        case FileImage::SendoPreenchido:
            p.drawLine(QPointF(8, 4), QPointF(8, 8));
            p.drawLine(QPointF(8, 8), QPointF(11, 10));
            break;
        case FileImage::ComAdvertencias:
            p.drawLine(QPointF(8, 4), QPointF(8, 9));
            p.drawPoint(QPointF(8, 12));
            break;
    }
    // The painter still has the pixmap open here; QPainter only releases it in its destructor,
    // after this copy into the icon.
    return QIcon(pix);
}

}  // namespace

const QIcon& imagemEstado(FileImage image) {
    // C++ makes this static's first initialisation thread-safe, so all five icons are drawn once
    // even if several threads ask at the same time.
    static const std::array<QIcon, 5> icones = [] {
        std::array<QIcon, 5> a;
        // Each state is stored at the slot given by its enum value, so the table depends on the
        // enum values being 0 to 4.
        for (FileImage i : kImagens) a[static_cast<size_t>(i)] = desenha(i);
        return a;
    }();
    // at() throws std::out_of_range for a value whose number falls outside the five slots.
    return icones.at(static_cast<size_t>(image));
}

QString legendaEstado(FileImage image) {
    switch (image) {
        case FileImage::CriadoComErros:
            return QStringLiteral("Criado com Erros");
        case FileImage::GeradoComSucesso:
            return QStringLiteral("Gerado com Sucesso");
        case FileImage::SemRegistros:
            return QStringLiteral("Sem Registros");
        case FileImage::SendoPreenchido:
            return QStringLiteral("Sendo Preenchido");
        case FileImage::ComAdvertencias:
            return QStringLiteral("Com Advertências");
    }
    // A value outside the enumerators gets an empty caption.
    return {};
}

}  // namespace aplicmt::engine::ui
