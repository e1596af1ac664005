// "Validar Chave da NF-e": a key typed and checked; the answer in a label (blue when valid,
// red when not, after the reason in an error box).
#pragma once
#include <QDialog>

#include "data/interaction.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace aplicmt::registers::ui {

class TFrmValidaChaveNFe : public QDialog {
    Q_OBJECT
  public:
    explicit TFrmValidaChaveNFe(Interaction& ui, QWidget* parent = nullptr);

    QLineEdit* chave() const { return chave_; }
    QLabel* resultado() const { return resultado_; }
    QPushButton* btnValidar() const { return validar_; }
    QPushButton* btnFechar() const { return fechar_; }

  private:
    void valida();

    Interaction& ui_;
    QLineEdit* chave_;
    QLabel* resultado_;
    QPushButton *validar_, *fechar_;
};

}  // namespace aplicmt::registers::ui
