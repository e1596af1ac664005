// SIGINT and SIGTERM for the desktop: a session that logs out or a `kill` closes the program
// as "Sair" does, without its question; a run in progress is cancelled first. A second
// signal ends the process at once.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace aplicmt::desktop {

class StopSignals : public QObject {
    Q_OBJECT
  public:
    // Installs the handlers (again after the database client, which sets its own, is loaded).
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;
    static void install();
    // The stop signal received so far (0 when none): read where no event loop runs, as while
    // the database opens.
    static int received();

  signals:
    // On the GUI thread, once per process.
    void stopRequested(int signal);

  private:
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace aplicmt::desktop
