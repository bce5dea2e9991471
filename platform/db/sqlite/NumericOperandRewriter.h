#pragma once
// Oracle converts a text that meets a number to a number: in a comparison
// (10 > '9', col_number = '007', a VARCHAR2 column = 5), an IN list, a
// BETWEEN, a DECODE and in arithmetic ('3' + 4, '1,5' * 2 with the session's
// decimal comma); ORA-01722 when the text is no number. Both engines would
// otherwise compare texts (SQLite) or read the literal as the other side's
// type (the server, so '1,5' or '2.5' against an integer fails). These passes
// wrap the text side in a conversion, on the statement tree of one level:
// the embedded engine's after its arithmetic has become calls, the server's
// after its translation.
//
// A literal number of more than 15 significant digits is refused here on the
// embedded engine (ORA-01426, see ExactNumbers.h), before SQLite reads it as
// a rounded double.

#include "platform/db/sqlite/OracleSqlTree.h"
#include "platform/db/sqlite/TypedColumnRewriter.h"

#include <functional>
#include <optional>

namespace vx::db::sqlite::rewrite {

struct NumericOperands {
    // The declared type of a column named by a node; nullopt when unknown.
    std::function<std::optional<ColumnType>(const Node&)> columnType;
    const char* toNumber = "TO_NUMBER";  // the engine's text-to-number call (session decimal character)
    const char* toText = "TO_CHAR";      // the engine's number-to-text call (Oracle's form)
    // Texts written as operands of + - * / are converted too (the embedded
    // engine's arithmetic calls convert them themselves).
    bool arithmetic = false;
};

// The comparisons and operands of `nodes` (one level; groups are the caller's).
void convertNumericOperands(Nodes& nodes, const NumericOperands& how);

// The same over `nodes` and every group nested in it, with no column types.
void convertNumericOperandsEverywhere(Nodes& nodes, const NumericOperands& how);

// Throws RewriteError ORA-01426 for a number literal of `nodes` (one level)
// with more than 15 significant digits.
void requireExactLiterals(const Nodes& nodes);

}  // namespace vx::db::sqlite::rewrite
