/*
 * Rewrites the comparisons of a parsed statement so that SQLite compares values the way the
 * server's implicit conversions would. When one side of a comparison, a BETWEEN or an IN list
 * names a catalog column of known type, literal or bound values on the other side get wrapped in
 * TO_NUMBER or VX_DATE_COL, or blank-padded for a CHAR column. Against a number literal, a text
 * column is wrapped in TO_NUMBER instead. tablesOf finds each query level's tables, and walk links
 * the levels into a Scope chain so that columnType resolves names from the innermost query
 * outwards. Only operands that stand alone between boolean keywords are touched.
 */
#include "platform/db/sqlite/ImplicitConversionRewriter.h"

#include "platform/db/sqlite/NumericOperandRewriter.h"
#include "platform/db/sqlite/TypedColumnRewriter.h"

#include <algorithm>
#include <array>
#include <optional>

namespace vx::db::sqlite::rewrite {

namespace {

// The tables of one query level. `outer` points to the enclosing level, so a correlated name can
// be resolved there.
struct Scope {
    std::vector<TableRef> tables;
    const Scope* outer = nullptr;
};

// Words that can follow a table reference and must not be taken as its alias.
constexpr std::array<std::string_view, 32> kNotAnAlias = {
    "WHERE", "JOIN",   "INNER",   "LEFT",  "RIGHT",  "FULL",   "CROSS", "NATURAL", "ON",     "USING",  "GROUP",
    "ORDER", "UNION",  "INTERSECT", "EXCEPT", "SET", "CONNECT", "START", "HAVING",  "WINDOW", "LIMIT",  "FOR",
    "FETCH", "OFFSET", "OUTER",   "VALUES", "SELECT", "RETURNING", "AS",  "MINUS",   "WITH",   "LATERAL"};

bool isKeyword(const Node& n, const auto& words) {
    return n.kind == NodeKind::Word &&
           std::any_of(words.begin(), words.end(), [&n](std::string_view w) { return n.isWord(w); });
}

// Drops the first and last character of a quoted identifier; any other node's text is returned as
// written.
std::string unquoted(const Node& n) {
    if (n.kind == NodeKind::QuotedIdent && n.text.size() >= 2) return n.text.substr(1, n.text.size() - 2);
    return n.text;
}

}  // namespace

// Collects the table references after FROM, after each JOIN, and after UPDATE when UPDATE is the
// statement's first significant word; after FROM the comma list is followed. A Group, such as a
// sub-query, becomes a reference with no physical name and no columns. For example, "FROM T1 A, T2
// B WHERE" gives T1 with alias A and T2 with alias B, and the list stops at WHERE.
std::vector<TableRef> tablesOf(const Nodes& nodes, const Catalog& catalog) {
    std::vector<TableRef> out;
    const std::size_t first = nextSignificant(nodes, 0);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const bool list = nodes[i].isWord("FROM");
        if (!list && !nodes[i].isWord("JOIN") && !(i == first && nodes[i].isWord("UPDATE"))) continue;
        std::size_t k = nextSignificant(nodes, i + 1);
        while (k < nodes.size()) {
            const Node& t = nodes[k];
            TableRef ref;
            if (t.kind == NodeKind::Word || t.kind == NodeKind::QuotedIdent) {
                ref.physical = unquoted(t);
                ref.columns = catalog.tableColumns(ref.physical);
            } else if (t.kind != NodeKind::Group) {
                // Anything other than a name or a group ends the reference list.
                break;
            }
            std::size_t a = nextSignificant(nodes, k + 1);
            if (a < nodes.size() && nodes[a].isWord("AS")) a = nextSignificant(nodes, a + 1);
            if (a < nodes.size() && (nodes[a].kind == NodeKind::Word || nodes[a].kind == NodeKind::QuotedIdent) &&
                !isKeyword(nodes[a], kNotAnAlias)) {
                ref.alias = unquoted(nodes[a]);
                a = nextSignificant(nodes, a + 1);
            }
            out.push_back(std::move(ref));
            if (!list || a >= nodes.size() || !nodes[a].isOp(",")) {
                // With a set to the node after the reference, the outer loop's ++i resumes at that
                // node, so a following JOIN is still seen. When a reaches the end, i becomes size
                // and the loop ends.
                i = a == nodes.size() ? a : a - 1;
                break;
            }
            k = nextSignificant(nodes, a + 1);
        }
    }
    return out;
}

namespace {

const std::string* declaredTypeIn(const Catalog::Columns& columns, const std::string& name) {
    for (const auto& [column, type] : columns) {
        if (column == name) return &type;
    }
    return nullptr;
}

// Once a table has an alias, only the alias qualifies its columns. Otherwise "APP__ORDERS" matches
// both "APP__ORDERS" and "ORDERS", the part after the last "__".
bool matchesQualifier(const TableRef& t, const std::string& qualifier) {
    if (!t.alias.empty()) return t.alias == qualifier;
    if (t.physical == qualifier) return true;
    // A table written with its schema is also named by its own name.
    const std::size_t sep = t.physical.rfind("__");
    return sep != std::string::npos && t.physical.compare(sep + 2, std::string::npos, qualifier) == 0;
}

// The type of the column `n` names, looked up from the innermost query outwards.
std::optional<ColumnType> columnType(const Node& n, const Scope* scope) {
    std::string qualifier, column;
    if (n.kind == NodeKind::Name && n.parts.size() == 2) {
        qualifier = n.parts[0];
        column = n.parts[1];
        // Quotes are stripped from each part of a two-part name, so "A"."CODE" is looked up as A
        // and CODE.
        if (qualifier.size() >= 2 && qualifier.front() == '"') qualifier = qualifier.substr(1, qualifier.size() - 2);
        if (column.size() >= 2 && column.front() == '"') column = column.substr(1, column.size() - 2);
    } else if (n.kind == NodeKind::Word || n.kind == NodeKind::QuotedIdent) {
        column = unquoted(n);
    } else {
        return std::nullopt;
    }
    for (; scope; scope = scope->outer) {
        const std::string* found = nullptr;
        bool unknownTable = false;
        for (const TableRef& t : scope->tables) {
            if (!qualifier.empty() && !matchesQualifier(t, qualifier)) continue;
            if (!t.columns) {
                unknownTable = true;
                continue;
            }
            if (const std::string* type = declaredTypeIn(*t.columns, column)) {
                if (found) return std::nullopt;  // ambiguous: left to the engine's own error
                found = type;
            }
        }
        if (found) return columnTypeOf(*found);
        // The name may be a column of a sub-query or view: its type is not known here.
        if (unknownTable) return std::nullopt;
        // A qualifier that names a table at this level, but without the column, stops the search
        // instead of letting an outer table of the same name answer.
        if (!qualifier.empty() && std::any_of(scope->tables.begin(), scope->tables.end(), [&](const TableRef& t) {
                return matchesQualifier(t, qualifier);
            }))
            return std::nullopt;
    }
    return std::nullopt;
}

// Words that may bound a standalone predicate: kBefore on its left, kAfter on its right.
constexpr std::array<std::string_view, 8> kBefore = {"WHERE", "AND", "OR", "NOT", "ON", "HAVING", "WHEN", "START"};
constexpr std::array<std::string_view, 14> kAfter = {"AND",   "OR",        "THEN",   "ORDER", "GROUP",
                                                     "UNION", "INTERSECT", "EXCEPT", "ELSE",  "END",
                                                     "WHEN",  "CONNECT",   "HAVING", "FOR"};

// The comparison's operand at `at` stands alone: nothing binds it to a larger expression.
bool alone(const Nodes& nodes, std::size_t before, std::size_t after) {
    // npos means the operand begins its node list, for example just inside a parenthesis.
    const bool startOk = before == std::string::npos || isKeyword(nodes[before], kBefore);
    const bool endOk = after >= nodes.size() || isKeyword(nodes[after], kAfter) || nodes[after].isOp(";");
    return startOk && endOk;
}

bool isValue(const Node& n) {
    return n.kind == NodeKind::String || n.kind == NodeKind::Param;
}

// A text literal compared with a CHAR(n) column: padded with blanks as the
// server compares two fixed-length texts (a bound value is compared as it is).
Node blankPadded(const Node& literal, long long length) {
    // Characters are counted by skipping UTF-8 continuation bytes (10xxxxxx). Then trailing blanks
    // beyond the column's length are trimmed, and a short text is padded: 'AB' against CHAR(4)
    // becomes 'AB  ', and 'AB   ' against CHAR(3) becomes 'AB '.
    std::string inner = literal.text.substr(1, literal.text.size() - 2);
    long long characters = 0;
    for (const char ch : inner) characters += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    // A doubled quote is one character.
    for (std::size_t at = inner.find("''"); at != std::string::npos; at = inner.find("''", at + 2)) --characters;
    while (characters > length && !inner.empty() && inner.back() == ' ') {
        inner.pop_back();
        --characters;
    }
    if (characters < length) inner.append(static_cast<std::size_t>(length - characters), ' ');
    return Node::leaf(NodeKind::String, "'" + inner + "'");
}

// Builds "function(argument)" as a word node followed by a group node.
Nodes call(const char* function, Node argument) {
    return {Node::word(function), Node::group({std::move(argument)})};
}

// Converts the value side `value` for a column of `type`; the column side `column` for a text column against a number.
void convert(Nodes& nodes, std::size_t column, std::size_t value, const ColumnType& type) {
    Nodes replacement;
    std::size_t at = value;
    if (type.kind == ColumnType::Kind::Number && isValue(nodes[value])) {
        replacement = call("TO_NUMBER", nodes[value]);
    } else if (type.kind == ColumnType::Kind::Date && (isValue(nodes[value]) || nodes[value].kind == NodeKind::Number)) {
        // A number is no date: the conversion fails with Oracle's ORA-00932.
        replacement = call("VX_DATE_COL", nodes[value]);
    } else if (type.kind == ColumnType::Kind::Text && type.blankPadded && nodes[value].kind == NodeKind::String) {
        replacement = {blankPadded(nodes[value], type.length)};
    } else if (type.kind == ColumnType::Kind::Text && nodes[value].kind == NodeKind::Number) {
        replacement = call("TO_NUMBER", nodes[column]);
        at = column;
    } else {
        return;
    }
    // The one node is replaced by possibly two (word and group), which shifts every later index.
    // Callers therefore convert the higher position first.
    nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(at));
    nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(at), replacement.begin(), replacement.end());
}

bool isComparison(const Node& n) {
    return n.kind == NodeKind::Operator &&
           (n.text == "=" || n.text == "<>" || n.text == "!=" || n.text == "<" || n.text == ">" || n.text == "<=" ||
            n.text == ">=");
}

// "column IN (v1, v2, ...)" with literal or parameter values.
void convertInList(Nodes& list, const ColumnType& type) {
    const std::size_t first = nextSignificant(list, 0);
    // A sub-query's list is left for the recursive walk of that group.
    if (first < list.size() && (list[first].isWord("SELECT") || list[first].isWord("WITH"))) return;
    for (std::size_t i = list.size(); i-- > 0;) {
        if (!isValue(list[i])) continue;
        const std::size_t p = previousSignificant(list, i);
        const std::size_t n = nextSignificant(list, i + 1);
        // Only items bounded by commas or the list's ends are converted, so a value inside an
        // expression such as ":p + 1" stays as it is.
        if ((p != std::string::npos && !list[p].isOp(",")) || (n < list.size() && !list[n].isOp(","))) continue;
        if (type.kind == ColumnType::Kind::Number) {
            const Nodes r = call("TO_NUMBER", list[i]);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), r.begin(), r.end());
        } else if (type.kind == ColumnType::Kind::Text && type.blankPadded && list[i].kind == NodeKind::String) {
            list[i] = blankPadded(list[i], type.length);
        } else if (type.kind == ColumnType::Kind::Date) {
            const Nodes r = call("VX_DATE_COL", list[i]);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), r.begin(), r.end());
        }
    }
}

void walk(Nodes& nodes, const Catalog& catalog, const Scope* outer) {
    // A level without tables, such as a parenthesised expression, shares the outer scope instead
    // of starting an empty one.
    Scope scope{tablesOf(nodes, catalog), outer};
    const Scope* here = scope.tables.empty() ? outer : &scope;
    for (Node& n : nodes) {
        // Nested groups are handled first, with this level's scope as their outer one.
        if (n.kind == NodeKind::Group) walk(n.children, catalog, here);
    }
    NumericOperands numeric;
    numeric.columnType = [here](const Node& n) { return columnType(n, here); };
    // This runs even when no scope is known; columnType then finds no type.
    convertNumericOperands(nodes, numeric);
    if (!here) return;
    // Back to front: a replacement never moves what is still to be read.
    for (std::size_t i = nodes.size(); i-- > 0;) {
        if (nodes[i].kind == NodeKind::Group) {
            // column [NOT] IN (...)
            const std::size_t in = previousSignificant(nodes, i);
            if (in == std::string::npos || !nodes[in].isWord("IN")) continue;
            std::size_t col = previousSignificant(nodes, in);
            if (col != std::string::npos && nodes[col].isWord("NOT")) col = previousSignificant(nodes, col);
            if (col == std::string::npos || !alone(nodes, previousSignificant(nodes, col), nextSignificant(nodes, i + 1)))
                continue;
            if (const auto type = columnType(nodes[col], here)) convertInList(nodes[i].children, *type);
            continue;
        }
        if (nodes[i].isWord("BETWEEN")) {
            // column [NOT] BETWEEN low AND high
            std::size_t col = previousSignificant(nodes, i);
            if (col != std::string::npos && nodes[col].isWord("NOT")) col = previousSignificant(nodes, col);
            const std::size_t low = nextSignificant(nodes, i + 1);
            const std::size_t conj = nextSignificant(nodes, low + 1);
            const std::size_t high = nextSignificant(nodes, conj + 1);
            if (col == std::string::npos || high >= nodes.size() || !nodes[conj].isWord("AND") ||
                !alone(nodes, previousSignificant(nodes, col), nextSignificant(nodes, high + 1)))
                continue;
            if (const auto type = columnType(nodes[col], here)) {
                if (type->kind == ColumnType::Kind::Text) continue;  // a text range stays text
                // high is converted before low because converting low may insert a node and shift
                // high's index.
                convert(nodes, col, high, *type);
                convert(nodes, col, low, *type);
            }
            continue;
        }
        if (!isComparison(nodes[i])) continue;
        const std::size_t l = previousSignificant(nodes, i);
        const std::size_t r = nextSignificant(nodes, i + 1);
        if (l == std::string::npos || r >= nodes.size()) continue;
        if (!alone(nodes, previousSignificant(nodes, l), nextSignificant(nodes, r + 1))) continue;
        // A column on the left takes precedence. Otherwise a column on the right is converted
        // against the left value, as in "'5' = AMOUNT".
        if (const auto type = columnType(nodes[l], here)) {
            convert(nodes, l, r, *type);
        } else if (const auto rtype = columnType(nodes[r], here)) {
            convert(nodes, r, l, *rtype);
        }
    }
}

}  // namespace

void convertComparisons(Nodes& nodes, const Catalog& catalog) { walk(nodes, catalog, nullptr); }

}  // namespace vx::db::sqlite::rewrite
