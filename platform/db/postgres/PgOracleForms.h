#pragma once
// Oracle's query forms that the server spells otherwise, or would answer
// differently, on the statement tree the server dialect works on:
//   - before translation (the statement as written): a missing operand
//     (ORA-00936), DATE literals that are no date, EXTRACT of a field a DATE
//     has not (ORA-30076), a TRIM set of more than one character (ORA-30001),
//     and the column names Oracle gives to unaliased expressions
//     ("COUNT(*)", "NVL(X,0)");
//   - after translation: ROWNUM and OFFSET/FETCH as the embedded engine reads
//     them (the row-limit pass of the shared tree), counted before the query's
//     grouping and ordering; a column named OFFSET stays a column.

#include "platform/db/sqlite/OracleSqlTree.h"

#include <string>

namespace vx::db::postgres {

class RoutineCatalog;

// On the statement as written. Throws RewriteError.
void checkOracleForms(const sqlite::rewrite::Nodes& oracleTree);

// On a query as written: every unaliased expression of a select list the
// rest of the statement can read gets Oracle's column name as its alias.
void addOracleColumnNames(sqlite::rewrite::Nodes& oracleTree, const RoutineCatalog& routines);

// On the translated statement. Throws RewriteError (ORA-03001 for a ROWNUM
// condition that has no Oracle answer here).
void rewriteRowLimitsForServer(sqlite::rewrite::Nodes& nodes);

// What an INSERT ... VALUES or UPDATE ... SET stores, for the ORA-12899 text
// of a value too long for its column: the target table, and a query giving
// one row (column name in the server's case, length in characters) per
// stored text value (an UPDATE: per row it changes), with the statement's
// own parameters. Empty for any other statement, and where a value cannot
// be evaluated twice (a sequence's NEXTVAL).
struct StoredValues {
    std::string schema, table;  // the server's names
    std::string lengthsQuery;
};
StoredValues storedValuesOf(const sqlite::rewrite::Nodes& translated);

}  // namespace vx::db::postgres
