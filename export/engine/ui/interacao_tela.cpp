/*
 * Runs a run's boxes on the window's thread. naTela takes a call there and blocks the worker until
 * it returns. caixa wraps each box with the before and after hooks and keeps a count of the boxes
 * now open.
 */
#include "export/engine/ui/interacao_tela.h"

#include <QMetaObject>
#include <QThread>

namespace aplicmt::engine::ui {

template <class F>
void InteracaoTela::naTela(F&& f) {
    // Once desliga has been called, nothing is shown, so ask and editaJustificativa return false.
    if (desligada_) return;
    // With no window, or when already on its thread, the call runs at once; a blocking queued call
    // from the window's own thread would deadlock.
    if (!tela_ || QThread::currentThread() == tela_->thread()) {
        f();
        return;
    }
    // The run waits: a box is answered before the run goes on, as it always was.
    QMetaObject::invokeMethod(
        tela_,
        [this, &f] {
            // Checked again because desliga may be called between queuing the call and running it.
            if (!desligada_) f();
        },
        Qt::BlockingQueuedConnection);
}

template <class F>
void InteracaoTela::caixa(F&& f) {
    naTela([&] {
        if (antesDaCaixa) antesDaCaixa();
        ++caixas_;
        try {
            f();
        } catch (...) {
            --caixas_;
            throw;
        }
        // A box shown while another is up runs the event loop inside it, so depoisDaCaixa waits
        // until the outermost box is answered.
        if (--caixas_ == 0 && depoisDaCaixa) depoisDaCaixa();
    });
}

void InteracaoTela::show(const MessageBox& box) {
    caixa([&] { ui_.show(box); });
}

bool InteracaoTela::ask(const MessageBox& question) {
    bool resposta = false;
    caixa([&] { resposta = ui_.ask(question); });
    return resposta;
}

bool InteracaoTela::editaJustificativa(const PedidoJustificativa& pedido) {
    bool aberto = false;
    caixa([&] { aberto = ui_.editaJustificativa(pedido); });
    return aberto;
}

}  // namespace aplicmt::engine::ui
