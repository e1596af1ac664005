// The grid of the log tab: the log's records with the status drawn as an image, titled as the
// users know the columns, filtered by status and file.
#pragma once

#include <array>
#include <string_view>

#include <QStyledItemDelegate>

#include "data/packet/table.h"
#include "data/ui/packet_model.h"

namespace aplicmt::engine::ui {

struct ColunaLog {
    const char* campo;
    const char* titulo;
};

// The grid's columns in the order shown.
inline constexpr std::array<ColunaLog, 8> kColunasLog = {{
    {"STATUS", "MSG"},
    {"ARQUIVO", "Arquivo XML"},
    {"DESCRICAO", "Descrição do Erro / Advertência"},
    {"RESOLVER", "Como Resolver"},
    {"REGISTRO", "N.º da Linha"},
    {"TIPOARQUIVO", "Tipo de Arquivo"},
    {"DATA", "Data de Geração"},
    {"HORA", "Hora"},
}};

// Items of the status filter ComboFiltroErro; "Erros e Advertências" is chosen at first.
inline constexpr std::array<const char*, 4> kFiltrosStatus = {"Erros", "Advertências",
                                                              "Erros e Advertências", ""};
inline constexpr const char* kTodos = "TODOS";

// The records of a log table that the status item and the file item let through.
packet::Table filtraLog(const packet::Table& log, std::string_view status,
                        std::string_view arquivo);

class LogTableModel : public aplicmt::ui::PacketTableModel {
    Q_OBJECT
  public:
    using PacketTableModel::PacketTableModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The text of a cell as the memo under the grid shows it.
    QString textoCelula(const QModelIndex& index) const;
};

// A description that begins with a folder (a file the run looked for) is cut at its start in
// the grid, so that the cell shows the name of the file and what is wrong with it.
bool comecaComPasta(const QString& texto);

class DelegadoDescricao : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // How the cell's text is cut when it does not fit.
    static Qt::TextElideMode corte(const QString& texto) {
        return comecaComPasta(texto) ? Qt::ElideLeft : Qt::ElideRight;
    }

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace aplicmt::engine::ui
