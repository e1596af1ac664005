/*
 * Builds every message box through one local helper, exec, which sets the default button, renames
 * the buttons, beeps for warnings and errors, and returns the button clicked. QtInteraction maps
 * the engine's BoxIcon onto a QMessageBox, showing Ok for notices and Yes/No for questions.
 * ShowMessageEspecial maps TipoMensagem onto an icon and a Portuguese title. All texts pass
 * through textoTela. aplicaFormatoBrasileiro sets the default locale and installs Qt's own
 * translations.
 */
#include "data/ui/qt_interaction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace aplicmt::ui {

QString textoTela(const std::string& text) {
    QString s = QString::fromStdString(text);
    // "\r\n" goes first so that a pair becomes one break. "a\r\nb" becomes "a\nb"; replacing "\r"
    // first would give "a\n\nb".
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

namespace {

// Information falls out of the switch into the shared return below.
QMessageBox::Icon iconOf(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Warning:
            return QMessageBox::Warning;
        case BoxIcon::Error:
            return QMessageBox::Critical;
        case BoxIcon::Question:
            return QMessageBox::Question;
        case BoxIcon::Information:
            break;
    }
    return QMessageBox::Information;
}

QMessageBox::StandardButton exec(QMessageBox::Icon icon, const QString& caption,
                                 const QString& text, QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton,
                                 const std::vector<std::string>& buttonTexts, QWidget* parent) {
    QMessageBox box(icon, caption, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    // Texts are applied in the order box.buttons() gives. Extra texts are ignored, and buttons
    // beyond the list keep Qt's text.
    size_t i = 0;
    for (QAbstractButton* b : box.buttons()) {
        if (i >= buttonTexts.size()) break;
        b->setText(QString::fromStdString(buttonTexts[i++]));
    }
    if (icon == QMessageBox::Warning || icon == QMessageBox::Critical) QApplication::beep();
    box.exec();
    return box.standardButton(box.clickedButton());
}

}  // namespace

QtInteraction::QtInteraction(QWidget* parent) : parent_(parent) {
    // Exits the running event loop with code 1; callers may replace it.
    encerrar = [] { QCoreApplication::exit(1); };
}

void QtInteraction::show(const MessageBox& box) {
    // Whatever was pending is drawn first, so the box never sits over a half-painted window.
    QCoreApplication::processEvents();
    exec(iconOf(box.icon), QString::fromStdString(box.caption), textoTela(box.text),
         QMessageBox::Ok, QMessageBox::Ok, {}, parent_);
    // The program ends only after the box is closed; with encerrar emptied, nothing follows.
    if (box.terminates && encerrar) encerrar();
}

bool QtInteraction::ask(const MessageBox& question) {
    QCoreApplication::processEvents();
    // A question with the Information icon shows the Question icon instead. No is the default, so
    // only an explicit Yes returns true.
    const auto icon =
        question.icon == BoxIcon::Information ? QMessageBox::Question : iconOf(question.icon);
    return exec(icon, QString::fromStdString(question.caption), textoTela(question.text),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No, {},
                parent_) == QMessageBox::Yes;
}

QMessageBox::StandardButton ShowMessageEspecial(const std::string& text, TipoMensagem tipo,
                                                QMessageBox::StandardButtons buttons,
                                                const std::string& caption,
                                                QMessageBox::StandardButton defaultButton,
                                                const std::vector<std::string>& buttonTexts,
                                                QWidget* parent) {
    // Aplicacao keeps no icon and the application title, and never beeps, since exec beeps only
    // for Warning and Critical.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    const char* title = kTituloAplicacao;
    switch (tipo) {
        case TipoMensagem::Atencao:
            icon = QMessageBox::Warning;
            title = "Atenção";
            break;
        case TipoMensagem::Erro:
            icon = QMessageBox::Critical;
            title = "Erro";
            break;
        case TipoMensagem::Informacao:
            icon = QMessageBox::Information;
            title = "Informação";
            break;
        case TipoMensagem::Confirmacao:
            icon = QMessageBox::Question;
            title = "Confirmação";
            break;
        case TipoMensagem::Aplicacao:
            break;
    }
    const QString shownTitle =
        caption.empty() ? QString::fromUtf8(title) : QString::fromStdString(caption);
    return exec(icon, shownTitle, textoTela(text), buttons, defaultButton, buttonTexts, parent);
}

void aplicaFormatoBrasileiro() {
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    // The locale is set on every call; only the translator is limited to one install.
    QLocale::setDefault(brasil);
    static QTranslator* traducao = nullptr;
    // Without an application object it returns before creating a translator, and the locale is
    // still set. The static stays null after a failed load, so a later call tries again.
    if (traducao || !QCoreApplication::instance()) return;
    // Parented to the application, so it lives as long as the application does.
    auto* t = new QTranslator(QCoreApplication::instance());
    // "qt_pt_BR" brings the catalogues of the Qt modules with it.
    if (t->load(brasil, QStringLiteral("qt"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(t)) {
        traducao = t;
    } else {
        delete t;  // without the translations the English texts of Qt stay
    }
}

}  // namespace aplicmt::ui
