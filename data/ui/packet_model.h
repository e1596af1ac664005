// A data packet's table shown in a grid: one column per field, rows in the order of the
// current index, cells edited in place through the table (its change log keeps the edits).
#pragma once

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <functional>
#include <memory>
#include <string>

#include "data/packet/table.h"

namespace aplicmt::ui {

class PacketTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit PacketTableModel(QObject* parent = nullptr);

    // Takes the table; any index is dropped.
    void setTable(packet::Table table);
    // Closes the dataset: no fields, no rows.
    void clear();
    bool isOpen() const { return open_; }
    const packet::Table& table() const { return table_; }
    // The table row shown at a grid row.
    packet::RowId rowId(int row) const;

    // The current index ("idx" + field + "Asc" / "Dec"), empty when the rows are in file order.
    const std::string& indexName() const { return indexName_; }
    void setIndex(int column, bool descending);
    void clearIndex();

    // Whether a column can be ordered by its title (binary and memo columns cannot).
    bool sortable(int column) const;

    // The column titles: by default the field names, as a data packet names them.
    void setTitulos(std::function<std::string(const std::string& campo)> titulo);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  signals:
    // A value typed into a cell that does not suit its field; the cell keeps its value.
    void valorInvalido(const QString& message);

  private:
    packet::Table table_;
    std::unique_ptr<packet::Cursor> cursor_;
    std::string indexName_;
    bool open_ = false;
    std::function<std::string(const std::string&)> titulo_;
};

// The column-title click of the grids: the first click on a title orders by that column
// ascending, the next ones alternate descending / ascending; the grid goes to the first row.
void ORDENA_GRID(PacketTableModel& cds, QAbstractItemView* grid, int column);

}  // namespace aplicmt::ui
