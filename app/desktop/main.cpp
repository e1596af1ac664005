// aplicmt-desktop [--home DIR]: the program the users know. DIR is the program folder
// (NORVA.INI, PARAM_TCEMT.XML, LOG_ERROS.XML); by default APLICMT_HOME, else the executable's
// folder or, installed, the user's data folder.
#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QStringList>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "app/desktop/frm_principal.h"
#include "app/desktop/interacao_desktop.h"
#include "app/desktop/modulos.h"
#include "app/desktop/stop_signals.h"
#include "data/base_dados.h"
#include "data/config.h"
#include "data/funcoes.h"
#include "data/packet/file_lookup.h"
#include "data/trava_motor.h"
#include "data/ui/form_helpers.h"
#include "data/ui/qt_interaction.h"

namespace {

constexpr const char* kAjuda =
    "Uso: aplicmt-desktop [--home PASTA]\n"
    "\n"
    "Abre o programa que gera os arquivos do APLIC (TCE-MT) a partir da base de dados da\n"
    "contabilidade.\n"
    "\n"
    "  --home PASTA  Pasta do programa (NORVA.INI, PARAM_TCEMT.XML, LOG_ERROS.XML); sem ela, a\n"
    "                de APLICMT_HOME ou a pasta de dados do usuário (~/.local/share/aplicmt)\n"
    "  -h, --help    Mostra esta ajuda e sai\n"
    "  --version     Mostra a versão e sai\n"
    "\n"
    "Exemplo: aplicmt demo --home ~/demo && aplicmt-desktop --home ~/demo\n"
    "Veja também aplicmt(1) e 'aplicmt doctor', que confere a instalação.\n";

// Without NORVA.INI there is nothing to open: what the file holds and where to begin.
std::string semNorvaIni(const std::string& pasta) {
    return "O arquivo NORVA.INI não foi encontrado na pasta do programa " + pasta +
           ".\r\rEle diz onde está a base de dados da contabilidade: a seção [NORVA] com Ano (o "
           "exercício, como 2014) e Caminho_Base_Dados (a pasta NORVA_8 da contabilidade, com o "
           "caminho completo); numa base em servidor Firebird, também Servidor.\r\rPara "
           "experimentar o programa, crie uma pasta de demonstração com 'aplicmt demo --home "
           "PASTA' e abra-a com 'aplicmt-desktop --home PASTA'. Para conferir a instalação, "
           "use 'aplicmt doctor'.";
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before any window: on a console, over ssh, without a display.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kAjuda, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("aplicmt-desktop %s\n", aplicmt::GetBuildInfo().c_str());
            return 0;
        }
    }
    QApplication app(argc, argv);
    // Stop signals from the start: a SIGTERM while the database opens or while a box of the
    // start-up waits ends the program, with no box left waiting for OK.
    aplicmt::desktop::StopSignals sinais;
    const QMetaObject::Connection inicio = QObject::connect(
        &sinais, &aplicmt::desktop::StopSignals::stopRequested, &app, [](int sinal) {
            if (auto* caixa = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                caixa->reject();
            QCoreApplication::exit(128 + sinal);
        });
    auto parado = [] { return aplicmt::desktop::StopSignals::received(); };
    QApplication::setApplicationName(QString::fromUtf8(aplicmt::ui::kTituloAplicacao));
    aplicmt::ui::aplicaFormatoBrasileiro();
    aplicmt::ui::aplicaAparencia();

    const QStringList args = QApplication::arguments();
    const qsizetype home = args.indexOf(QStringLiteral("--home"));
    if (home >= 0) {
        if (home + 1 >= args.size()) {
            fprintf(stderr, "uso: aplicmt-desktop [--home PASTA]\n");
            return 2;
        }
        aplicmt::setProgramFolder(args[home + 1].toStdString());
    }

    aplicmt::desktop::InteracaoDesktop ui;
    std::unique_ptr<aplicmt::BaseDados> dm;
    try {
        const std::string pasta = aplicmt::programFolder();
        std::error_code ec;
        if (std::filesystem::is_directory(pasta, ec) &&
            !aplicmt::packet::findFileNoCase(aplicmt::camIniUsuario("NORVA.INI"), "NORVA.INI")) {
            ui.show({"Atenção", aplicmt::BoxIcon::Warning, semNorvaIni(pasta), true});
            return parado() ? 128 + parado() : 1;
        }
        dm = aplicmt::BaseDados::fromConfig();
    } catch (const std::exception& e) {
        // No folder, no NORVA.INI, or one that names no usable database: said by name before
        // anything opens a database.
        if (!parado())
            ui.show({"Erro", aplicmt::BoxIcon::Error, aplicmt::fb::mensagemMotor(e.what()), true});
        return parado() ? 128 + parado() : 1;
    }
    if (parado()) return 128 + parado();
    aplicmt::desktop::TFrmPrincipalMT8 janela(*dm, ui);
    aplicmt::desktop::registraModulos(janela, *dm, ui);
    // Maximised; the work area is also set for desktops whose window manager cannot maximise.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        janela.setGeometry(screen->availableGeometry());
    janela.showMaximized();
    const bool aberto = janela.FormShow();
    // The database client has set its handlers by now: ours again.
    aplicmt::desktop::StopSignals::install();
    if (parado()) return 128 + parado();
    if (!aberto) return 1;
    // From here a stop closes the window as "Sair" does, a run in progress cancelled first.
    QObject::disconnect(inicio);
    QObject::connect(&sinais, &aplicmt::desktop::StopSignals::stopRequested, &janela,
                     &aplicmt::desktop::TFrmPrincipalMT8::encerra);
    return app.exec();
}
