/*
 * Routes a manual-entry item code to the modal form that handles it. Items 15.02, 17.01, 20.00 and
 * 21.00 each build their form on the stack and run it to completion before returning true. Any
 * other code returns false, so the caller can open the item some other way.
 */
#include "registers/ui/formularios_lista.h"

#include "data/config.h"
#include "registers/justificativa.h"
#include "registers/ui/frm_justifica_doc.h"
#include "registers/ui/frm_pesquisa.h"
#include "registers/ui/frm_ppa_execucao.h"
#include "registers/ui/frm_relacionar_baixa.h"
#include "registers/ui/frm_valida_chave_nfe.h"

namespace aplicmt::registers::ui {

bool abreFormulario(const std::string& codigo, fb::Connection& conn, Interaction& ui,
                    const std::string& pastaAplic, QWidget* parent) {
    if (codigo == "15.02") {
        // With no justification origin no form opens, yet the item still counts as handled and
        // true is returned.
        if (const auto origem = origemJustificativa(tcemtParamPath(), ui)) {
            TFrmJustificaDoc form(origem->raiz, TipoEnvio::Mensal, origem->mes, ui, parent);
            form.exec();
        }
        return true;
    }
    if (codigo == "17.01") {
        QtEscolhas escolhas(parent);
        TFrmPPAExecucao form(conn, ui, escolhas,
                             std::filesystem::path(CaminhoDB("D")) / "PPAExecucao.XML", parent);
        form.exec();
        return true;
    }
    if (codigo == "20.00") {
        TFrmRelacionarBaixa form(conn, ui, pastaAplic, CaminhoDB("TD"), parent);
        form.exec();
        return true;
    }
    if (codigo == "21.00") {
        TFrmValidaChaveNFe form(ui, parent);
        form.exec();
        return true;
    }
    return false;
}

}  // namespace aplicmt::registers::ui
