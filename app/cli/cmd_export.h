// The export command's options turned into the export form's state, as the window would hold
// it; no database, no file.
#pragma once

#include <string>

#include "app/cli/commands.h"
#include "export/engine/run_driver.h"

namespace aplicmt::cli {

// Fills `form` from `args`; the reason when a chosen file is not one of the type's.
std::string exportForm(const ExportArgs& args, engine::ExportForm& form);

// The document `--log-format json` prints for a run that ended before it began (outcome
// "failed", no files), as one line without its line break.
std::string exportFailureJson(int code, const std::string& message);

}  // namespace aplicmt::cli
