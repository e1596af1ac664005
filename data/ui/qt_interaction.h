// Message boxes on the desktop: the Interaction the engine and the registers report through,
// and ShowMessageEspecial for the forms' own questions.
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "data/interaction.h"

namespace aplicmt::ui {

// The program's texts mark line breaks with "\r"; Qt wants "\n".
QString textoTela(const std::string& text);

// The application title shown by boxes that have no caption of their own.
inline constexpr const char* kTituloAplicacao = "TCE/MT (2014)";

// Shows each box as a QMessageBox with its caption and icon. A box that ends the program
// calls `encerrar` after it is closed (by default it leaves every event loop).
class QtInteraction : public Interaction {
  public:
    explicit QtInteraction(QWidget* parent = nullptr);
    void show(const MessageBox& box) override;
    bool ask(const MessageBox& question) override;

    std::function<void()> encerrar;

  private:
    QWidget* parent_;
};

// The kinds of ShowMessageEspecial: they choose the title, the icon and the sound.
enum class TipoMensagem { Atencao, Erro, Informacao, Confirmacao, Aplicacao };

// A message dialog with the Portuguese title of its kind (or `caption` when given), the
// buttons asked for (optionally renamed, in the order of `buttons`), the default button and a
// beep for warnings and errors. Returns the button chosen.
QMessageBox::StandardButton ShowMessageEspecial(
    const std::string& text, TipoMensagem tipo,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok, const std::string& caption = {},
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
    const std::vector<std::string>& buttonTexts = {}, QWidget* parent = nullptr);

// Dates and numbers as the users' workstations show them (dd/mm/yyyy, decimal comma), and
// Qt's own buttons and dialogs (Sim/Não, folder and print dialogs, the preview toolbar) in
// Brazilian Portuguese, whatever the machine's locale. Needs the application object.
void aplicaFormatoBrasileiro();

}  // namespace aplicmt::ui
