// The grids of the registers: odd rows RGB 239,239,230, even rows 247,247,239, the current
// cell 247,222,156, black text.
#pragma once
#include <QStyledItemDelegate>
#include <set>

namespace aplicmt::registers::ui {

class PinturaGrade : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Columns of amounts, shown "#,0.00;-#,0.00" and to the right.
    void setColunasValor(std::set<int> colunas) { valores_ = std::move(colunas); }
    // Without alternation the rows keep the grid's own background (the sections of the
    // active-debt windows).
    void setAlterna(bool alterna) { alterna_ = alterna; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  private:
    std::set<int> valores_;
    bool alterna_ = true;
};

}  // namespace aplicmt::registers::ui
