#pragma once
// The server's part of Oracle's regular-expression functions and LISTAGG:
// functions in the schema "vx" that the translated calls name (see PgRegexCalls.h).

#include <string>

namespace vx::db::postgres {

// Run once, after dialectObjectsScript(), when the application's database is created.
const std::string& regexObjectsScript();

}  // namespace vx::db::postgres
