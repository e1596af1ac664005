// SIGINT and SIGTERM handled by the program itself (the embedded database engine installs
// handlers of its own when it loads; ours are set again after that).
#pragma once

namespace aplicmt {

// Installs `handler` for SIGINT and SIGTERM, system calls restarted after it.
void installStopHandler(void (*handler)(int));

}  // namespace aplicmt
