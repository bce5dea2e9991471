#pragma once
// The check ex_equipe makes before it shows the sales-team screen modally:
// the local clock must be within 3 hours of the server's, bounds included.

#include "platform/db/Variant.h"

namespace vx::module {

inline constexpr double kClockTolerance = 0.125;  // days: 3 hours

inline bool clockDiffersFromServer(vx::db::DateTime server, vx::db::DateTime local) {
    return server.days - kClockTolerance > local.days || server.days + kClockTolerance < local.days;
}

}  // namespace vx::module
