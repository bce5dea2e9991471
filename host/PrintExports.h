#pragma once
// The module's exports that open screens and print, as the host reaches them.

#include "host/ModuleLoader.h"
#include "host/shared/TF_Fretes_CTRC.h"

#include <QString>

#include <cstdint>

namespace vx::host {

using PrintExport = void (*)(TF_Fretes_CTRC**);

// "castelvo" or "dunmora"; throws std::runtime_error when the module lacks it.
PrintExport printExport(const ModuleLoader& module, const QString& layout);

// ex_equipe: an ignored 32-bit value, then the modal flag in one byte (non-zero = modal).
using SalesTeamExport = void (*)(std::int32_t, std::uint8_t);
// Throws std::runtime_error when the module lacks it.
SalesTeamExport salesTeamExport(const ModuleLoader& module);

}  // namespace vx::host
