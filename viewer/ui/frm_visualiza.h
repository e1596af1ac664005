// The XML viewer: pick a folder of generated files, open one in the grid, sum a column,
// save the file back.
#pragma once

#include <QDialog>

#include "data/interaction.h"
#include "data/ui/packet_model.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTableView;
class QToolButton;

namespace aplicmt::viewer {

class TFrmVisualiza : public QDialog {
    Q_OBJECT
  public:
    explicit TFrmVisualiza(Interaction& ui, QWidget* parent = nullptr);

    // Rebuilds the file list from the folder edit.
    void ListaDiretorio();
    // Leaving the folder edit.
    void edtLocalExit();
    // A click on the list, or the current item moved by the keyboard.
    void abreArquivo(QListWidgetItem* item);
    // The file the grid holds (empty: none).
    const std::string& arquivoAberto() const { return arquivoAberto_; }
    void somarColuna();
    void salvar();

    QLineEdit* edtLocal() const { return edtLocal_; }
    QListWidget* Lista() const { return lista_; }
    QTableView* DBGrid1() const { return grid_; }
    QPushButton* btnSalvar() const { return salvar_; }
    ui::PacketTableModel& Cds() { return cds_; }
    QString panel(int i) const;

  private:
    void escolhePasta();
    void fechaArquivo();
    void atualizaLinha();
    std::string pasta() const;

    Interaction& ui_;
    ui::PacketTableModel cds_;
    std::string pastaListada_;
    // The file in the grid: "Salvar" writes there and nowhere else, whatever the list or the
    // folder edit show by then.
    std::string pastaAberta_, arquivoAberto_;
    const QListWidgetItem* abertoAoMover_ = nullptr;  // opened when it became the current item
    QLineEdit* edtLocal_;
    QToolButton* btnPasta_;
    QListWidget* lista_;
    QTableView* grid_;
    QPushButton* salvar_;
    QLabel* panels_[3];
};

}  // namespace aplicmt::viewer
