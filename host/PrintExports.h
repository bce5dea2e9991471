#pragma once
// The module's print exports as the host reaches them.

#include "host/ModuleLoader.h"
#include "host/shared/TF_Fretes_CTRC.h"

#include <QString>

namespace vx::host {

using PrintExport = void (*)(TF_Fretes_CTRC**);

// "castelvo" or "dunmora"; throws std::runtime_error when the module lacks it.
PrintExport printExport(const ModuleLoader& module, const QString& layout);

}  // namespace vx::host
