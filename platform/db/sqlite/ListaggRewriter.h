#pragma once
// LISTAGG(expr [, delimiter]) WITHIN GROUP (ORDER BY ...) [OVER (...)]:
// SQLite takes no ORDER BY inside an aggregate, so the call becomes
// VX_LISTAGG(expr, delimiter, key1, 'AL', key2, 'DF', ...), the keys with
// their direction (A/D) and null placement (F/L), which the aggregate
// (ListaggAggregate.h) sorts by itself.

#include "platform/db/sqlite/OracleSqlTree.h"

namespace vx::db::sqlite::rewrite {

// LISTAGG(DISTINCT ...) and ON OVERFLOW: ORA-03001 on both engines. `children`
// are those of the call's argument group.
void refuseUnsupportedListagg(const Nodes& children);

// Runs after addOracleNullOrdering: every ORDER BY term has its NULLS FIRST/LAST.
void rewriteListagg(Nodes& nodes);

}  // namespace vx::db::sqlite::rewrite
