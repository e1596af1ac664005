#include "app/cli/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include "data/stop_signals.h"

namespace aplicmt::cli {

namespace {

std::atomic<std::atomic<bool>*> g_target{nullptr};
volatile sig_atomic_t g_signal = 0;

extern "C" void onStopSignal(int sig) {
    std::atomic<bool>* target = g_target.load();
    if (g_signal != 0 || target == nullptr) _exit(128 + sig);
    g_signal = sig;
    target->store(true);
    // A statement that runs long before its first row is cut as well.
    fb::requestStop();
}

}  // namespace

void installStopSignals() {
    installStopHandler(onStopSignal);
}

void setStopTarget(std::atomic<bool>* parar) {
    g_target.store(parar);
}

int exitCodeAfterSignal(int code) {
    return g_signal != 0 ? 128 + g_signal : code;
}

}  // namespace aplicmt::cli
