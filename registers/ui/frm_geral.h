// General settings (`TFrmGeral`): the APLIC installation folder and the three export options.
#pragma once
#include <QDialog>
#include <functional>
#include <vector>

#include "registers/configuracoes.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;

namespace aplicmt::registers::ui {

class FrmGeral : public QDialog {
    Q_OBJECT
  public:
    FrmGeral(fb::Connection& conn, Interaction& ui, QWidget* parent = nullptr);

    QLineEdit* edtAplic() const { return edtAplic_; }
    QPushButton* btnPasta() const { return btnPasta_; }
    QPushButton* btnConfirmar() const { return btnConfirmar_; }
    QPushButton* btnFechar() const { return btnFechar_; }
    // The radio group of opcoesGerais()[i]; its buttons' ids are the items.
    QButtonGroup* grupo(size_t i) const { return grupos_.at(i); }

    // The folder dialog "Local do Sistema Aplic"; empty when cancelled.
    std::function<QString()> escolhePasta;
    LockReader lockReader = lerBloqueioBanco;

    // What showing the window does: the folder and the options as they are stored.
    void carrega();
    void confirmar();

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    fb::Connection& conn_;
    Interaction& ui_;
    QLineEdit* edtAplic_;
    QPushButton *btnPasta_, *btnConfirmar_, *btnFechar_;
    std::vector<QButtonGroup*> grupos_;
};

}  // namespace aplicmt::registers::ui
