#pragma once
// Oracle's REGEXP_... functions and LISTAGG as the server runs them.
//
// A pattern and a match parameter are read at translation, as Oracle reads
// them (sqlite/OracleRegex.h), and handed to the server's functions in its own
// syntax and flags; a bad pattern fails with Oracle's error before anything
// runs. Patterns and match parameters must therefore be literals: any other
// expression is ORA-03001 on the server.

#include "platform/db/sqlite/OracleSqlTree.h"

#include <functional>
#include <string_view>
#include <vector>

namespace vx::db::postgres {

bool isRegexpFunction(std::string_view upperName);

// The call of the "vx" function for REGEXP_<name>(args); `args` are already
// in the server's SQL ('' as NULL).
sqlite::rewrite::Node serverRegexpCall(std::string_view upperName, std::vector<sqlite::rewrite::Nodes> args);

// LISTAGG(expr [, delimiter]) WITHIN GROUP (ORDER BY ...) [OVER (PARTITION BY ...)]
// starting at in[name]: appends the server's aggregate to `out` and returns
// the index of the last node it took. `rewrite` turns Oracle nodes into the
// server's; `split` cuts a group's children at its top-level commas.
std::size_t serverListagg(const sqlite::rewrite::Nodes& in, std::size_t name,
                          const std::function<sqlite::rewrite::Nodes(const sqlite::rewrite::Nodes&)>& rewrite,
                          const std::function<std::vector<sqlite::rewrite::Nodes>(const sqlite::rewrite::Nodes&)>& split,
                          sqlite::rewrite::Nodes& out);

}  // namespace vx::db::postgres
