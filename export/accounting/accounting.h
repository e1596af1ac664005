// The accounting families as a whole.
#pragma once

namespace aplicmt::accounting {

// Adds the exporters of every accounting family to the program's registry (once). Whoever
// links aplicmt_export_accounting calls it before a run: it is also what brings the
// families' sources, with their layouts, into the program.
void registerAccounting();

}  // namespace aplicmt::accounting
