/*
 * Three separate passes over a parsed statement, each applied level by level and recursing into
 * parenthesised groups. The header pass gives unaliased select items an AS with a quoted header
 * built from the item's own text, then descends only into groups whose columns the level reads by
 * name. The qualifier pass scans FROM lists, aliases unaliased schema tables by their bare logical
 * name and rewrites qualified Name nodes that used the physical name. The guard pass makes scalar
 * sub-queries without their own row limit pass their value through VX_ONE_ROW, and every pass
 * inserts back to front so that indices found earlier stay valid.
 */
#include "platform/db/sqlite/SelectRewriter.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string_view>

#include "platform/db/sqlite/SelectClauses.h"

namespace vx::db::sqlite::rewrite {

namespace {

// Compared against previousSignificant's result to mean that no significant node comes before.
constexpr std::size_t npos = std::string::npos;

// ---------------------------------------------------------------------------
// Column headers

// The expression as the server names its column: capitals, no blanks or
// comments outside quotes, quoted identifiers as written.
void appendHeaderText(const Nodes& nodes, std::size_t begin, std::size_t end, std::string& out) {
    // Walks the range in order, dropping blanks and comments, recursing into groups with their
    // parentheses restored and writing an outer-join mark as (+); every other node but a quoted
    // identifier is uppercased, so "count( x ) + 1" yields COUNT(X)+1.
    for (std::size_t i = begin; i < end; ++i) {
        const Node& n = nodes[i];
        switch (n.kind) {
            case NodeKind::Space:
            case NodeKind::LineComment:
            case NodeKind::BlockComment:
                break;
            case NodeKind::Group:
                out += '(';
                appendHeaderText(n.children, 0, n.children.size(), out);
                out += ')';
                break;
            case NodeKind::QuotedIdent:
                out += n.text;
                break;
            case NodeKind::OuterJoinMark:
                out += "(+)";
                break;
            default:
                out += toUpperAscii(n.text);
                break;
        }
    }
}

bool isNamePart(const Node& n) { return n.kind == NodeKind::Word || n.kind == NodeKind::QuotedIdent; }

// The header an item gets, or nothing when SQLite already names it as the server does.
std::optional<std::string> headerOf(const Nodes& nodes, const SelectItem& item, const Catalog& catalog) {
    // Indices of the expression's significant nodes; the dotted-name test below reads them by
    // position.
    std::vector<std::size_t> sig;
    for (std::size_t i = item.begin; i < item.exprEnd; ++i) {
        if (nodes[i].significant()) sig.push_back(i);
    }
    // An item with no significant node has nothing to name.
    if (sig.empty()) return std::nullopt;
    // A dotted name: a column, "t.*", a sequence's NEXTVAL or a routine without arguments.
    bool dotted = sig.size() % 2 == 1;
    // A dotted chain has an odd count with names at even positions and "." at odd ones, "*"
    // allowed only last after at least one dot: "a.b.c" (5 nodes) passes, "a b" and "f(x)" (2
    // nodes) do not.
    for (std::size_t k = 0; dotted && k < sig.size(); ++k) {
        const Node& n = nodes[sig[k]];
        dotted = k % 2 == 1 ? n.isOp(".") : (isNamePart(n) || (k == sig.size() - 1 && k > 0 && n.isOp("*")));
    }
    if (dotted) {
        const Node& last = nodes[sig.back()];
        // A trailing "*" or quoted identifier gets no header.
        if (last.isOp("*") || last.kind == NodeKind::QuotedIdent) return std::nullopt;
        const std::string lastUpper = toUpperAscii(last.text);
        std::string name;
        for (const std::size_t k : sig) name += toUpperAscii(nodes[k].text);
        // A routine called without arguments is headed by its whole uppercased dotted name, so
        // "pkg.fn" gives PKG.FN.
        if (catalog.isRoutine(name)) return name;
        // A bare word is a plain column unless it is one of these pseudo-columns, which take their
        // own uppercased name.
        if (sig.size() == 1) {
            static constexpr std::array<std::string_view, 9> pseudo = {
                "SYSDATE", "SYSTIMESTAMP", "CURRENT_DATE", "CURRENT_TIMESTAMP", "USER", "UID",
                "ROWNUM",  "LEVEL",        "ROWID"};
            return isOneOf(last, pseudo) ? std::optional<std::string>(lastUpper) : std::nullopt;
        }
        // A sequence reference "s.nextval" is headed by NEXTVAL or CURRVAL alone; any other
        // qualified name is a plain column.
        if (lastUpper == "NEXTVAL" || lastUpper == "CURRVAL") return lastUpper;
        return std::nullopt;
    }
    // A lone "*" keeps SQLite's expansion.
    if (sig.size() == 1 && nodes[sig[0]].isOp("*")) return std::nullopt;
    std::string header;
    // Any other expression is headed by its normalised text from item.begin to exprEnd, so an
    // alias never enters it.
    appendHeaderText(nodes, item.begin, item.exprEnd, header);
    return header;
}

// Wraps the text in double quotes, doubling each embedded one: a"b becomes "a""b".
Node quotedIdentifier(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    quoted += '"';
    return Node::leaf(NodeKind::QuotedIdent, std::move(quoted));
}

void addHeaders(Nodes& nodes, std::size_t select, const Catalog& catalog) {
    const std::vector<SelectItem> items = selectItems(nodes, select);
    // Back to front: the four alias nodes inserted at item.end shift only later items, which were
    // already handled.
    for (std::size_t k = items.size(); k-- > 0;) {
        const SelectItem& item = items[k];
        if (item.aliased()) continue;
        const std::optional<std::string> header = headerOf(nodes, item, catalog);
        if (!header) continue;
        // The alias follows the expression, giving e.g. count(x) AS "COUNT(X)".
        const std::array<Node, 4> alias = {Node::space(), Node::word("AS"), Node::space(), quotedIdentifier(*header)};
        nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(item.end), alias.begin(), alias.end());
    }
}

// ---------------------------------------------------------------------------
// Own table names as qualifiers

// What may follow a FROM item without being its alias.
bool isFromKeyword(const Node& n) {
    // Tells an alias word after a FROM item from a keyword that continues the clause, so "FROM t
    // JOIN u" does not take JOIN as t's alias.
    static constexpr std::array<std::string_view, 15> words = {"LEFT", "RIGHT",   "FULL",    "INNER", "CROSS",
                                                               "JOIN", "NATURAL", "ON",      "USING", "OUTER",
                                                               "SET",  "VALUES",  "INDEXED", "NOT",   "AS"};
    return isOneOf(n, words) || endsClause(n) || n.isWord("SELECT");
}

// Rewrites the first part of each multi-part Name node found in renames, at this level and in all
// nested groups, and rebuilds its text by joining the parts with dots; the match on the physical
// name is exact.
void renameQualifiers(Nodes& nodes, const std::map<std::string, std::string>& renames) {
    for (Node& n : nodes) {
        if (n.kind == NodeKind::Group) {
            renameQualifiers(n.children, renames);
        } else if (n.kind == NodeKind::Name && n.parts.size() >= 2) {
            const auto it = renames.find(n.parts.front());
            if (it == renames.end()) continue;
            n.parts.front() = it->second;
            n.text.clear();
            for (const std::string& p : n.parts) n.text += (n.text.empty() ? "" : ".") + p;
        }
    }
}

// The loop sees only this level's FROM clauses; the recursion at the end treats every group,
// inline views and sub-queries included, as a level of its own.
void qualifyLevel(Nodes& nodes) {
    struct Unaliased {
        std::size_t index;
        std::string physical, bare;
    };
    std::vector<Unaliased> unaliased;
    std::map<std::string, int> keys;  // names that qualify columns at this level
    // inFrom marks being inside a FROM clause; expectItem is set after FROM, JOIN or a comma, when
    // the next significant node starts a table reference.
    bool inFrom = false, expectItem = false;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        if (!n.significant()) continue;
        if (n.isWord("FROM")) {
            const std::size_t p = previousSignificant(nodes, i);
            // After DELETE, FROM names the statement's target and is not scanned as a FROM list.
            inFrom = !(p != npos && nodes[p].isWord("DELETE"));
            expectItem = inFrom;
            continue;
        }
        if (!inFrom) continue;
        if (n.isWord("JOIN") || n.isOp(",")) {
            expectItem = true;
            continue;
        }
        if (endsClause(n) || n.isWord("SELECT")) {
            inFrom = expectItem = false;
            continue;
        }
        if (!expectItem) continue;
        expectItem = false;
        std::size_t next = nextSignificant(nodes, i + 1);
        // An optional AS is skipped so that "t AS x" and "t x" both find x as the candidate alias.
        if (next < nodes.size() && nodes[next].isWord("AS")) next = nextSignificant(nodes, next + 1);
        const bool aliased =
            next < nodes.size() && ((nodes[next].kind == NodeKind::Word && !isFromKeyword(nodes[next])) ||
                                    nodes[next].kind == NodeKind::QuotedIdent);
        if (aliased) {
            // An aliased item qualifies its columns by the alias, counted uppercased.
            ++keys[toUpperAscii(nodes[next].text)];
        } else if (n.kind == NodeKind::Word) {
            // Only a single-word table reference gets here; a group or a Name node adds no key. A
            // name logicalTableName leaves unchanged counts as itself.
            const std::string logical = logicalTableName(n.text);
            if (logical == n.text) {
                ++keys[n.text];
            } else {
                // The bare name is the logical name after its first dot, or all of it when there
                // is none, since npos + 1 is 0.
                std::string bare = logical.substr(logical.find('.') + 1);
                ++keys[bare];
                unaliased.push_back({i, n.text, std::move(bare)});
            }
        }
    }
    std::map<std::string, std::string> renames;
    // Back to front, so inserting after u.index keeps the recorded indices of earlier entries
    // valid.
    for (std::size_t k = unaliased.size(); k-- > 0;) {
        const Unaliased& u = unaliased[k];
        // Two schemas' tables of one name keep their full names.
        if (keys[u.bare] != 1) continue;
        // Aliases are counted in keys too, so a bare name equal to another item's alias is also
        // left. The alias is a blank and the bare name right after the table word: FROM
        // VOREX_VEN__EQUIPE_VENDA becomes FROM VOREX_VEN__EQUIPE_VENDA EQUIPE_VENDA.
        const std::array<Node, 2> alias = {Node::space(), Node::word(u.bare)};
        nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(u.index + 1), alias.begin(), alias.end());
        renames[u.physical] = u.bare;
    }
    if (!renames.empty()) renameQualifiers(nodes, renames);
    for (Node& n : nodes) {
        // Nested levels count their own FROM items afresh, after this level's renames were already
        // applied inside them.
        if (n.kind == NodeKind::Group) qualifyLevel(n.children);
    }
}

// ---------------------------------------------------------------------------
// Single-row sub-queries

// Whether the sub-query at nodes[i] stands where one value is expected.
bool inScalarPosition(const Nodes& nodes, std::size_t i, bool valueList, bool inFrom) {
    // A sub-query followed by a set operator is a member of a compound query, not a value.
    const std::size_t next = nextSignificant(nodes, i + 1);
    if (next < nodes.size() && isSetOperator(nodes[next])) return false;
    const std::size_t p = previousSignificant(nodes, i);
    // First in its group, it is a value only when the enclosing group is a value list, which
    // guardLevel decides.
    if (p == npos) return valueList;
    const Node& b = nodes[p];
    // After a comma it is a value, unless it is an inline view in a FROM list.
    if (b.isOp(",")) return !inFrom;
    if (isBinaryOperator(b)) return true;
    static constexpr std::array<std::string_view, 18> words = {
        "SELECT", "DISTINCT", "UNIQUE", "WHEN", "THEN", "ELSE", "CASE",    "WHERE",  "AND",
        "OR",     "NOT",      "HAVING", "ON",   "BY",   "LIKE", "BETWEEN", "ESCAPE", "RETURN"};
    // Otherwise only a binary operator or one of these keywords places it where one value is read:
    // "WHERE a = (SELECT ...)" is guarded, "EXISTS (SELECT ...)" and "IN (SELECT ...)" are not.
    return isOneOf(b, words);
}

// A query that limits its own rows is left as written.
bool limitsRows(const Nodes& nodes) {
    // Searches the whole sub-query, nested groups included: a ROWNUM, LIMIT, FETCH, OFFSET or OVER
    // anywhere, or any word starting with VX_ROWNUM, leaves it unguarded.
    return std::any_of(nodes.begin(), nodes.end(), [](const Node& n) {
        if (n.kind == NodeKind::Group) return limitsRows(n.children);
        return n.isWord("ROWNUM") || n.isWord("LIMIT") || n.isWord("FETCH") || n.isWord("OFFSET") || n.isWord("OVER") ||
               (n.kind == NodeKind::Word && toUpperAscii(n.text).rfind("VX_ROWNUM", 0) == 0);
    });
}

void guardSubquery(Node& sub) {
    Nodes& c = sub.children;
    const std::size_t first = nextSignificant(c, 0);
    // Only a group starting with SELECT is rewritten; one opening with WITH or anything else is
    // left.
    if (first >= c.size() || !c[first].isWord("SELECT") || limitsRows(c)) return;
    const std::vector<SelectItem> items = selectItems(c, first);
    // Several items, or an empty expression, leave the sub-query as written.
    if (items.size() != 1 || items[0].begin == items[0].exprEnd) return;
    const SelectItem item = items[0];
    // Sub-queries are groups, so a SELECT found here at this level after the first belongs to a
    // compound query; GROUP or HAVING may give several rows.
    const bool simple = std::none_of(c.begin() + static_cast<std::ptrdiff_t>(first) + 1, c.end(), [](const Node& n) {
        return isSetOperator(n) || n.isWord("GROUP") || n.isWord("HAVING") || n.isWord("SELECT");
    });
    if (simple) {
        // An aggregate without GROUP BY always gives one row.
        if (containsAggregate(c, item.begin, item.exprEnd)) return;
        // A DISTINCT or UNIQUE after SELECT is carried into the call as DISTINCT: "SELECT DISTINCT
        // x FROM t" becomes "SELECT DISTINCT VX_ONE_ROW(DISTINCT x) FROM t".
        const std::size_t afterSelect = nextSignificant(c, first + 1);
        Nodes argument;
        if (c[afterSelect].isWord("DISTINCT") || c[afterSelect].isWord("UNIQUE")) {
            argument = {Node::word("DISTINCT"), Node::space()};
        }
        argument.insert(argument.end(), c.begin() + static_cast<std::ptrdiff_t>(item.begin),
                        c.begin() + static_cast<std::ptrdiff_t>(item.exprEnd));
        const std::array<Node, 2> call = {Node::word("VX_ONE_ROW"), Node::group(std::move(argument))};
        // Only [begin, exprEnd) is replaced, so an alias stays after the call.
        c.erase(c.begin() + static_cast<std::ptrdiff_t>(item.begin),
                c.begin() + static_cast<std::ptrdiff_t>(item.exprEnd));
        c.insert(c.begin() + static_cast<std::ptrdiff_t>(item.begin), call.begin(), call.end());
        return;
    }
    // Groups or a compound query: read as a named sub-query of one column.
    Nodes wrapped{Node::word("WITH"),
                  Node::space(),
                  Node::word("VX_ONE_ROW_Q"),
                  Node::group({Node::word("VX_V")}),
                  Node::space(),
                  Node::word("AS"),
                  Node::space(),
                  Node::group(std::move(c)),
                  Node::space(),
                  Node::word("SELECT"),
                  Node::space(),
                  Node::word("VX_ONE_ROW"),
                  Node::group({Node::word("VX_V")}),
                  Node::space(),
                  Node::word("FROM"),
                  Node::space(),
                  Node::word("VX_ONE_ROW_Q")};
    // The original nodes now sit in the WITH group, and the column list (VX_V) renames their one
    // column whatever its alias: "SELECT x FROM a UNION SELECT y FROM b" is read through
    // VX_ONE_ROW(VX_V) FROM VX_ONE_ROW_Q.
    sub.children = std::move(wrapped);
}

// valueList says whether a sub-query first in this group stands for a value. inFrom is set by FROM
// or JOIN and cleared by any word of endFrom.
void guardLevel(Nodes& nodes, bool valueList) {
    static constexpr std::array<std::string_view, 16> endFrom = {
        "WHERE",  "ON",    "GROUP", "ORDER",  "HAVING", "SELECT",  "UNION", "INTERSECT",
        "EXCEPT", "MINUS", "SET",   "VALUES", "USING",  "CONNECT", "START", "RETURNING"};
    bool inFrom = false;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        Node& n = nodes[i];
        if (n.isWord("FROM") || n.isWord("JOIN")) {
            inFrom = true;
        } else if (isOneOf(n, endFrom)) {
            inFrom = false;
        }
        if (n.kind != NodeKind::Group) continue;
        if (isSubquery(n)) {
            // Inner levels are guarded before this group, while it still holds its own nodes;
            // guardSubquery may then move them into a WITH wrapper.
            guardLevel(n.children, false);
            if (inScalarPosition(nodes, i, valueList, inFrom)) guardSubquery(n);
            continue;
        }
        const std::size_t p = previousSignificant(nodes, i);
        const bool fromItem =
            inFrom && (p == npos || nodes[p].isWord("FROM") || nodes[p].isWord("JOIN") || nodes[p].isOp(","));
        // A parenthesised FROM item is no value list; any other group, such as a function's
        // arguments, is, so "NVL((SELECT ...), 0)" guards its first argument.
        guardLevel(n.children, !fromItem);
    }
}

}  // namespace

// Recurses only into groups preceded by nothing, AS (a WITH body), a set operator or ALL, or by
// FROM, JOIN or a comma inside a FROM clause; scalar sub-queries elsewhere keep their items
// without headers.
void addColumnHeaders(Nodes& nodes, const Catalog& catalog) {
    // This level first: a header holds the text of its sub-queries as written.
    for (std::size_t i = nodes.size(); i-- > 0;) {
        // Back to front, so aliases added for a later SELECT do not shift the index of an earlier
        // one.
        if (nodes[i].isWord("SELECT")) addHeaders(nodes, i, catalog);
    }
    // Then the queries whose columns this level reads by name: inline views,
    // named sub-queries and parenthesised members of a compound query.
    bool inFrom = false;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        Node& n = nodes[i];
        if (n.isWord("FROM") || n.isWord("JOIN")) {
            inFrom = true;
        } else if (n.kind == NodeKind::Word && (endsClause(n) || n.isWord("ON") || n.isWord("SELECT"))) {
            inFrom = false;
        }
        if (n.kind != NodeKind::Group) continue;
        const std::size_t p = previousSignificant(nodes, i);
        const bool visible = p == npos || nodes[p].isWord("AS") || isSetOperator(nodes[p]) || nodes[p].isWord("ALL") ||
                             (inFrom && (nodes[p].isWord("FROM") || nodes[p].isWord("JOIN") || nodes[p].isOp(",")));
        if (visible) addColumnHeaders(n.children, catalog);
    }
}

void qualifyByOwnTableNames(Nodes& nodes) { qualifyLevel(nodes); }

void guardSingleRowSubqueries(Nodes& nodes) { guardLevel(nodes, false); }

}  // namespace vx::db::sqlite::rewrite
