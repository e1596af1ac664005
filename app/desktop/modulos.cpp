/*
 * Connects the modules to the main window: the exporters are registered first, then each of three
 * buttons gets a factory that builds its form only when called, and imprimeLog is set to show a
 * run's log as a report. Every lambda captures dm, ui or janela by reference, so those must
 * outlive the window's use of the factories.
 */
#include "app/desktop/modulos.h"

#include "data/config.h"
#include "export/accounting/receita.h"
#include "export/engine/ui/frm_aplic2014.h"
#include "export/engine/ui/relatorio_log.h"
#include "export/exportadores.h"
#include "lrf/ui/frm_lrf2014.h"
#include "registers/ui/frm_licit_temp.h"
#include "reports/ui/frm_anexos.h"

namespace aplicmt::desktop {

void registraModulos(TFrmPrincipalMT8& janela, BaseDados& dm, Interaction& ui) {
    registerExporters();
    janela.registraFilho(Botao::GeraXML, [&dm, &ui]() -> QWidget* {
        engine::ui::TFrmAplic2014::Opcoes opcoes;
        opcoes.desenvolvedor = EstacaoDesenvolvedor;
        opcoes.preparaDriver = accounting::instalaConfrontos;
        // The picker asks dm for its connection at each call, not once when the form is built.
        opcoes.escolheLicitacao = [&dm, &ui](QWidget* parent, const std::string& item) {
            return registers::ui::escolheLicitacao(dm.Conexao(), ui, parent, item);
        };
        return new engine::ui::TFrmAplic2014(dm, ui, std::move(opcoes));
    });
    janela.registraFilho(Botao::LRFCidadao, [&dm, &ui]() -> QWidget* {
        // The form receives a function that returns the connection, so it reaches dm.Conexao()
        // whenever it needs one.
        return new lrf::ui::TFrmLRF2014([&dm]() -> fb::Connection& { return dm.Conexao(); }, ui,
                                        engine::tcemtParamPath());
    });
    janela.registraFilho(Botao::Anexos, [&dm, &ui]() -> QWidget* {
        // The signatures live with the accounting data; without NORVA.INI, in the program
        // folder.
        std::string dados;
        try {
            dados = CaminhoDB("D");
        } catch (const std::exception&) {
            dados = programFolder();
        }
        return new reports::ui::TFrmAnexos(dm.Conexao(), ui, dados);
    });
    janela.imprimeLog = [&dm, &janela](const packet::Table& log) {
        // "Salvar PDF" offers the export's output folder.
        engine::ExportForm ultima;
        try {
            engine::LeINI(ultima, engine::tcemtParamPath());
        } catch (const std::exception&) {
            // No TCEMTPARAM.INI to read: the program folder is offered.
        }
        engine::ui::visualizaRelatorioLog(log, engine::ui::cabecalhoDoCliente(dm), &janela,
                                          ultima.EdtLocal);
    };
}

}  // namespace aplicmt::desktop
