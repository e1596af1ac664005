/*
 * Opens the justification editor modally on the request's folder, type and month, and returns true
 * whatever the user did there.
 */
#include "app/desktop/interacao_desktop.h"

#include <QApplication>
#include <filesystem>

#include "registers/ui/frm_justifica_doc.h"

namespace aplicmt::desktop {

bool InteracaoDesktop::editaJustificativa(const PedidoJustificativa& pedido) {
    registers::ui::TFrmJustificaDoc form(std::filesystem::path(pedido.raiz), pedido.tipo,
                                         pedido.mes, *this, QApplication::activeWindow());
    form.exec();
    return true;
}

}  // namespace aplicmt::desktop
