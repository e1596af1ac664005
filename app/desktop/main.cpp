// aplicmt-desktop [--home DIR]: the program the users know. DIR is the program folder
// (NORVA.INI, PARAM_TCEMT.XML, LOG_ERROS.XML); by default the executable's folder.
#include <QApplication>
#include <QScreen>
#include <QStringList>
#include <exception>

#include "app/desktop/frm_principal.h"
#include "app/desktop/modulos.h"
#include "app/desktop/stop_signals.h"
#include "data/base_dados.h"
#include "data/config.h"
#include "data/ui/form_helpers.h"
#include "data/ui/qt_interaction.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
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

    aplicmt::ui::QtInteraction ui;
    std::unique_ptr<aplicmt::BaseDados> dm;
    try {
        dm = aplicmt::BaseDados::fromConfig();
    } catch (const std::exception& e) {
        // No folder, no NORVA.INI, or one that names no usable database: said by name before
        // anything opens a database.
        ui.show({"Erro", aplicmt::BoxIcon::Error, e.what(), true});
        return 1;
    }
    aplicmt::desktop::TFrmPrincipalMT8 janela(*dm, ui);
    aplicmt::desktop::StopSignals sinais;
    QObject::connect(&sinais, &aplicmt::desktop::StopSignals::stopRequested, &janela,
                     &aplicmt::desktop::TFrmPrincipalMT8::encerra);
    aplicmt::desktop::registraModulos(janela, *dm, ui);
    // Maximised; the work area is also set for desktops whose window manager cannot maximise.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        janela.setGeometry(screen->availableGeometry());
    janela.showMaximized();
    if (!janela.FormShow()) return 1;
    // The database client has set its handlers by now: ours again.
    aplicmt::desktop::StopSignals::install();
    return app.exec();
}
