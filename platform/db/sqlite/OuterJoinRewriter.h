#pragma once
// Oracle's "(+)" outer joins rewritten as LEFT JOINs.
//
// In every SELECT with a comma-separated FROM list, each top-level AND-term of
// the WHERE clause that carries "(+)" names its optional table (the one whose
// columns are marked); the term, without markers, becomes part of that
// table's ON condition and the table moves to a LEFT JOIN after the other
// FROM items. Terms without "(+)" stay in the WHERE clause, which is dropped
// when it becomes empty.

#include "platform/db/sqlite/OracleSqlTree.h"

namespace vx::db::sqlite::rewrite {

// Rewrites `nodes` (a statement or the inside of a group) and, first, every
// group nested in it. Throws RewriteError for joins Oracle rejects too.
void rewriteOuterJoins(Nodes& nodes);

}  // namespace vx::db::sqlite::rewrite
