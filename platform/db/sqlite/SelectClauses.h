#pragma once
// How the rewriting passes read a query level of the tree: its SELECT
// keywords, the items of a select list with their aliases, aggregate calls
// and the keywords that are never column names.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/db/sqlite/OracleSqlTree.h"

namespace vx::db::sqlite::rewrite {

// One item of a select list: nodes [begin, end) without outer blanks; the
// expression is [begin, exprEnd), an alias (with its AS) follows it.
struct SelectItem {
    std::size_t begin = 0;
    std::size_t exprEnd = 0;
    std::size_t end = 0;
    bool aliased() const { return exprEnd != end; }
};

// Index of the first item's node after SELECT [DISTINCT | UNIQUE | ALL].
std::size_t selectListStart(const Nodes& nodes, std::size_t select);
// The items of the select list of the SELECT at nodes[select]; the list ends
// at FROM or INTO of the same level.
std::vector<SelectItem> selectItems(const Nodes& nodes, std::size_t select);
// Index of the FROM (or INTO, or end) that ends the select list starting at `listStart`.
std::size_t selectListEnd(const Nodes& nodes, std::size_t listStart);

template <std::size_t N>
bool isOneOf(const Node& n, const std::array<std::string_view, N>& upperWords) {
    return n.kind == NodeKind::Word &&
           std::any_of(upperWords.begin(), upperWords.end(), [&n](std::string_view w) { return n.isWord(w); });
}

// + - * / || and the comparisons: operators between two operands.
bool isBinaryOperator(const Node& node);

// A keyword that ends a query's clause at its level (GROUP, ORDER, UNION, ...).
bool endsClause(const Node& node);
bool isSetOperator(const Node& node);
// Words that are never column names inside an expression.
bool isExpressionKeyword(const Node& node);
// nodes[i] is the name of an aggregate called with nodes[next] (a group), and
// no OVER makes it a window function.
bool isAggregateCall(const Nodes& nodes, std::size_t i);
// nodes[i] is the GROUP of LISTAGG(...) WITHIN GROUP (...), no GROUP BY clause.
bool isWithinGroup(const Nodes& nodes, std::size_t i);
// An aggregate call anywhere in [begin, end), sub-queries excluded.
bool containsAggregate(const Nodes& nodes, std::size_t begin, std::size_t end);

}  // namespace vx::db::sqlite::rewrite
