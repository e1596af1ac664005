// Modal dialogs over a dimmed screen, and the wait form shown before long operations.
#pragma once

#include <QDialog>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace aplicmt::ui {

// How many dimmed backgrounds may be stacked.
inline constexpr int kNiveisFundo = 5;

// Shows `form` modally above a dark, semi-transparent window that covers the work area of the
// screen; returns the dialog's result. With every level in use it shows nothing and returns 0.
int FormBackShowModal(QDialog* form);
// Backgrounds open right now (for tests and nested calls).
int niveisFundoEmUso();

// "Aguarde...": a small borderless window centred on the screen with a turning mark and a
// progress gauge, hidden while its maximum is 1. Shown without blocking.
class FrmAguarde : public QWidget {
    Q_OBJECT
  public:
    explicit FrmAguarde(QWidget* parent = nullptr);
    void setMaximo(int maximo);
    void setPosicao(int posicao);
    QProgressBar* gauge() const { return gauge_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QLabel* caption_;
    QProgressBar* gauge_;
    int angle_ = 0;
};

}  // namespace aplicmt::ui
