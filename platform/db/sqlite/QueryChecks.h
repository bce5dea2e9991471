#pragma once
// Statements the server refuses although SQLite would run them, with the
// server's error: a missing operand (ORA-00936) and columns outside the
// groups of an aggregate query (ORA-00937, ORA-00979).

#include "platform/db/sqlite/OracleSqlTree.h"

namespace vx::db::sqlite::rewrite {

// On the statement as written. Throws RewriteError 936.
void checkMissingExpressions(const Nodes& nodes);

// On the rewritten statement (names in their final form). Throws RewriteError
// 937 (aggregates without GROUP BY beside a plain column) or 979 (a column in
// no GROUP BY expression).
void checkGrouping(const Nodes& nodes);

}  // namespace vx::db::sqlite::rewrite
