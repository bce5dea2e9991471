#pragma once
// Oracle's implicit conversions in comparisons, which SQLite's column
// affinities only imitate: a text compared with a NUMBER column is read as a
// number (ORA-01722 when it is none), a text compared with a DATE column goes
// through the session's date format, and a VARCHAR2 column compared with a
// number is read as a number. Only comparisons whose one side is a plain
// column of a table the catalog knows and whose other side is a literal or a
// parameter are converted; the literal side is converted, so that the
// column's index still serves the comparison. Any other number meeting a
// text converts the text (NumericOperandRewriter.h).

#include "platform/db/sqlite/OracleRewriter.h"
#include "platform/db/sqlite/OracleSqlTree.h"

namespace vx::db::sqlite::rewrite {

void convertComparisons(Nodes& nodes, const Catalog& catalog);

// The tables named after FROM / JOIN / UPDATE at the top level of `nodes`;
// a sub-query of the FROM list has an empty `physical` name.
struct TableRef {
    std::string physical;  // "VOREX_VEN__EQUIPE_VENDA"
    std::string alias;     // as written, upper case; empty when none
    const Catalog::Columns* columns = nullptr;
};
std::vector<TableRef> tablesOf(const Nodes& nodes, const Catalog& catalog);

}  // namespace vx::db::sqlite::rewrite
