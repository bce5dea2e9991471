/*
 * Helpers that read a SELECT from a flat node list. They tell which words and operators are which,
 * where the select list starts and ends, how it splits into items, and where each item's
 * expression stops before its alias. containsAggregate and isAggregateCall let a caller decide
 * whether a query is aggregated, ignoring sub-queries and analytic calls. Each function only reads
 * the nodes and returns indexes into the same list.
 */
#include "platform/db/sqlite/SelectClauses.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace vx::db::sqlite::rewrite {

namespace {

constexpr std::size_t npos = std::string::npos;

// Words after which a following word is an operand, not an alias.
bool takesOperand(const Node& n) {
    // Used by selectItems: a word after one of these is still part of the expression, as in "X IS
    // NULL" or "NOT FLAG".
    static constexpr std::array<std::string_view, 20> words = {
        "CASE",    "WHEN",   "THEN",  "ELSE",     "AND",    "OR",  "NOT", "IS",   "IN",     "LIKE",
        "BETWEEN", "ESCAPE", "PRIOR", "DISTINCT", "UNIQUE", "ALL", "ANY", "SOME", "EXISTS", "SELECT"};
    return isOneOf(n, words);
}

}  // namespace

// Only Operator nodes qualify; "*" is in the list, so callers tell the wildcard apart themselves.
bool isBinaryOperator(const Node& n) {
    static constexpr std::array<std::string_view, 13> ops = {"+",  "-",  "*", "/", "||", "=", "<>",
                                                             "!=", "^=", "<", ">", "<=", ">="};
    return n.kind == NodeKind::Operator &&
           std::any_of(ops.begin(), ops.end(), [&n](std::string_view o) { return n.text == o; });
}

// Unlike the outer-join rewriter's list, this one includes WHERE.
bool endsClause(const Node& n) {
    static constexpr std::array<std::string_view, 16> words = {
        "WHERE",   "GROUP", "ORDER", "HAVING", "UNION",  "INTERSECT", "EXCEPT", "MINUS",
        "CONNECT", "START", "FOR",   "LIMIT",  "OFFSET", "FETCH",     "WINDOW", "RETURNING"};
    return n.isOp(";") || isOneOf(n, words);
}

bool isSetOperator(const Node& n) {
    return n.isWord("UNION") || n.isWord("INTERSECT") || n.isWord("EXCEPT") || n.isWord("MINUS");
}

// Words that appear in expressions without being column names; callers skip them when collecting
// columns.
bool isExpressionKeyword(const Node& n) {
    static constexpr std::array<std::string_view, 62> words = {
        "CASE", "WHEN", "THEN", "ELSE", "END", "AND", "OR", "NOT", "NULL", "IS", "IN", "LIKE", "BETWEEN", "ESCAPE",
        "AS", "DISTINCT", "UNIQUE", "ALL", "EXISTS", "ANY", "SOME", "PRIOR", "TRUE", "FALSE", "YEAR", "MONTH", "DAY",
        "HOUR", "MINUTE", "SECOND", "LEADING", "TRAILING", "BOTH", "FROM", "INTERVAL", "TO", "DATE", "TIMESTAMP",
        "ROWNUM", "LEVEL", "ROWID", "SYSDATE", "USER", "UID", "CURRENT_DATE", "SYSTIMESTAMP", "CURRENT_TIMESTAMP",
        "COLLATE", "NOCASE", "ORDER", "BY", "WITHIN", "GROUP", "OVER", "NULLS", "FIRST", "LAST", "ASC", "DESC",
        "PARTITION", "KEEP", "DENSE_RANK"};
    return isOneOf(n, words);
}

bool isAggregateCall(const Nodes& nodes, std::size_t i) {
    static constexpr std::array<std::string_view, 15> aggregates = {
        "COUNT",   "SUM",          "AVG",   "MIN",        "MAX",         "STDDEV",  "VARIANCE", "MEDIAN",
        "LISTAGG", "GROUP_CONCAT", "TOTAL", "STDDEV_POP", "STDDEV_SAMP", "VAR_POP", "VAR_SAMP"};
    // A name is an aggregate only when a group follows it, so a column called COUNT is not one.
    if (!isOneOf(nodes[i], aggregates)) return false;
    const std::size_t args = nextSignificant(nodes, i + 1);
    if (args >= nodes.size() || nodes[args].kind != NodeKind::Group) return false;
    std::size_t after = nextSignificant(nodes, args + 1);
    // LISTAGG(...) WITHIN GROUP (...) OVER (...)
    if (after < nodes.size() && nodes[after].isWord("WITHIN")) {
        after = nextSignificant(nodes, after + 1);
        if (after < nodes.size()) after = nextSignificant(nodes, after + 1);
        if (after < nodes.size()) after = nextSignificant(nodes, after + 1);
    }
    // An OVER after the call makes it analytic: "SUM(X) OVER (PARTITION BY Y)" is no aggregate.
    return !(after < nodes.size() && nodes[after].isWord("OVER"));
}

bool isWithinGroup(const Nodes& nodes, std::size_t i) {
    if (!nodes[i].isWord("GROUP")) return false;
    const std::size_t before = previousSignificant(nodes, i);
    return before != npos && nodes[before].isWord("WITHIN");
}

// Sub-queries are skipped, because their aggregates belong to their own SELECT.
bool containsAggregate(const Nodes& nodes, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
        const Node& n = nodes[i];
        if (n.kind == NodeKind::Word && isAggregateCall(nodes, i)) return true;
        if (n.kind == NodeKind::Group && !isSubquery(n) && containsAggregate(n.children, 0, n.children.size()))
            return true;
    }
    return false;
}

std::size_t selectListStart(const Nodes& nodes, std::size_t select) {
    std::size_t i = nextSignificant(nodes, select + 1);
    // Skips at most one DISTINCT, UNIQUE or ALL; the result is the first significant node of the
    // list, or nodes.size().
    if (i < nodes.size() && (nodes[i].isWord("DISTINCT") || nodes[i].isWord("UNIQUE") || nodes[i].isWord("ALL")))
        i = nextSignificant(nodes, i + 1);
    return i;
}

std::size_t selectListEnd(const Nodes& nodes, std::size_t listStart) {
    // Words the server does not reserve (OFFSET, LIMIT, FETCH, ...) may be
    // aliases in a select list: only reserved ones end it.
    static constexpr std::array<std::string_view, 10> reserved = {
        "WHERE", "GROUP", "ORDER", "HAVING", "UNION", "INTERSECT", "MINUS", "CONNECT", "START", "FOR"};
    // The GROUP of WITHIN GROUP does not end the list; FROM, INTO, ";" or the end of the nodes
    // does.
    std::size_t i = listStart;
    while (i < nodes.size() && !nodes[i].isWord("FROM") && !nodes[i].isWord("INTO") && !nodes[i].isOp(";") &&
           (!isOneOf(nodes[i], reserved) || isWithinGroup(nodes, i)))
        ++i;
    return i;
}

std::vector<SelectItem> selectItems(const Nodes& nodes, std::size_t select) {
    std::vector<SelectItem> items;
    const std::size_t start = selectListStart(nodes, select);
    const std::size_t stop = selectListEnd(nodes, start);
    std::size_t begin = start;
    // The extra step at i == stop closes the last item; items split at every comma of this level,
    // since commas inside groups are in their children.
    for (std::size_t i = start; i <= stop; ++i) {
        if (i < stop && !nodes[i].isOp(",")) continue;
        SelectItem item{begin, i, i};
        while (item.begin < item.end && !nodes[item.begin].significant()) ++item.begin;
        while (item.end > item.begin && !nodes[item.end - 1].significant()) --item.end;
        item.exprEnd = item.end;
        begin = i + 1;
        // An empty item, as between two commas, is kept with begin == end so callers still see it.
        if (item.begin == item.end) {
            items.push_back(item);
            continue;
        }
        const std::size_t last = item.end - 1;
        const std::size_t before = previousSignificant(nodes, last);
        const Node& l = nodes[last];
        // END and NULL close expressions such as CASE ... END and X IS NULL, so they never count
        // as aliases.
        const bool candidate =
            (l.kind == NodeKind::Word && !l.isWord("END") && !l.isWord("NULL")) || l.kind == NodeKind::QuotedIdent;
        // The alias candidate needs another node before it in the item, so "SELECT X" has no
        // alias. "A + B TOTAL" ends its expression before TOTAL and "A AS T" before AS, while in
        // "A - B" the B stays in the expression because an operator precedes it.
        if (candidate && before != npos && before >= item.begin) {
            const Node& b = nodes[before];
            if (b.isWord("AS")) {
                item.exprEnd = before;
            } else if (b.kind != NodeKind::Operator && !takesOperand(b)) {
                item.exprEnd = last;
            }
            while (item.exprEnd > item.begin && !nodes[item.exprEnd - 1].significant()) --item.exprEnd;
        }
        items.push_back(item);
    }
    return items;
}

}  // namespace vx::db::sqlite::rewrite
