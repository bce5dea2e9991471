/*
 * Checks a statement for two kinds of query the server refuses, and throws the server's error for
 * them. checkMissingExpressions walks the tree for an operator or operand-taking keyword with
 * nothing after it, empty parentheses that are not a call, and empty list entries. checkGrouping
 * finds every SELECT at any depth and hands it to checkSelect. checkSelect uses selectItems and
 * clausesOf to find the select list, GROUP BY and HAVING, then compares the columns collectColumns
 * finds in the list and in HAVING with those named in GROUP BY.
 */
#include "platform/db/sqlite/QueryChecks.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

#include "platform/db/sqlite/OracleRewriteErrors.h"
#include "platform/db/sqlite/SelectClauses.h"

namespace vx::db::sqlite::rewrite {

namespace {

constexpr std::size_t npos = std::string::npos;

// Keywords that must be followed by an operand.
bool wantsOperand(const Node& n) {
    // endsOperand checks what follows each of these words.
    static constexpr std::array<std::string_view, 13> words = {
        "SELECT", "WHERE", "AND", "OR", "NOT", "HAVING", "WHEN", "THEN", "ELSE", "BY", "LIKE", "BETWEEN", "ESCAPE"};
    return isOneOf(n, words);
}

// What may not follow an operator or a keyword that wants an operand.
bool endsOperand(const Nodes& nodes, std::size_t next) {
    // Running off the end of the nodes counts as a missing operand, so "WHERE A =" throws.
    if (next >= nodes.size()) return true;
    const Node& n = nodes[next];
    static constexpr std::array<std::string_view, 15> words = {"FROM",  "WHERE",     "GROUP", "ORDER",  "HAVING",
                                                               "UNION", "INTERSECT", "MINUS", "EXCEPT", "AND",
                                                               "OR",    "THEN",      "ELSE",  "END",    "INTO"};
    return n.isOp(",") || n.isOp(";") || isOneOf(n, words);
}

// "*" standing for all columns rather than for a product.
bool isStar(const Nodes& nodes, std::size_t i) {
    // A "*" first in the nodes, or after a comma, a dot (T.*), SELECT or a set quantifier, is the
    // column wildcard, not multiplication.
    const std::size_t p = previousSignificant(nodes, i);
    if (p == npos) return true;
    const Node& b = nodes[p];
    return b.isOp(",") || b.isOp(".") || b.isWord("SELECT") || b.isWord("DISTINCT") || b.isWord("UNIQUE") ||
           b.isWord("ALL");
}

// A column's name without its quotes ("Col" and T."Col" are one column).
std::string columnName(const std::string& text) {
    // Quoted names keep their case without the quotes; others are upper-cased, so col and COL
    // compare equal but "col" does not.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return toUpperAscii(text);
}

// Appends the names of the columns in [begin, end) as columnName spells them; keywords, aliases
// after AS and function names are left out.
void collectColumns(const Nodes& nodes, std::size_t begin, std::size_t end, std::vector<std::string>& out) {
    for (std::size_t i = begin; i < end; ++i) {
        const Node& n = nodes[i];
        if (!n.significant()) continue;
        const std::size_t next = nextSignificant(nodes, i + 1);
        // A node followed by a group is a function name, not a column.
        const bool call = next < nodes.size() && nodes[next].kind == NodeKind::Group;
        const std::size_t p = previousSignificant(nodes, i);
        const bool afterAs = p != npos && nodes[p].isWord("AS");
        switch (n.kind) {
            case NodeKind::Group: {
                if (isSubquery(n)) break;
                // The window of an analytic function and the order of WITHIN GROUP are no columns of the row.
                if (p != npos && (nodes[p].isWord("OVER") || nodes[p].isWord("GROUP"))) break;
                collectColumns(n.children, 0, n.children.size(), out);
                break;
            }
            case NodeKind::Word:
                if (call) {
                    // An aggregate's arguments are skipped by stepping onto its group; a
                    // non-aggregate call's group is visited next, and its columns are counted.
                    if (isAggregateCall(nodes, i)) i = next;
                } else if (!afterAs && !isExpressionKeyword(n)) {
                    out.push_back(toUpperAscii(n.text));
                }
                break;
            case NodeKind::QuotedIdent:
                if (!afterAs) out.push_back(columnName(n.text));
                break;
            case NodeKind::Name:
                // A qualified name counts by its last part, so T.COL and COL are one column.
                if (!call) out.push_back(columnName(n.parts.back()));
                break;
            case NodeKind::Operator:
                // "*" of a select list; COUNT(*)'s stands alone in its parentheses.
                if (n.text == "*" && p != npos && isStar(nodes, i)) out.push_back("*");
                break;
            default:
                break;
        }
    }
}

// The GROUP BY list [begin, end) and the HAVING condition of the SELECT at nodes[select].
struct Clauses {
    // npos in a pair means the clause is absent.
    std::size_t groupBegin = npos, groupEnd = npos;
    std::size_t havingBegin = npos, havingEnd = npos;
};

// Words that end the query level in which GROUP BY and HAVING are looked for.
bool endsQueryLevel(const Node& n) {
    return n.isWord("SELECT") || isSetOperator(n) || n.isWord("ORDER") || n.isOp(";") || n.isWord("FETCH") ||
           n.isWord("LIMIT") || n.isWord("OFFSET") || n.isWord("FOR") || n.isWord("WINDOW");
}

// Each clause runs to the end of the level unless the other follows it: "GROUP BY A HAVING
// COUNT(*) > 1" gives group [A] and having [COUNT(*) > 1], and HAVING before GROUP BY is cut the
// same way.
Clauses clausesOf(const Nodes& nodes, std::size_t select) {
    std::size_t stop = select + 1;
    while (stop < nodes.size() && !endsQueryLevel(nodes[stop])) ++stop;
    Clauses c;
    for (std::size_t i = select + 1; i < stop; ++i) {
        // LISTAGG(...) WITHIN GROUP (ORDER BY ...) is no GROUP BY clause.
        if (nodes[i].isWord("GROUP") && !isWithinGroup(nodes, i)) {
            const std::size_t by = nextSignificant(nodes, i + 1);
            // A GROUP without BY still starts its list right after GROUP.
            c.groupBegin = by < stop && nodes[by].isWord("BY") ? by + 1 : i + 1;
            c.groupEnd = stop;
            if (c.havingBegin != npos && c.havingEnd == stop) c.havingEnd = i;
        } else if (nodes[i].isWord("HAVING")) {
            c.havingBegin = i + 1;
            c.havingEnd = stop;
            if (c.groupBegin != npos && c.groupEnd == stop) c.groupEnd = i;
        }
    }
    return c;
}

void checkSelect(const Nodes& nodes, std::size_t select) {
    const std::vector<SelectItem> items = selectItems(nodes, select);
    const Clauses clauses = clausesOf(nodes, select);
    const bool grouped = clauses.groupBegin != npos;
    // A query is aggregated when it has GROUP BY, or an aggregate call in the select list or in
    // HAVING; otherwise no column is checked.
    bool aggregated = grouped;
    for (const SelectItem& item : items) aggregated = aggregated || containsAggregate(nodes, item.begin, item.exprEnd);
    if (clauses.havingBegin != npos)
        aggregated = aggregated || containsAggregate(nodes, clauses.havingBegin, clauses.havingEnd);
    if (!aggregated) return;

    // A column is grouped when a GROUP BY expression names it (an expression
    // of several columns groups each of them: the check never refuses what
    // the server might accept).
    std::set<std::string> groupedColumns;
    if (grouped) {
        std::vector<std::string> names;
        collectColumns(nodes, clauses.groupBegin, clauses.groupEnd, names);
        groupedColumns.insert(names.begin(), names.end());
    }
    const auto check = [&](std::size_t begin, std::size_t end) {
        std::vector<std::string> used;
        collectColumns(nodes, begin, end, used);
        for (const std::string& column : used) {
            // "SELECT A, COUNT(*) FROM T" has no GROUP BY, so A throws 937; with "GROUP BY B" it
            // throws 979 instead. A select-list "*" is collected as "*" and is checked the same
            // way.
            if (!groupedColumns.count(column)) throw grouped ? notGroupByExpression() : notSingleGroup();
        }
    };
    for (const SelectItem& item : items) check(item.begin, item.exprEnd);
    if (clauses.havingBegin != npos) check(clauses.havingBegin, clauses.havingEnd);
}

}  // namespace

// Recurses into every group; the tests at each level look only at the next significant node.
void checkMissingExpressions(const Nodes& nodes) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        if (n.kind == NodeKind::Group) {
            const std::size_t p = previousSignificant(nodes, i);
            // Empty parentheses are allowed after a name, or after a word that does not want an
            // operand (a call such as F()); after IN, after an operand keyword or with nothing
            // before them, they throw.
            const bool call =
                p != npos && ((nodes[p].kind == NodeKind::Word && !wantsOperand(nodes[p]) && !nodes[p].isWord("IN")) ||
                              nodes[p].kind == NodeKind::QuotedIdent || nodes[p].kind == NodeKind::Name);
            if (!call && isEmptyGroup(n)) throw missingExpression();
            checkMissingExpressions(n.children);
            continue;
        }
        if (!n.significant()) continue;
        const std::size_t next = nextSignificant(nodes, i + 1);
        if (isBinaryOperator(n)) {
            // The wildcard "*" is no operator and needs no operand after it.
            if (n.text == "*" && isStar(nodes, i)) continue;
            if (endsOperand(nodes, next)) throw missingExpression();
        } else if (wantsOperand(n)) {
            if (endsOperand(nodes, next)) throw missingExpression();
        } else if (n.isOp(",")) {
            // A comma directly followed by another comma or by FROM is an empty list entry.
            if (next < nodes.size() && (nodes[next].isOp(",") || nodes[next].isWord("FROM"))) throw missingExpression();
        }
    }
}

// Each SELECT at every depth is checked on its own, nested groups first.
void checkGrouping(const Nodes& nodes) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        if (n.kind == NodeKind::Group) checkGrouping(n.children);
        if (n.isWord("SELECT")) checkSelect(nodes, i);
    }
}

}  // namespace vx::db::sqlite::rewrite
