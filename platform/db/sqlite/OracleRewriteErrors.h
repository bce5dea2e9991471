#pragma once
// The Oracle-style failures the statement rewriter reports. Messages never
// quote the statement text: it may hold a password (SET ROLE ... IDENTIFIED BY).

#include "platform/db/sqlite/OracleRewriter.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace vx::db::sqlite::rewrite {

inline RewriteError invalidStatement() {
    return {900, "ORA-00900: invalid SQL statement"};
}
inline RewriteError notProperlyEnded() {
    return {933, "ORA-00933: SQL command not properly ended"};
}
inline RewriteError unterminatedString() {
    return {1756, "ORA-01756: quoted string not properly terminated"};
}
inline RewriteError missingPassword() {
    return {988, "ORA-00988: missing or invalid password(s)"};
}
inline RewriteError zeroSequenceIncrement() {
    return {4002, "ORA-04002: INCREMENT must be a non-zero integer"};
}
inline RewriteError notEnoughArguments() {
    return {938, "ORA-00938: not enough arguments for function"};
}
inline RewriteError columnAmbiguous() {
    return {918, "ORA-00918: column ambiguously defined"};
}
inline RewriteError invalidIdentifier(const std::string& name) {
    return {904, "ORA-00904: \"" + name + "\": invalid identifier"};
}
inline RewriteError oneOuterJoinedTablePerPredicate() {
    return {1468, "ORA-01468: a predicate may reference only one outer-joined table"};
}
inline RewriteError mutualOuterJoin() {
    return {1416, "ORA-01416: two tables cannot be outer-joined to each other"};
}
inline RewriteError outerJoinWithAnsiJoin() {
    return {25156, "ORA-25156: old style outer join (+) cannot be used with ANSI joins"};
}
inline RewriteError missingExpression() {
    return {936, "ORA-00936: missing expression"};
}
inline RewriteError notSingleGroup() {
    return {937, "ORA-00937: not a single-group group function"};
}
inline RewriteError notGroupByExpression() {
    return {979, "ORA-00979: not a GROUP BY expression"};
}
inline RewriteError outerJoinInOrOrIn() {
    return {1719, "ORA-01719: outer join operator (+) not allowed in operand of OR or IN"};
}
inline RewriteError invalidCharacter() {
    return {911, "ORA-00911: invalid character"};
}
// Parentheses, CASE expressions or operator chains nested beyond what the
// rewriter walks (Oracle's own parser stops far earlier).
constexpr std::size_t kMaxNesting = 255;
inline RewriteError nestedTooDeeply() {
    return {3001, "ORA-03001: unimplemented feature: expressions nested deeper than 255 levels"};
}
// Line and column (from 1) of `offset` in a statement text.
inline std::pair<int, int> lineAndColumn(std::string_view text, std::size_t offset) {
    int line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return {line, static_cast<int>(offset - lineStart) + 1};
}
// PL/SQL statements and declarations that no block runner runs.
inline constexpr std::array<std::string_view, 14> kPlsqlStatementsOutsideSubset = {
    "LOOP", "WHILE", "FOR", "GOTO", "EXIT", "CONTINUE", "OPEN", "FETCH", "CLOSE", "EXECUTE", "CASE", "PRAGMA", "FORALL", "PIPE"};
inline constexpr std::array<std::string_view, 6> kPlsqlDeclarationsOutsideSubset = {"CURSOR",    "TYPE",     "PRAGMA",
                                                                                   "PROCEDURE", "FUNCTION", "SUBTYPE"};
// A PL/SQL construct the block runner does not run: named in the error, with its place in `text`.
inline RewriteError outsidePlsqlSubset(std::string_view text, const std::string& construct, std::size_t offset) {
    const auto [line, column] = lineAndColumn(text, offset);
    return {6550, "ORA-06550: line " + std::to_string(line) + ", column " + std::to_string(column) +
                      ":\nPLS-00103: " + construct + " is outside the supported PL/SQL subset"};
}
inline RewriteError undeclaredRoutine(const std::string& name, int line, int column) {
    return {6550, "ORA-06550: line " + std::to_string(line) + ", column " + std::to_string(column) +
                      ":\nPLS-00201: identifier '" + name + "' must be declared"};
}

}  // namespace vx::db::sqlite::rewrite
