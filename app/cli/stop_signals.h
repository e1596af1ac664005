// SIGINT and SIGTERM for the command line: the first asks the run in progress to stop (it
// reads the flag at every row); a second, or one with no run to stop, ends the process at
// once with the shell's code for the signal.
#pragma once

#include <atomic>

namespace aplicmt::cli {

// Installs the handlers; called again after the database client is loaded, which sets
// handlers of its own.
void installStopSignals();
// The flag the next signal sets; nullptr: the next signal ends the process.
void setStopTarget(std::atomic<bool>* parar);
// 128 + the signal when one arrived, else `code`.
int exitCodeAfterSignal(int code);

}  // namespace aplicmt::cli
