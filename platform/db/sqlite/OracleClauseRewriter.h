#pragma once
// Oracle's clauses and special function forms that SQLite spells otherwise:
//   EXTRACT(YEAR FROM d)                 -> VX_EXTRACT('YEAR', d)
//   TRIM(LEADING 'x' FROM s)             -> LTRIM(s, 'x')  (TRAILING: RTRIM, BOTH: TRIM)
//   WHERE ... AND ROWNUM <= n            -> ... LIMIT n (before grouping when the query aggregates)
//   ROWNUM in the select list            -> ROW_NUMBER() OVER ()
//   OFFSET m ROWS FETCH NEXT n ROWS ONLY -> LIMIT n OFFSET m
// A form beyond these fails with ORA-03001 naming it, never with a different answer.

#include "platform/db/sqlite/OracleSqlTree.h"

namespace vx::db::sqlite::rewrite {

void rewriteSpecialForms(Nodes& nodes);
void rewriteRowLimits(Nodes& nodes);

}  // namespace vx::db::sqlite::rewrite
