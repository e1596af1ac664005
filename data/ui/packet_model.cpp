/*
 * Shows a packet::Table in Qt views through a packet::Cursor, which holds the order of the rows
 * shown; every grid row is turned into a table row id through rowId. setTable and clear replace
 * table and cursor inside a model reset. setIndex and clearIndex reorder the cursor inside layout
 * signals and keep indexName_ in step; ORDENA_GRID reads that name to choose the next direction.
 * Edits go through setData into the table, and a value that cannot be converted is reported
 * through valorInvalido.
 */
#include "data/ui/packet_model.h"

#include <QColor>

#include "data/errors.h"

namespace aplicmt::ui {

using packet::FieldClass;

PacketTableModel::PacketTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// The reset brackets the swap, so views drop every index into the old rows. The cursor is built
// after table_ is assigned, so it is made from the table the model now holds, and it starts in
// file order with no index.
void PacketTableModel::setTable(packet::Table table) {
    beginResetModel();
    table_ = std::move(table);
    cursor_ = std::make_unique<packet::Cursor>(table_);
    indexName_.clear();
    open_ = true;
    endResetModel();
}

void PacketTableModel::clear() {
    beginResetModel();
    // The cursor goes first; with no cursor, rowCount reports zero rows and data returns nothing.
    cursor_.reset();
    table_ = packet::Table();
    indexName_.clear();
    open_ = false;
    endResetModel();
}

// Needs an open model, as the cursor is used unchecked; a row past the cursor's count makes at()
// throw std::out_of_range.
packet::RowId PacketTableModel::rowId(int row) const {
    return cursor_->rows().at(static_cast<size_t>(row));
}

// A closed model or a column out of range is ignored. The layout signals let views move their
// persistent indexes with the rows. Example: field NOME sorted descending gives "idxNOMEDec".
void PacketTableModel::setIndex(int column, bool descending) {
    if (!cursor_ || column < 0 || column >= table_.fieldCount()) return;
    emit layoutAboutToBeChanged();
    cursor_->sortBy({{column, descending}});
    indexName_ = "idx" + table_.fields()[column].name + (descending ? "Dec" : "Asc");
    emit layoutChanged();
}

void PacketTableModel::clearIndex() {
    if (!cursor_) return;
    emit layoutAboutToBeChanged();
    cursor_->clearSort();
    indexName_.clear();
    emit layoutChanged();
}

// Any field class other than Other can always be ordered. Other is refused when its type starts
// with "bin" in any case, or its subtype is text or binary or contains memo.
bool PacketTableModel::sortable(int column) const {
    if (column < 0 || column >= table_.fieldCount()) return false;
    const auto& f = table_.fields()[column];
    if (f.fieldClass != FieldClass::Other) return true;
    const QString type = QString::fromStdString(f.type).toLower();
    const QString subtype = QString::fromStdString(f.subtype).toLower();
    return !type.startsWith("bin") && subtype != "text" && subtype != "binary" &&
           !subtype.contains("memo");
}

void PacketTableModel::setTitulos(std::function<std::string(const std::string&)> titulo) {
    titulo_ = std::move(titulo);
    // With no columns there is no range of sections to announce.
    if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int PacketTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !cursor_ ? 0 : static_cast<int>(cursor_->count());
}

int PacketTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : table_.fieldCount();
}

QVariant PacketTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !cursor_) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: {
            const packet::RowId id = rowId(index.row());
            if (table_.isNull(id, index.column())) return QString();
            // Dates and numbers in the Brazilian form, as the workstations show them.
            return QString::fromStdString(table_.value(id, index.column()).asString());
        }
        case Qt::ForegroundRole:
            return QColor(Qt::black);
        case Qt::BackgroundRole:
            // By record number (1-based): odd and even rows alternate.
            return (index.row() + 1) % 2 == 1 ? QColor(239, 239, 230) : QColor(247, 247, 239);
        default:
            return {};
    }
}

QVariant PacketTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= table_.fieldCount()) return {};
        const std::string& campo = table_.fields()[section].name;
        return QString::fromStdString(titulo_ ? titulo_(campo) : campo);
    }
    // Vertical titles number the rows from 1.
    return section + 1;
}

Qt::ItemFlags PacketTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Every valid cell is editable; a value that does not convert is refused later, in setData.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool PacketTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !cursor_) return false;
    const packet::RowId id = rowId(index.row());
    // Under an index the edited row may move.
    const bool sorted = !indexName_.empty();
    // The layout signals are sent even when the conversion fails, so a begin is always followed by
    // its end.
    if (sorted) emit layoutAboutToBeChanged();
    bool ok = true;
    try {
        table_.set(id, index.column(), Value(value.toString().toStdString()));
    } catch (const ConversionError& e) {
        ok = false;
        emit valorInvalido(QString::fromStdString(e.what()));
    }
    if (sorted) emit layoutChanged();
    if (ok) emit dataChanged(index, index);
    return ok;
}

// A first click on NOME finds indexName "" unequal to "idxNOMEAsc" and sorts ascending. A second
// click matches and sorts descending. A third finds "idxNOMEDec" and sorts ascending again. A
// click on another column always starts ascending. The grid moves to row 0 only when there are
// rows.
void ORDENA_GRID(PacketTableModel& cds, QAbstractItemView* grid, int column) {
    if (!cds.isOpen() || !cds.sortable(column)) return;
    const std::string asc = "idx" + cds.table().fields()[column].name + "Asc";
    cds.setIndex(column, cds.indexName() == asc);
    if (grid && cds.rowCount() > 0) grid->setCurrentIndex(cds.index(0, column));
}

}  // namespace aplicmt::ui
