// The message boxes of a run that goes on a worker thread: each box is shown by the window's
// thread while the run waits for the answer.
#pragma once

#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>

#include "data/interaction.h"

namespace aplicmt::engine::ui {

class InteracaoTela : public Interaction {
  public:
    // `tela` lives in the window's thread; the boxes are shown through `ui` in that thread.
    InteracaoTela(Interaction& ui, QObject* tela) : ui_(ui), tela_(tela) {}

    void show(const MessageBox& box) override;
    bool ask(const MessageBox& question) override;
    // The editor is a window of the window's thread too, shown modally while the run waits.
    bool editaJustificativa(const PedidoJustificativa& pedido) override;

    // The window is going away: later boxes are not shown and questions are answered "no".
    void desliga() { desligada_ = true; }
    bool desligada() const { return desligada_; }

    // Boxes of the run the window's thread is showing now: each spins the event loop, and
    // the window may not go away under it.
    int caixasAbertas() const { return caixas_; }

    // Run by the window's thread before each box is shown, and after the last box open is
    // answered.
    std::function<void()> antesDaCaixa;
    std::function<void()> depoisDaCaixa;

  private:
    template <class F>
    void naTela(F&& f);
    template <class F>
    void caixa(F&& f);

    Interaction& ui_;
    QPointer<QObject> tela_;
    std::atomic<bool> desligada_{false};
    int caixas_ = 0;  // the window's thread only
};

}  // namespace aplicmt::engine::ui
