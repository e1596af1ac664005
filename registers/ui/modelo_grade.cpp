/*
 * Shows a packet::Table through a fixed list of columns chosen by field name. Each grid column is
 * matched to the table's field by name on every lookup, so a column the table lacks shows as empty
 * cells. Editing is left to the window: editavel decides which columns accept typing and define
 * stores a typed value, while the model only signals the changed row afterwards. EditorGrade reads
 * the same model to pick an input mask or a digit filter from the field's class.
 */
#include "registers/ui/modelo_grade.h"

#include <QLineEdit>

#include "data/ui/form_helpers.h"
#include "registers/configuracoes.h"

namespace aplicmt::registers::ui {

ModeloGrade::ModeloGrade(std::vector<Coluna> colunas, QObject* parent)
    : QAbstractTableModel(parent), colunas_(std::move(colunas)) {}

// The reset brackets the pointer swap so attached views drop their indexes into the previous
// table; passing nullptr empties the grid.
void ModeloGrade::setTabela(const packet::Table* tabela) {
    beginResetModel();
    tabela_ = tabela;
    endResetModel();
}

int ModeloGrade::campo(int coluna) const {
    // The name is looked up again on each call; a column whose name the table lacks gives -1, and
    // data() and EditorGrade then treat the cell as empty and plain.
    if (!tabela_ || coluna < 0 || coluna >= columnCount()) return -1;
    return tabela_->fieldIndex(colunas_[coluna].nome);
}

int ModeloGrade::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !tabela_ ? 0 : static_cast<int>(tabela_->rowCount());
}

int ModeloGrade::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(colunas_.size());
}

QVariant ModeloGrade::data(const QModelIndex& index, int role) const {
    const int f = campo(index.column());
    // A column without a table field, or a row beyond the table, gives an empty QVariant for every
    // role.
    if (f < 0 || index.row() >= rowCount()) return {};
    const Value v = tabela_->value(tabela_->row(index.row()), f);
    const Coluna& c = colunas_[index.column()];
    switch (role) {
        case Qt::DisplayRole:
            // Amount columns show the formatted value, while EditRole keeps the raw string, so an
            // editor opens on the unformatted text.
            return QString::fromStdString(c.valor ? formataValor(v) : v.asString());
        case Qt::EditRole:
            return QString::fromStdString(v.asString());
        case Qt::BackgroundRole:
            return c.fundo ? QVariant(*c.fundo) : QVariant();
        case Qt::TextAlignmentRole:
            return c.valor ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
        default:
            return {};
    }
}

QVariant ModeloGrade::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Row headers count from 1: section 0 shows 1.
    if (orientation == Qt::Vertical) return section + 1;
    return section < columnCount() ? QString::fromStdString(colunas_[section].titulo) : QVariant();
}

Qt::ItemFlags ModeloGrade::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Without an editavel callback no cell is editable.
    if (index.isValid() && editavel && editavel(colunas_[index.column()].nome))
        f |= Qt::ItemIsEditable;
    return f;
}

bool ModeloGrade::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !define) return false;
    const bool ok =
        define(index.row(), colunas_[index.column()].nome, Value(value.toString().toStdString()));
    // The signal covers every column of the edited row, not just the cell, and it is sent whether
    // or not define succeeded.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return ok;
}

QWidget* EditorGrade::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
    auto* e = qobject_cast<QLineEdit*>(w);
    const auto* m = qobject_cast<const ModeloGrade*>(index.model());
    // Editors that are not line edits, other models and columns without a field keep the default
    // editor unchanged.
    if (!e || !m || m->campo(index.column()) < 0) return w;
    switch (m->tabela()->fields()[m->campo(index.column())].fieldClass) {
        case packet::FieldClass::Date:
            // Blank positions of the mask show as spaces.
            e->setInputMask("99/99/9999; ");
            break;
        case packet::FieldClass::Integer:
            aplicmt::ui::soDigitos(e);
            break;
        default:
            break;
    }
    return e;
}

}  // namespace aplicmt::registers::ui
