// "Licitações (Tempestivos)": the procurements of the export form's entity with the date each
// goes to the court, typed in the "Data Geração" column and saved at once; "Selecionar" hands
// the chosen process's date back to the export form.
#pragma once
#include <QDialog>
#include <optional>
#include <string>

#include "data/firebird.h"
#include "data/interaction.h"
#include "data/trata_erros.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace aplicmt::ui {
class PacketTableModel;
}

namespace aplicmt::registers::ui {

class ModeloLicitacoes;

class TFrmLicitTemp : public QDialog {
    Q_OBJECT
  public:
    // `itemEntidade` is the export form's entity item ("0001 - ..."). Errors of a save go
    // through the error translation, which reads the database lock through `bloqueio`.
    TFrmLicitTemp(fb::Connection& conn, Interaction& ui, const std::string& itemEntidade,
                  QWidget* parent = nullptr, LockReader bloqueio = lerBloqueioBanco);

    // The "Data Geração" of the current row ("dd/mm/yyyy"), empty when it has none.
    std::string dataEscolhida() const;

    QTableView* grade() const { return grade_; }
    QComboBox* filtrarPor() const { return filtrarPor_; }
    QLineEdit* filtro() const { return filtro_; }
    QPushButton* selecionar() const { return selecionar_; }
    QPushButton* fechar() const { return fechar_; }

  private:
    // Reads the list again in the order the user chose, on the procurement `numlic` (the
    // first row without one).
    void releLista(std::optional<int64_t> numlic = std::nullopt);
    // Saves the date typed on a grid row; false when it was refused.
    bool posta(int linha, const QString& texto);

    fb::Connection& conn_;
    Interaction& ui_;
    LockReader bloqueio_;
    int entidade_;
    aplicmt::ui::PacketTableModel* dados_;
    ModeloLicitacoes* modelo_;
    QTableView* grade_;
    QComboBox* filtrarPor_;
    QLineEdit* filtro_;
    QPushButton* selecionar_;
    QPushButton* fechar_;
};

// The window as the export form's "Licitações" button opens it: the "Data Geração" of the
// process chosen with "Selecionar", empty after "Fechar" or for a process without one.
std::string escolheLicitacao(fb::Connection& conn, Interaction& ui, QWidget* parent,
                             const std::string& itemEntidade);

}  // namespace aplicmt::registers::ui
