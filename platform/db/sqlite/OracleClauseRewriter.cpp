/*
 * Rewrites Oracle clause forms in a statement's node tree into forms the target engine accepts:
 * TRIM and EXTRACT with FROM become ordinary calls, OFFSET/FETCH and ROWNUM conditions become
 * LIMIT clauses, any remaining ROWNUM becomes ROW_NUMBER() OVER (), and FOR UPDATE is stripped and
 * recorded on the Translation together with a query that selects the ROWIDs to lock. The row-limit
 * pass works bottom-up: each group is handled before its enclosing level, and each query level
 * then runs rowLimitingClause, rownumCondition and numberRows in that order. The order matters
 * because rownumCondition refuses a ROWNUM limit once FETCH has already produced a LIMIT, and
 * numberRows only sees the ROWNUMs the condition pass left behind. Every refusal is a thrown
 * RewriteError carrying the Oracle code and message.
 */
#include "platform/db/sqlite/OracleClauseRewriter.h"

#include "platform/db/sqlite/ImplicitConversionRewriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace vx::db::sqlite::rewrite {

namespace {

// Returned rather than thrown, so callers write `throw unsupported(...)` and keep the throw
// visible at the call site.
RewriteError unsupported(const std::string& what) {
    return {3001, "ORA-03001: unimplemented feature: " + what};
}

// Tells a sub-query group from a parenthesized expression, so the passes below never cross into
// another query's level.
bool startsQuery(const Nodes& nodes) {
    const std::size_t first = nextSignificant(nodes, 0);
    return first < nodes.size() && (nodes[first].isWord("SELECT") || nodes[first].isWord("WITH"));
}

void append(Nodes& out, const Nodes& more) { out.insert(out.end(), more.begin(), more.end()); }

// The end is clamped to the node count, so callers may pass an end past the last node.
Nodes sliceOf(const Nodes& nodes, std::size_t begin, std::size_t end) {
    return trimmedCopy(nodes, begin, std::min(end, nodes.size()));
}

}  // namespace

// Only a set written as one string literal is checked; a set given as any other expression passes
// unchecked.
void checkTrimSet(const Nodes& set) {
    if (set.size() != 1 || set[0].kind != NodeKind::String) return;
    // One character, as the server demands (a quote inside is written twice).
    const std::string inner = set[0].text.substr(1, set[0].text.size() - 2);
    std::size_t characters = 0;
    // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx); 'é' is the two bytes C3
    // A9 and counts as one.
    for (const char ch : inner) characters += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    // The inner text '' is an escaped quote: two bytes that make one character.
    if (characters != 1 && inner != "''") throw RewriteError{30001, "ORA-30001: trim set should have only one character"};
}

namespace {

// TRIM([LEADING | TRAILING | BOTH] [set] FROM s) and EXTRACT(field FROM d), in place.
void specialForm(Nodes& nodes, std::size_t at) {
    // Without a group right after the keyword the word is not a call and is left untouched.
    const std::size_t argsAt = nextSignificant(nodes, at + 1);
    if (argsAt >= nodes.size() || nodes[argsAt].kind != NodeKind::Group) return;
    Nodes& args = nodes[argsAt].children;
    // Finds the first FROM at the argument list's own level; FROM inside a nested group does not
    // count.
    std::size_t from = args.size();
    for (std::size_t k = 0; k < args.size(); ++k) {
        if (args[k].isWord("FROM")) {
            from = k;
            break;
        }
    }
    if (from == args.size()) return;  // the plain function
    const Nodes source = sliceOf(args, from + 1, args.size());
    if (source.empty()) throw RewriteError{936, "ORA-00936: missing expression"};
    // k is the first significant argument node; both forms read their keyword or set from it.
    std::size_t k = nextSignificant(args, 0);
    if (nodes[at].isWord("EXTRACT")) {
        // EXTRACT needs exactly one word before FROM: EXTRACT(year FROM d) becomes
        // VX_EXTRACT('YEAR', d).
        if (k >= from || args[k].kind != NodeKind::Word || nextSignificant(args, k + 1) != from)
            throw RewriteError{936, "ORA-00936: missing expression"};
        Nodes call{Node::leaf(NodeKind::String, "'" + toUpperAscii(args[k].text) + "'"), Node::op(","), Node::space()};
        append(call, source);
        nodes[at] = Node::word("VX_EXTRACT");
        args = std::move(call);
        return;
    }
    // TRIM(LEADING 'x' FROM s) becomes LTRIM(s, 'x'), TRIM(BOTH FROM s) becomes TRIM(s), and
    // TRIM('x' FROM s) becomes TRIM(s, 'x'); the source always moves to the front.
    const char* function = "TRIM";
    if (args[k].isWord("LEADING")) function = "LTRIM";
    else if (args[k].isWord("TRAILING")) function = "RTRIM";
    if (args[k].isWord("LEADING") || args[k].isWord("TRAILING") || args[k].isWord("BOTH")) k = nextSignificant(args, k + 1);
    const Nodes set = sliceOf(args, k, from);
    checkTrimSet(set);
    Nodes call = source;
    if (!set.empty()) {
        call.push_back(Node::op(","));
        call.push_back(Node::space());
        append(call, set);
    }
    nodes[at] = Node::word(function);
    args = std::move(call);
}

// ----- row limits -----

constexpr std::array<std::string_view, 11> kWhereEnds = {"GROUP",  "ORDER",  "HAVING", "CONNECT", "START", "UNION",
                                                         "INTERSECT", "EXCEPT", "LIMIT", "WINDOW", "FETCH"};

// True for a word that starts the clause following WHERE, which marks where the condition ends.
bool endsWhere(const Node& n) {
    return n.kind == NodeKind::Word && std::any_of(kWhereEnds.begin(), kWhereEnds.end(), [&n](auto w) {
               return n.isWord(w);
           });
}

// Descends into groups that are not sub-queries, so a ROWNUM of a nested query is that query's
// concern, not this level's.
bool mentionsRownum(const Nodes& nodes, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end && i < nodes.size(); ++i) {
        if (nodes[i].isWord("ROWNUM")) return true;
        if (nodes[i].kind == NodeKind::Group && !startsQuery(nodes[i].children) &&
            mentionsRownum(nodes[i].children, 0, nodes[i].children.size()))
            return true;
    }
    return false;
}

// ROWNUM in an expression: the row's number in the order rows are produced.
void numberRows(Nodes& nodes) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].kind == NodeKind::Group && !startsQuery(nodes[i].children)) numberRows(nodes[i].children);
        if (!nodes[i].isWord("ROWNUM")) continue;
        // Each ROWNUM becomes the six nodes ROW_NUMBER() OVER ().
        const Nodes rowNumber{Node::word("ROW_NUMBER"), Node::group({}), Node::space(), Node::word("OVER"),
                              Node::space(), Node::group({})};
        nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i));
        nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(i), rowNumber.begin(), rowNumber.end());
        // Skips past the inserted nodes; the -1 offsets the loop's ++i.
        i += rowNumber.size() - 1;
    }
}

// The number of rows "ROWNUM op value" lets through, as LIMIT's operand.
Nodes limitOf(const std::string& op, const Nodes& value, bool rownumOnLeft) {
    std::string o = op;
    // With ROWNUM on the right the operator is mirrored, so 5 > ROWNUM is read as ROWNUM < 5.
    if (!rownumOnLeft) {
        if (o == "<") o = ">";
        else if (o == ">") o = "<";
        else if (o == "<=") o = ">=";
        else if (o == ">=") o = "<=";
    }
    const auto number = [](long long n) { return Nodes{Node::leaf(NodeKind::Number, std::to_string(n))}; };
    std::optional<double> literal;
    // Only a single number node counts as a literal; anything else is treated as an expression.
    if (value.size() == 1 && value[0].kind == NodeKind::Number) literal = std::strtod(value[0].text.c_str(), nullptr);
    if (o == "<=" || o == "<") {
        if (literal) {
            // ROWNUM <= 3.7 lets 3 rows through and ROWNUM < 3.2 gives ceil(3.2) - 1 = 3; a
            // negative bound clamps to 0 rows.
            const double n = o == "<=" ? std::floor(*literal) : std::ceil(*literal) - 1;
            return number(static_cast<long long>(std::clamp(n, 0.0, 9.0e15)));
        }
        // For an expression the limit is computed by the engine: (expr), or (expr) - 1 for <.
        Nodes expr{Node::group(value)};
        if (o == "<") append(expr, {Node::space(), Node::op("-"), Node::space(), Node::leaf(NodeKind::Number, "1")});
        return expr;
    }
    if (!literal) throw unsupported("ROWNUM " + op + " an expression");
    // The first row is numbered 1 only when it is let through: no other row ever gets a number above 1.
    if (o == "=") return number(*literal == 1 ? 1 : 0);
    // An empty result means no limit at all: ROWNUM > 0.5 keeps every row, ROWNUM > 1 keeps none.
    if (o == ">") return *literal < 1 ? Nodes{} : number(0);
    if (o == ">=") return *literal <= 1 ? Nodes{} : number(0);
    // Reached by any other operator, such as <> or !=.
    throw unsupported("ROWNUM " + op);
}

// True when rows must be counted before they are grouped: DISTINCT or an aggregate call between
// SELECT and FROM, or a GROUP or HAVING after FROM.
bool aggregates(const Nodes& nodes, std::size_t select, std::size_t from) {
    for (std::size_t i = select; i < from; ++i) {
        if (nodes[i].isWord("DISTINCT")) return true;
        for (const char* f : {"COUNT", "SUM", "AVG", "MIN", "MAX"}) {
            const std::size_t n = nextSignificant(nodes, i + 1);
            if (nodes[i].isWord(f) && n < nodes.size() && nodes[n].kind == NodeKind::Group) return true;
        }
    }
    for (std::size_t i = from; i < nodes.size(); ++i) {
        if (nodes[i].isWord("GROUP") || nodes[i].isWord("HAVING")) return true;
    }
    return false;
}

// Scans this level only, never entering groups; returns nodes.size() when the word is absent.
std::size_t topLevelWord(const Nodes& nodes, std::string_view word, std::size_t from = 0) {
    for (std::size_t i = from; i < nodes.size(); ++i) {
        if (nodes[i].isWord(word)) return i;
    }
    return nodes.size();
}

// OFFSET m ROW[S] / FETCH FIRST|NEXT [n] ROW[S] ONLY at the end of a query: LIMIT n OFFSET m.
void rowLimitingClause(Nodes& nodes, const RowLimitStyle& style) {
    // OFFSET is the clause only after the query's FROM and with its ROW(S): elsewhere it may name a column.
    std::size_t at = nodes.size();
    // The search starts at FROM, so a query without FROM at this level never gets a clause.
    const std::size_t from = topLevelWord(nodes, "FROM");
    for (std::size_t i = from; i < nodes.size(); ++i) {
        const std::size_t n = nextSignificant(nodes, i + 1);
        const bool fetch = nodes[i].isWord("FETCH") && n < nodes.size() &&
                           (nodes[n].isWord("FIRST") || nodes[n].isWord("NEXT"));
        // OFFSET counts only when a ROW or ROWS follows it somewhere at this level.
        const bool offset = nodes[i].isWord("OFFSET") && n < nodes.size() &&
                            (topLevelWord(nodes, "ROW", n) < nodes.size() || topLevelWord(nodes, "ROWS", n) < nodes.size());
        if (fetch || offset) {
            at = i;
            break;
        }
    }
    if (at == nodes.size()) return;
    Nodes offset, fetch;
    std::size_t i = at;
    if (nodes[i].isWord("OFFSET")) {
        std::size_t rows = i + 1;
        while (rows < nodes.size() && !nodes[rows].isWord("ROW") && !nodes[rows].isWord("ROWS")) ++rows;
        if (rows == nodes.size()) throw RewriteError{933, "ORA-00933: SQL command not properly ended"};
        offset = sliceOf(nodes, i + 1, rows);
        i = nextSignificant(nodes, rows + 1);
    }
    if (i < nodes.size() && nodes[i].isWord("FETCH")) {
        const std::size_t first = nextSignificant(nodes, i + 1);
        if (first >= nodes.size() || !(nodes[first].isWord("FIRST") || nodes[first].isWord("NEXT")))
            throw RewriteError{933, "ORA-00933: SQL command not properly ended"};
        std::size_t rows = first + 1;
        while (rows < nodes.size() && !nodes[rows].isWord("ROW") && !nodes[rows].isWord("ROWS")) {
            if (nodes[rows].isWord("PERCENT")) throw unsupported("FETCH ... PERCENT");
            ++rows;
        }
        if (rows == nodes.size()) throw RewriteError{933, "ORA-00933: SQL command not properly ended"};
        fetch = sliceOf(nodes, first + 1, rows);
        // FETCH FIRST ROW ONLY carries no count and means one row.
        if (fetch.empty()) fetch = {Node::leaf(NodeKind::Number, "1")};
        i = nextSignificant(nodes, rows + 1);
        if (i < nodes.size() && nodes[i].isWord("WITH")) throw unsupported("FETCH ... WITH TIES");
        if (i >= nodes.size() || !nodes[i].isWord("ONLY"))
            throw RewriteError{933, "ORA-00933: SQL command not properly ended"};
        i = nextSignificant(nodes, i + 1);
    }
    // Anything after ONLY, or after OFFSET's ROWS when there is no FETCH, is refused.
    if (i < nodes.size()) throw RewriteError{933, "ORA-00933: SQL command not properly ended"};
    Nodes limit{Node::space(), Node::word("LIMIT"), Node::space()};
    // With only OFFSET, LIMIT takes style.allRows; OFFSET 5 ROWS FETCH NEXT 10 ROWS ONLY becomes
    // LIMIT (10) OFFSET (5).
    if (fetch.empty()) limit.push_back(Node::word(style.allRows));
    else limit.push_back(Node::group(fetch));
    if (!offset.empty()) {
        append(limit, {Node::space(), Node::word("OFFSET"), Node::space()});
        limit.push_back(Node::group(offset));
    }
    nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(at), nodes.end());
    append(nodes, limit);
}

// The tables of a FROM list [begin, end) of comma-separated "table [alias]"
// items, by the name that qualifies their columns; empty when an item is
// anything else (an inline view, a join).
std::vector<std::string> tableQualifiers(const Nodes& nodes, std::size_t begin, std::size_t end) {
    std::vector<std::string> out;
    std::vector<std::size_t> item;
    const auto takeItem = [&]() {
        // An item is one to three significant nodes: table, table alias, or table AS alias.
        if (item.empty() || item.size() > 3) return false;
        const Node& table = nodes[item[0]];
        if (table.kind != NodeKind::Word && table.kind != NodeKind::Name) return false;
        std::size_t alias = 1;
        if (item.size() == 3) {
            if (!nodes[item[1]].isWord("AS")) return false;
            alias = 2;
        }
        if (alias < item.size() && nodes[item[alias]].kind != NodeKind::Word) return false;
        // The alias qualifies the columns when present, otherwise the table name does.
        out.push_back(alias < item.size() ? nodes[item[alias]].text : table.text);
        item.clear();
        return true;
    };
    for (std::size_t i = begin; i < end; ++i) {
        if (!nodes[i].significant()) continue;
        if (nodes[i].isOp(",")) {
            // A single item of any other shape makes the whole list empty, which callers treat as
            // not supported.
            if (!takeItem()) return {};
            continue;
        }
        item.push_back(i);
    }
    if (!takeItem()) return {};
    return out;
}

// WHERE ... AND ROWNUM <= n of one query block (no compound): the limit, the condition removed.
void rownumCondition(Nodes& nodes, const RowLimitStyle& style) {
    // Only this level's WHERE is considered; a WHERE inside a sub-query group was handled when
    // that group was visited.
    const std::size_t where = topLevelWord(nodes, "WHERE");
    if (where == nodes.size()) return;
    std::size_t end = where + 1;
    while (end < nodes.size() && !endsWhere(nodes[end])) ++end;
    if (!mentionsRownum(nodes, where + 1, end)) return;
    // OR anywhere in the condition is refused, since the limit can only be lifted out of a pure
    // conjunction.
    if (topLevelWord(nodes, "OR", where) < end) throw unsupported("ROWNUM in a condition with OR");
    // Split at the top-level ANDs (the AND of a BETWEEN belongs to it).
    std::vector<std::pair<std::size_t, std::size_t>> conjuncts;
    std::size_t start = where + 1;
    bool between = false;
    // Runs to end inclusive so that the last conjunct is closed at end.
    for (std::size_t i = where + 1; i <= end; ++i) {
        // The first AND after a BETWEEN is skipped: in a BETWEEN 1 AND 5 AND ROWNUM <= 3 the split
        // yields two conjuncts.
        if (i < end && nodes[i].isWord("BETWEEN")) between = true;
        if (i == end || nodes[i].isWord("AND")) {
            if (i < end && between) {
                between = false;
                continue;
            }
            conjuncts.emplace_back(start, i);
            start = i + 1;
        }
    }
    std::optional<Nodes> limit;
    Nodes rest;
    for (const auto& [b, e] : conjuncts) {
        if (!mentionsRownum(nodes, b, e)) {
            // Conjuncts without ROWNUM are joined back with AND to form the remaining condition.
            if (!rest.empty()) append(rest, {Node::space(), Node::word("AND"), Node::space()});
            append(rest, sliceOf(nodes, b, e));
            continue;
        }
        // The conjunct must be exactly operand, operator, operand, with ROWNUM alone on one side.
        const std::size_t l = nextSignificant(nodes, b);
        const std::size_t o = nextSignificant(nodes, l + 1);
        if (o >= e || nodes[o].kind != NodeKind::Operator) throw unsupported("ROWNUM in this condition");
        const Nodes lhs = sliceOf(nodes, b, o), rhs = sliceOf(nodes, o + 1, e);
        const bool left = lhs.size() == 1 && lhs[0].isWord("ROWNUM");
        if (!left && !(rhs.size() == 1 && rhs[0].isWord("ROWNUM"))) throw unsupported("ROWNUM in this condition");
        if (limit) throw unsupported("more than one ROWNUM condition");
        limit = limitOf(nodes[o].text, left ? rhs : lhs, left);
    }
    // An empty limit means every row passes, as in ROWNUM >= 1.
    if (limit->empty()) limit.reset();  // ROWNUM >= 1: every row
    // A LIMIT at this level has already come from rowLimitingClause.
    if (limit && topLevelWord(nodes, "LIMIT") < nodes.size()) throw unsupported("ROWNUM with FETCH FIRST");

    const std::size_t select = topLevelWord(nodes, "SELECT");
    const std::size_t from = topLevelWord(nodes, "FROM");
    // The tail holds the clauses after WHERE (GROUP, ORDER, ...); everything from WHERE onward is
    // cut and rebuilt below.
    Nodes tail(nodes.begin() + static_cast<std::ptrdiff_t>(end), nodes.end());
    nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(where), nodes.end());
    // With style.beforeOrdering, an ORDER BY also forces the sub-query form, because rows are
    // numbered before they are ordered.
    const bool ordered = style.beforeOrdering && topLevelWord(tail, "ORDER") < tail.size();
    // SELECT COUNT(*) FROM t WHERE x = 1 AND ROWNUM <= 10 becomes ... FROM t WHERE (id) IN (SELECT
    // id FROM t WHERE x = 1 LIMIT (10)), where id is style.rowIdentity(t).
    if (limit && (aggregates(nodes, select, from) || ordered)) {
        // The rows are counted before they are grouped (or ordered): the limit
        // picks rows of the tables by their identities, and the query keeps
        // those rows only.
        const std::vector<std::string> tables = tableQualifiers(nodes, from + 1, where);
        // A list of several tables is taken only when style.beforeOrdering is set.
        if (tables.size() > 1 && !style.beforeOrdering) throw unsupported("ROWNUM in a grouped query of several tables");
        if (tables.empty()) throw unsupported("ROWNUM in a grouped or ordered query of an inline view or an ANSI join");
        Nodes identities;
        for (const std::string& table : tables) {
            if (!identities.empty()) append(identities, {Node::op(","), Node::space()});
            identities.push_back(style.rowIdentity(table));
        }
        const Nodes fromList = sliceOf(nodes, from + 1, where);
        Nodes inner{Node::word("SELECT"), Node::space()};
        append(inner, identities);
        append(inner, {Node::space(), Node::word("FROM"), Node::space()});
        append(inner, fromList);
        if (!rest.empty()) {
            append(inner, {Node::space(), Node::word("WHERE"), Node::space()});
            append(inner, rest);
        }
        append(inner, {Node::space(), Node::word("LIMIT"), Node::space()});
        inner.push_back(Node::group(*limit));
        append(nodes, {Node::word("WHERE"), Node::space()});
        // Conditions of the query's own level stay (an outer join is written by them).
        if (tables.size() > 1 && !rest.empty()) {
            append(nodes, rest);
            append(nodes, {Node::space(), Node::word("AND"), Node::space()});
        }
        append(nodes, {Node::group(std::move(identities)), Node::space(), Node::word("IN"), Node::space(),
                       Node::group(std::move(inner)), Node::space()});
        append(nodes, tail);
        return;
    }
    // The plain case: SELECT * FROM t WHERE a = 1 AND ROWNUM <= 5 ORDER BY a becomes SELECT * FROM
    // t WHERE a = 1 ORDER BY a LIMIT (5).
    if (!rest.empty()) {
        append(nodes, {Node::word("WHERE"), Node::space()});
        append(nodes, rest);
        nodes.push_back(Node::space());
    }
    append(nodes, tail);
    if (limit) {
        append(nodes, {Node::space(), Node::word("LIMIT"), Node::space()});
        nodes.push_back(Node::group(*limit));
    }
}

// Groups are visited first, so each sub-query is rewritten at its own level before the level
// enclosing it.
void rowLimits(Nodes& nodes, bool statementLevel, const RowLimitStyle& style) {
    for (Node& n : nodes) {
        if (n.kind == NodeKind::Group) rowLimits(n.children, false, style);
    }
    if (!startsQuery(nodes)) {
        // ROWNUM is refused only at the statement's top level (for instance in an UPDATE); a
        // non-query group is checked by its enclosing query level.
        if (statementLevel && mentionsRownum(nodes, 0, nodes.size())) throw unsupported("ROWNUM outside a query");
        return;
    }
    bool compound = false;
    // Any UNION, INTERSECT or EXCEPT at this level makes the query compound.
    for (const Node& n : nodes) compound = compound || n.isWord("UNION") || n.isWord("INTERSECT") || n.isWord("EXCEPT");
    if (compound && mentionsRownum(nodes, 0, nodes.size())) throw unsupported("ROWNUM in a compound query");
    rowLimitingClause(nodes, style);
    rownumCondition(nodes, style);
    numberRows(nodes);
}

}  // namespace

// specialForm replaces the keyword and its argument group in place without changing the node
// count, so i stays valid; the rewritten group is then visited on the next step.
void rewriteSpecialForms(Nodes& nodes) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].kind == NodeKind::Group) rewriteSpecialForms(nodes[i].children);
        else if (nodes[i].isWord("TRIM") || nodes[i].isWord("EXTRACT")) specialForm(nodes, i);
    }
}

void rewriteRowLimits(Nodes& nodes, const RowLimitStyle& style) { rowLimits(nodes, true, style); }

// Takes the first FOR that is directly followed by UPDATE at the statement's top level.
void takeForUpdate(Nodes& nodes, Translation& t) {
    std::size_t at = nodes.size();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const std::size_t n = nextSignificant(nodes, i + 1);
        if (nodes[i].isWord("FOR") && n < nodes.size() && nodes[n].isWord("UPDATE")) {
            at = i;
            break;
        }
    }
    if (at == nodes.size()) return;
    // Skips past FOR and UPDATE.
    std::size_t i = nextSignificant(nodes, nextSignificant(nodes, at + 1) + 1);
    if (i < nodes.size() && nodes[i].isWord("OF")) {
        // The columns name the tables to lock; every table of the query is locked.
        i = nextSignificant(nodes, i + 1);
        // The OF column list is skipped up to NOWAIT, WAIT or SKIP, or to the end of the
        // statement.
        while (i < nodes.size() && !nodes[i].isWord("NOWAIT") && !nodes[i].isWord("WAIT") && !nodes[i].isWord("SKIP"))
            ++i;
    }
    t.forUpdate = true;
    if (i < nodes.size() && nodes[i].isWord("NOWAIT")) {
        // NOWAIT is recorded as a wait of 0 seconds.
        t.lockWaitSeconds = 0;
        i = nextSignificant(nodes, i + 1);
    } else if (i < nodes.size() && nodes[i].isWord("WAIT")) {
        const std::size_t n = nextSignificant(nodes, i + 1);
        if (n >= nodes.size() || nodes[n].kind != NodeKind::Number)
            throw RewriteError{30005, "ORA-30005: missing or invalid WAIT interval"};
        // WAIT n is clamped to between 0 and 3600 seconds.
        t.lockWaitSeconds = std::clamp(std::strtod(nodes[n].text.c_str(), nullptr), 0.0, 3600.0);
        i = nextSignificant(nodes, n + 1);
    } else if (i < nodes.size() && nodes[i].isWord("SKIP")) {
        throw unsupported("FOR UPDATE SKIP LOCKED");
    }
    if (i < nodes.size()) throw RewriteError{933, "ORA-00933: SQL command not properly ended"};
    // The clause is removed, leaving the statement without FOR UPDATE.
    nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(at), nodes.end());
}

// The lock query selects the ROWID of each physical table, qualified by alias or name, followed by
// the original query from FROM onward: SELECT a FROM t x WHERE b = 1 gives SELECT x.ROWID FROM t x
// WHERE b = 1.
void addRowLockQuery(const Nodes& nodes, const Catalog& catalog, Translation& t) {
    const std::size_t select = topLevelWord(nodes, "SELECT");
    const std::size_t from = topLevelWord(nodes, "FROM");
    const RewriteError notAllowed{1786, "ORA-01786: FOR UPDATE of this query expression is not allowed"};
    // No FROM, a SELECT that does not precede FROM, or any aggregation or DISTINCT gives
    // ORA-01786.
    if (select >= from || from == nodes.size() || aggregates(nodes, select, from)) throw notAllowed;
    for (const Node& n : nodes) {
        if (n.isWord("UNION") || n.isWord("INTERSECT") || n.isWord("EXCEPT")) throw notAllowed;
    }
    Nodes lock{Node::word("SELECT"), Node::space()};
    for (const TableRef& table : tablesOf(nodes, catalog)) {
        if (table.physical.empty()) continue;  // a sub-query: its rows are read, not locked
        if (!t.lockTables.empty()) append(lock, {Node::op(","), Node::space()});
        lock.push_back(Node::word((table.alias.empty() ? table.physical : table.alias) + ".ROWID"));
        t.lockTables.push_back(table.physical);
    }
    // A query whose tables are all sub-queries has nothing to lock.
    if (t.lockTables.empty()) throw notAllowed;
    lock.push_back(Node::space());
    lock.insert(lock.end(), nodes.begin() + static_cast<std::ptrdiff_t>(from), nodes.end());
    t.lockSql = serialize(lock);
}

void addDmlRowLockQuery(const Nodes& nodes, const Catalog& catalog, Translation& t) {
    const std::size_t first = nextSignificant(nodes, 0);
    // Statements other than UPDATE and DELETE get no lock query.
    if (first >= nodes.size() || !(nodes[first].isWord("UPDATE") || nodes[first].isWord("DELETE"))) return;
    const std::vector<TableRef> tables = tablesOf(nodes, catalog);
    // Only a single physical table whose columns the catalog knows gets a lock query; otherwise
    // the function returns without one.
    if (tables.size() != 1 || tables[0].physical.empty() || !tables[0].columns) return;
    const TableRef& table = tables[0];
    Nodes lock{Node::word("SELECT"), Node::space(),
               Node::word((table.alias.empty() ? table.physical : table.alias) + ".ROWID"), Node::space(),
               Node::word("FROM"), Node::space(), Node::word(table.physical)};
    if (!table.alias.empty()) append(lock, {Node::space(), Node::word(table.alias)});
    const std::size_t where = topLevelWord(nodes, "WHERE");
    if (where < nodes.size()) {
        lock.push_back(Node::space());
        // Everything from WHERE onward is copied, so DELETE FROM t WHERE id = 1 gives SELECT
        // t.ROWID FROM t WHERE id = 1.
        lock.insert(lock.end(), nodes.begin() + static_cast<std::ptrdiff_t>(where), nodes.end());
    }
    t.lockSql = serialize(lock);
    t.lockTables = {table.physical};
}

}  // namespace vx::db::sqlite::rewrite
