#pragma once
// The server side of the Oracle dialect: the schema "vx" with the helpers the
// translated statements call (the session's clock and login, Oracle's date
// arithmetic, exact division, concatenation that skips nulls, DUAL,
// RAISE_APPLICATION_ERROR). Sessions find it first on their search path, so
// its operators are chosen over the server's own for the same types.

#include <string>

namespace vx::db::postgres {

// The statements that create the schema "vx" (run once, when the
// application's database is created).
const std::string& dialectObjectsScript();

// The search path every session of the application uses.
inline constexpr const char* kSearchPath = "vx, oracle, pg_catalog, public";

}  // namespace vx::db::postgres
