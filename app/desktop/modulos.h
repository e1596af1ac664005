// The functions of the modules that plug into the main window: the export form on " Gera XML",
// the annex window on " Anexos" and the printed log on " Visualizar Erros e Advertências".
#pragma once

#include "app/desktop/frm_principal.h"

namespace aplicmt::desktop {

// Registers the modules' functions on the window; also registers the exporters the runs call.
void registraModulos(TFrmPrincipalMT8& janela, BaseDados& dm, Interaction& ui);

}  // namespace aplicmt::desktop
