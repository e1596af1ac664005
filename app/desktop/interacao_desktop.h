// The desktop's answers to the engine and the registers: the message boxes, and the editor of
// the justifications of documents not sent when a run asks for it.
#pragma once

#include "data/ui/qt_interaction.h"

namespace aplicmt::desktop {

class InteracaoDesktop : public ui::QtInteraction {
  public:
    using ui::QtInteraction::QtInteraction;
    // Shows the justification editor modally over the active window, opened on the run's
    // send type and month under its output folder; returns once the user closes it. Called on
    // the window's thread (a run on a worker thread comes here through its InteracaoTela).
    bool editaJustificativa(const PedidoJustificativa& pedido) override;
};

}  // namespace aplicmt::desktop
