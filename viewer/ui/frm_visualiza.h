// The XML viewer: pick a folder of generated files, open one in the grid, sum a column,
// save the file back.
#pragma once

#include <QDialog>
#include <optional>

#include "data/interaction.h"
#include "data/ui/packet_model.h"
#include "export/engine/compara.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTableView;
class QTableWidget;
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
    // "Comparar com…": the folder's files against those of `outraPasta` (the month as sent):
    // each list item is marked equal, changed, new or removed, and a changed file opens on
    // its changed records with the changed cells highlighted.
    void comparaCom(const std::string& outraPasta);
    // The comparison of a listed file (none outside a comparison).
    const engine::ComparacaoArquivo* comparacaoDe(const QListWidgetItem* item) const;

    QLineEdit* edtLocal() const { return edtLocal_; }
    QListWidget* Lista() const { return lista_; }
    QTableView* DBGrid1() const { return grid_; }
    QPushButton* btnSalvar() const { return salvar_; }
    QPushButton* btnComparar() const { return comparar_; }
    // The changed records of the changed file opened during a comparison.
    QTableWidget* gridComparacao() const { return gridComparacao_; }
    ui::PacketTableModel& Cds() { return cds_; }
    QString panel(int i) const;

  private:
    void escolhePasta();
    void escolhePastaComparada();
    void mostraAlteracoes(const engine::ComparacaoArquivo& c);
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
    QPushButton* comparar_;
    QTableWidget* gridComparacao_;
    QLabel* panels_[3];
    std::string pastaComparada_;
    std::optional<engine::ComparacaoPastas> comparacao_;
};

}  // namespace aplicmt::viewer
