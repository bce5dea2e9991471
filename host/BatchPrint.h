#pragma once
// Printing selected bills without a display: the host's screen selects them,
// the module's export prints them with the preview off, and the job is kept
// as files (items, bills, printer bytes, preview pages).

#include "host/HostOptions.h"
#include "host/ModuleLoader.h"

namespace vx::host {

// Returns the process exit code; messages go to standard error.
int runBatchPrint(const HostOptions& options, const ModuleLoader& module);

}  // namespace vx::host
