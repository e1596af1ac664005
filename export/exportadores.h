// Every exporter family of the program. The front ends and the tests that run
// whole exports call registerExporters() once before a run, so that they all see the same
// exporters; a new family adds its register function here and its library to
// aplicmt_exporters.
#pragma once

namespace aplicmt {

// Adds the exporters of every family to the program's registry (once).
void registerExporters();

}  // namespace aplicmt
