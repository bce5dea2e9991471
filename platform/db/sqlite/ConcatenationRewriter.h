#pragma once
// Oracle's "||" skips null operands ('a' || NULL is 'a'; only when every
// operand is null is the result null), SQLite's yields NULL as soon as one
// operand is. Every chain "a || b || c" becomes VX_CONCAT(a, b, c), the
// connection's null-skipping concatenation.
//
// Oracle gives "||" the precedence of binary "+" and "-", evaluated left to
// right, below "*" and "/": "a + b || c" concatenates the sum, and in
// "a || b + c" the concatenation is converted to a number (TO_NUMBER, so text
// that is no number fails with ORA-01722 as on the server).

#include "platform/db/sqlite/OracleSqlTree.h"

namespace vx::db::sqlite::rewrite {

// Rewrites the chains in `nodes` and in every group nested in it; a sequence
// without "||" is left exactly as it is.
void rewriteConcatenation(Nodes& nodes);

}  // namespace vx::db::sqlite::rewrite
