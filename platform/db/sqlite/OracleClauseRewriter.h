#pragma once
// Oracle's clauses and special function forms that SQLite spells otherwise:
//   EXTRACT(YEAR FROM d)                 -> VX_EXTRACT('YEAR', d)
//   TRIM(LEADING 'x' FROM s)             -> LTRIM(s, 'x')  (TRAILING: RTRIM, BOTH: TRIM)
//   WHERE ... AND ROWNUM <= n            -> ... LIMIT n (before grouping when the query aggregates)
//   ROWNUM in the select list            -> ROW_NUMBER() OVER ()
//   OFFSET m ROWS FETCH NEXT n ROWS ONLY -> LIMIT n OFFSET m
// A form beyond these fails with ORA-03001 naming it, never with a different answer.

#include "platform/db/sqlite/OracleRewriter.h"
#include "platform/db/sqlite/OracleSqlTree.h"

namespace vx::db::sqlite::rewrite {

// Removes a trailing FOR UPDATE [OF ...] [NOWAIT | WAIT n] from a query and
// notes it in `t` (forUpdate, lockWaitSeconds).
void takeForUpdate(Nodes& nodes, Translation& t);
// For a query whose FOR UPDATE was taken: the statement that selects the ROWIDs
// of the rows it locks (t.lockSql, t.lockTables). ORA-01786 for a query whose
// rows are no table rows (DISTINCT, GROUP BY, set operators).
void addRowLockQuery(const Nodes& nodes, const Catalog& catalog, Translation& t);
// UPDATE / DELETE of one table: the statement that selects the ROWIDs of the
// rows it changes (t.lockSql, t.lockTables), so that it waits for rows another
// session holds, as on the server.
void addDmlRowLockQuery(const Nodes& nodes, const Catalog& catalog, Translation& t);

void rewriteSpecialForms(Nodes& nodes);
// The set of TRIM(... set FROM s) as written: a literal of one character, or ORA-30001.
void checkTrimSet(const Nodes& set);

// How an engine spells what the row-limit pass writes.
struct RowLimitStyle {
    // LIMIT's operand for "every row" (OFFSET without FETCH).
    const char* allRows = "-1";
    // The value that names a row of the table `qualifier` names, for a limit
    // counted before the rows are grouped (or ordered). The embedded engine's
    // is a dotted name, so that a later pass that gives the table an alias
    // renames its qualifier too.
    Node (*rowIdentity)(const std::string& qualifier) = [](const std::string& q) {
        Node n = Node::leaf(NodeKind::Name, q + ".ROWID");
        n.parts = {q, "ROWID"};
        return n;
    };
    // ROWNUM is counted before the query's ORDER BY as well, and over the
    // rows of a join of several tables.
    bool beforeOrdering = false;
};
void rewriteRowLimits(Nodes& nodes, const RowLimitStyle& style = {});

}  // namespace vx::db::sqlite::rewrite
