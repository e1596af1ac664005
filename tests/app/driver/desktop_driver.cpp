// Loaded into the real aplicmt-desktop (LD_PRELOAD) by the tests that need the program as a
// user runs it: once the main window is up it opens the "Geração" group, clicks " Gera XML",
// then "Iniciar Geração" of the form that opens, and writes every message box shown, and those
// clicks, one a line, to the file named by APLICMT_DRIVER_LOG. It answers no box: a box left up
// holds the program as it would hold a user. Only Qt's own classes are used, so nothing of the
// program is loaded twice.
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace {

void writeLine(const QString& line) {
    const QString path = qEnvironmentVariable("APLICMT_DRIVER_LOG");
    if (path.isEmpty()) return;
    QFile f(path);
    if (!f.open(QIODevice::Append | QIODevice::Text)) return;
    f.write(line.toUtf8() + '\n');
}

// The visible, enabled button of any window whose text, trimmed, is `text`.
QAbstractButton* findButton(const QString& text) {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QAbstractButton* b : top->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && b->text().trimmed() == text) return b;
    return nullptr;
}

class Driver : public QObject {
  public:
    explicit Driver(QObject* parent) : QObject(parent) {
        qApp->installEventFilter(this);
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &Driver::step);
        timer->start(20);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                writeLine(QStringLiteral("caixa: ") + box->windowTitle() + QStringLiteral(" | ") +
                          box->text());
        return QObject::eventFilter(watched, event);
    }

  private:
    void step() {
        // The group first: its buttons are hidden until it opens.
        static const QString kPassos[] = {QStringLiteral("Geração"), QStringLiteral("Gera XML"),
                                          QStringLiteral("Iniciar Geração")};
        if (passo_ >= 3) return;
        if (QAbstractButton* b = findButton(kPassos[passo_])) {
            writeLine(QStringLiteral("clique: ") + kPassos[passo_]);
            ++passo_;
            b->click();
        }
    }

    int passo_ = 0;
};

void startDriver() {
    // The program's QApplication is being built: the driver starts with its event loop.
    QTimer::singleShot(0, qApp, [] { new Driver(qApp); });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)
