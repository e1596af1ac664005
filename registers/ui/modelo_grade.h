// The grids of the settings windows: chosen columns of a query's table under their titles,
// amounts shown with thousands separated, cells edited in place where the window allows it.
#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/packet/table.h"

namespace aplicmt::registers::ui {

class ModeloGrade : public QAbstractTableModel {
    Q_OBJECT
  public:
    struct Coluna {
        std::string nome, titulo;
        bool valor = false;             // an amount: "#,0.00;-#,0.00"
        std::optional<QColor> fundo{};  // the editable column's colour
    };
    explicit ModeloGrade(std::vector<Coluna> colunas, QObject* parent = nullptr);

    // The table shown (owned by the window's model); the grid is rebuilt.
    void setTabela(const packet::Table* tabela);
    const packet::Table* tabela() const { return tabela_; }
    const Coluna& coluna(int i) const { return colunas_.at(i); }
    // The table's field of a grid column; -1 when the table has none.
    int campo(int coluna) const;

    // Where cells may be typed, and what a typed cell does.
    std::function<bool(const std::string& coluna)> editavel;
    std::function<bool(int linha, const std::string& coluna, const Value& valor)> define;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  private:
    std::vector<Coluna> colunas_;
    const packet::Table* tabela_ = nullptr;
};

// Dates typed through the mask "99/99/9999", whole numbers through a validator.
class EditorGrade : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};

}  // namespace aplicmt::registers::ui
