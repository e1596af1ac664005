// The grids of the registers: odd rows RGB 239,239,230, even rows 247,247,239, the current
// cell 247,222,156, black text.
#pragma once
#include <QStyledItemDelegate>

namespace aplicmt::registers::ui {

class PinturaGrade : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace aplicmt::registers::ui
