// The look-up dialogs: the generic search with its in-memory filter, the entity, council,
// official, organ, activity and contract look-ups and the court-table chooser. A double-click
// on a row confirms.
#pragma once
#include <QDialog>
#include <optional>
#include <vector>

#include "registers/registro.h"

class QLabel;
class QLineEdit;
class QTableView;
class QSortFilterProxyModel;

namespace aplicmt::ui {
class PacketTableModel;
}

namespace aplicmt::registers::ui {

class FrmPesquisa : public QDialog {
    Q_OBJECT
  public:
    FrmPesquisa(TipoEscolha tipo, const std::string& titulo, const packet::Table& linhas,
                QWidget* parent = nullptr);
    // The chosen row after an OK result.
    std::optional<packet::RowId> escolhida() const;

    QLineEdit* filtro() const { return filtro_; }
    QTableView* grade() const { return grade_; }
    QLabel* pesquisando() const { return pesquisando_; }
    int linhasVisiveis() const;
    void defineColunaFiltro(int coluna);

  private:
    void filtra();
    aplicmt::ui::PacketTableModel* modelo_;
    QSortFilterProxyModel* proxy_;
    QTableView* grade_;
    QLineEdit* filtro_ = nullptr;
    QLabel* pesquisando_ = nullptr;
    int coluna_ = 0;
    std::vector<int> colunasDuplas_;  // the contract look-up filters on two columns at once
};

// The look-ups of the engine answered by these dialogs.
class QtEscolhas : public Escolhas {
  public:
    explicit QtEscolhas(QWidget* parent) : parent_(parent) {}
    std::optional<packet::RowId> escolhe(TipoEscolha tipo, const std::string& titulo,
                                         const packet::Table& linhas) override;
    std::optional<std::string> escolheReceita(fb::Connection& conn) override;
    std::optional<std::string> escolheArquivo(const std::string& filtro) override;

  private:
    QWidget* parent_;
};

}  // namespace aplicmt::registers::ui
