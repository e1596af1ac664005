#include "export/engine/ui/interacao_tela.h"

#include <QMetaObject>
#include <QThread>

namespace aplicmt::engine::ui {

template <class F>
void InteracaoTela::naTela(F&& f) {
    if (desligada_) return;
    if (!tela_ || QThread::currentThread() == tela_->thread()) {
        f();
        return;
    }
    // The run waits: a box is answered before the run goes on, as it always was.
    QMetaObject::invokeMethod(
        tela_,
        [this, &f] {
            if (!desligada_) f();
        },
        Qt::BlockingQueuedConnection);
}

void InteracaoTela::show(const MessageBox& box) {
    naTela([&] {
        if (antesDaCaixa) antesDaCaixa();
        ui_.show(box);
    });
}

bool InteracaoTela::ask(const MessageBox& question) {
    bool resposta = false;
    naTela([&] {
        if (antesDaCaixa) antesDaCaixa();
        resposta = ui_.ask(question);
    });
    return resposta;
}

}  // namespace aplicmt::engine::ui
