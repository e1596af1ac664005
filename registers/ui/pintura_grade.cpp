/*
 * Paints each grid cell by hand. The selected or focused cell gets a highlight; other cells get
 * alternating row shades, or the palette's base colour when alternation is off. The text is then
 * drawn in black with 3 pixels of padding on each side. Columns registered as amounts are
 * reformatted through formataValor and right-aligned at paint time, not in the model.
 */
#include "registers/ui/pintura_grade.h"

#include <QPainter>

#include "registers/configuracoes.h"

namespace aplicmt::registers::ui {

void PinturaGrade::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    QStyleOptionViewItem o(option);
    initStyleOption(&o, index);
    // Focus alone is enough to count as current, so a focused but unselected cell is highlighted
    // too.
    const bool atual = (o.state & QStyle::State_Selected) || (o.state & QStyle::State_HasFocus);
    // Row numbers count from 1: the first row is odd.
    const QColor fundo =
        atual      ? QColor(247, 222, 156)
        : !alterna_ ? o.palette.color(QPalette::Base)
                    : (index.row() % 2 == 0 ? QColor(239, 239, 230) : QColor(247, 247, 239));
    painter->fillRect(o.rect, fundo);
    // Empty text is left as it is and is not passed to formataValor.
    if (valores_.count(index.column()) && !o.text.isEmpty()) {
        o.text = QString::fromStdString(formataValor(Value(o.text.toStdString())));
        o.displayAlignment = Qt::AlignRight;
    }
    painter->setPen(Qt::black);
    painter->drawText(o.rect.adjusted(3, 0, -3, 0), int(o.displayAlignment) | Qt::AlignVCenter,
                      o.text);
}

}  // namespace aplicmt::registers::ui
