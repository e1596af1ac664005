/*
 * Turns SIGINT and SIGTERM into a Qt signal: the handler only records the first signal and writes
 * its number as one byte to a non-blocking pipe, and a QSocketNotifier on the read end drains it
 * on the GUI thread, emitting stopRequested for each byte.
 */
#include "app/desktop/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "data/stop_signals.h"

namespace aplicmt::desktop {

namespace {

// The handler only writes the signal number to a pipe; the GUI thread reads it.
int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_received = 0;

extern "C" void onStopSignal(int sig) {
    // A second signal, or one that arrives before the pipe exists, exits at once with status 128
    // plus the number, 130 for SIGINT.
    if (g_received != 0 || g_pipe[1] < 0) _exit(128 + sig);
    g_received = sig;
    const unsigned char b = static_cast<unsigned char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &b, 1);
}

}  // namespace

void StopSignals::install() {
    installStopHandler(onStopSignal);
}

int StopSignals::received() {
    return g_received;
}

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_pipe[0] = g_pipe[1] = -1;
    if (g_pipe[0] >= 0) {
        notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] {
            unsigned char b = 0;
            while (::read(g_pipe[0], &b, 1) == 1) emit stopRequested(b);
        });
    }
    install();
}

StopSignals::~StopSignals() {
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
}

}  // namespace aplicmt::desktop
