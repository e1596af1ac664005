/*
 * Installs one handler for both SIGINT and SIGTERM; SA_RESTART makes interrupted system calls
 * resume once it returns.
 */
#include "data/stop_signals.h"

#include <signal.h>

namespace aplicmt {

void installStopHandler(void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

}  // namespace aplicmt
