#pragma once
// Oracle sorts nulls as the largest values (last ascending, first
// descending); SQLite sorts them as the smallest. Every ORDER BY term without
// its own NULLS FIRST/LAST gets Oracle's placement spelled out.

#include "platform/db/sqlite/OracleSqlTree.h"

namespace vx::db::sqlite::rewrite {

// Rewrites every ORDER BY in `nodes`, nested groups (sub-queries, OVER (...)) included.
void addOracleNullOrdering(Nodes& nodes);

}  // namespace vx::db::sqlite::rewrite
