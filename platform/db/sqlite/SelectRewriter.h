#pragma once
// Rewrites of queries that keep Oracle's meaning of names and rows: a
// table's own name as the qualifier of its columns, the column headers of
// unaliased expressions, and scalar sub-queries that give at most one row.

#include "platform/db/sqlite/OracleRewriter.h"
#include "platform/db/sqlite/OracleSqlTree.h"

namespace vx::db::sqlite::rewrite {

// On the statement as written: every select item that is an expression gets
// the header the server gives it (its text in capitals, blanks outside quotes
// removed; NEXTVAL/CURRVAL for a sequence) as a quoted alias. Plain columns,
// "*" and aliased items stay as they are.
void addColumnHeaders(Nodes& nodes, const Catalog& catalog);

// On the rewritten statement: a schema table listed without an alias in a
// FROM clause ("VOREX_VEN__EQUIPE_VENDA") is aliased with its own name
// ("EQUIPE_VENDA"), and the columns qualified with its schema name follow.
void qualifyByOwnTableNames(Nodes& nodes);

// On the rewritten statement: a scalar sub-query fails with ORA-01427 when it
// gives more than one row (SQLite would take the first).
void guardSingleRowSubqueries(Nodes& nodes);

}  // namespace vx::db::sqlite::rewrite
