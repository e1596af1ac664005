#include "app/desktop/modulos.h"

#include "export/accounting/receita.h"
#include "export/engine/ui/frm_aplic2014.h"
#include "export/engine/ui/relatorio_log.h"
#include "export/exportadores.h"

namespace aplicmt::desktop {

void registraModulos(TFrmPrincipalMT8& janela, BaseDados& dm, Interaction& ui) {
    registerExporters();
    janela.registraFilho(Botao::GeraXML, [&dm, &ui]() -> QWidget* {
        engine::ui::TFrmAplic2014::Opcoes opcoes;
        opcoes.desenvolvedor = EstacaoDesenvolvedor;
        opcoes.preparaDriver = accounting::instalaConfrontos;
        return new engine::ui::TFrmAplic2014(dm, ui, std::move(opcoes));
    });
    janela.imprimeLog = [&dm, &janela](const packet::Table& log) {
        engine::ui::visualizaRelatorioLog(log, engine::ui::cabecalhoDoCliente(dm), &janela);
    };
}

}  // namespace aplicmt::desktop
