// The folder and file dialogs of the program: Qt's own (the same on every desktop), in
// Portuguese whatever the machine's language, with the kinds of the files and their dates
// as the users read them ("Pasta", "Arquivo XML", dd/mm/aaaa).
#pragma once

#include <QFileDialog>
#include <QString>

namespace aplicmt::ui {

// The dialog as the functions below show it (for tests): folders only when `pastas`.
QFileDialog* criaDialogoArquivo(QWidget* parent, const QString& titulo, const QString& inicial,
                                bool pastas, const QString& filtro = {});

// A folder chosen by the user; empty when cancelled.
QString escolhePasta(QWidget* parent, const QString& titulo, const QString& inicial);
// The name of a file to write, `sugerido` offered; empty when cancelled.
QString escolheArquivoParaSalvar(QWidget* parent, const QString& titulo, const QString& sugerido,
                                 const QString& filtro);

}  // namespace aplicmt::ui
