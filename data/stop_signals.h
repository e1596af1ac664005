// SIGINT and SIGTERM handled by the program itself (the embedded database engine installs
// handlers of its own when it loads; ours are set again after that).
#pragma once

namespace aplicmt {

// Installs `handler` for SIGINT and SIGTERM, system calls restarted after it.
void installStopHandler(void (*handler)(int));

namespace fb {
// A stop of the whole process: every call to the database in progress, and any begun after,
// is cancelled within a tenth of a second and fails with a message saying so. Only sets a
// flag, so a signal handler may call it.
void requestStop();
bool stopRequested();
// For tests: the process goes on as before the stop.
void clearStop();
}  // namespace fb

}  // namespace aplicmt
