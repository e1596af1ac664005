/*
 * Backs the log tab's grid. filtraLog copies the log rows that pass the status and file filters
 * into a new table. LogTableModel shows that table with the status drawn as an image, the column
 * titles from kColunasLog, and no cell editable. DelegadoDescricao picks the cut side of each
 * description from its own text through comecaComPasta.
 */
#include "export/engine/ui/grade_log.h"

#include <vector>

#include "export/engine/log.h"
#include "export/engine/ui/imagens.h"

namespace aplicmt::engine::ui {

packet::Table filtraLog(const packet::Table& log, std::string_view status,
                        std::string_view arquivo) {
    // The output has the same fields as the log, so column numbers line up.
    packet::Table out(log.fields());
    const int cStatus = log.fieldIndex("STATUS");
    const int cArquivo = log.fieldIndex("ARQUIVO");
    // One row buffer is reused; every slot is overwritten for each row kept, so nothing leaks from
    // the last row.
    std::vector<Value> valores(static_cast<size_t>(log.fieldCount()));
    for (packet::RowId id : log.rows()) {
        // A log without a STATUS or ARQUIVO column leaves that key field at its default before the
        // filter is checked.
        LogEntry chave;
        if (cStatus >= 0) chave.STATUS = std::string(log.text(id, cStatus));
        if (cArquivo >= 0) chave.ARQUIVO = std::string(log.text(id, cArquivo));
        if (!matchesLogFilter(chave, status, arquivo)) continue;
        for (int c = 0; c < log.fieldCount(); ++c)
            valores[static_cast<size_t>(c)] = log.isNull(id, c) ? Value() : log.value(id, c);
        out.append(valores);
    }
    out.mergeChangeLog();
    return out;
}

namespace {

bool ehStatus(const packet::Table& t, int column) {
    return column >= 0 && column < t.fieldCount() && t.fields()[column].name == "STATUS";
}

}  // namespace

QVariant LogTableModel::data(const QModelIndex& index, int role) const {
    // ehStatus matches the column by its field name, so the image follows the STATUS field
    // wherever it sits.
    if (index.isValid() && ehStatus(table(), index.column())) {
        // The status is an image: the error image for "ERRO", the warning one for the rest.
        if (role == Qt::DisplayRole) return QString();
        if (role == Qt::DecorationRole) {
            // Only the exact text kStatusErro gets the error image; any other text, empty
            // included, gets the warning image.
            const bool erro = table().text(rowId(index.row()), index.column()) == kStatusErro;
            return imagemEstado(erro ? FileImage::CriadoComErros : FileImage::ComAdvertencias);
        }
    }
    return PacketTableModel::data(index, role);
}

QVariant LogTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < table().fieldCount()) {
        // A field not in kColunasLog keeps the base model's header.
        for (const ColunaLog& c : kColunasLog)
            if (table().fields()[section].name == c.campo) return QString::fromUtf8(c.titulo);
    }
    return PacketTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags LogTableModel::flags(const QModelIndex& index) const {
    return PacketTableModel::flags(index) & ~Qt::ItemIsEditable;
}

QString LogTableModel::textoCelula(const QModelIndex& index) const {
    if (!index.isValid()) return {};
    // This calls the base model directly, so the status column gives its raw text to the memo
    // rather than the empty text the override shows.
    return PacketTableModel::data(index, Qt::DisplayRole).toString();
}

bool comecaComPasta(const QString& texto) {
    // "/home/...", "C:\\..." or "\\\\servidor\\...".
    return texto.startsWith(QLatin1Char('/')) || texto.startsWith(QLatin1String("\\\\")) ||
           (texto.size() > 2 && texto[0].isLetter() && texto[1] == QLatin1Char(':') &&
            (texto[2] == QLatin1Char('\\') || texto[2] == QLatin1Char('/')));
}

void DelegadoDescricao::initStyleOption(QStyleOptionViewItem* option,
                                        const QModelIndex& index) const {
    // The base call fills option->text first, and the cut mode is then chosen from that text.
    QStyledItemDelegate::initStyleOption(option, index);
    option->textElideMode = corte(option->text);
}

}  // namespace aplicmt::engine::ui
