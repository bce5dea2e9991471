/*
 * Turns the server's "(+)" outer-join markers into LEFT JOINs, editing the node tree in place.
 * rewriteOuterJoins recurses into every group first, then hands each SELECT of a level to
 * rewriteSelect, last one first. rewriteSelect splits the FROM list into FromItem records and the
 * WHERE clause into AND-terms. It gives each marked term to the one item its markers qualify,
 * orders those optional items with joinOrder, and replaces the nodes from after FROM to the end of
 * WHERE with a rebuilt join list. The helper scans share one rule: sub-queries keep their own
 * markers, so only plain parenthesised groups are searched for them.
 */
#include "platform/db/sqlite/OuterJoinRewriter.h"

#include "platform/db/sqlite/OracleRewriteErrors.h"

#include <algorithm>
#include <array>
#include <optional>

namespace vx::db::sqlite::rewrite {

namespace {

// Not-found index, compared with what previousSignificant returns.
constexpr std::size_t npos = std::string::npos;

// Keywords that end a FROM list or a WHERE clause at the same nesting level.
bool endsClause(const Node& n) {
    // WHERE is not among these words: rewriteSelect looks for it by name while walking the FROM
    // list, and finds the end of the WHERE clause with this same test.
    static constexpr std::array<std::string_view, 15> keywords = {"GROUP",  "ORDER",  "HAVING",  "UNION",  "INTERSECT",
                                                                  "EXCEPT", "MINUS",  "CONNECT", "START",  "FOR",
                                                                  "LIMIT",  "OFFSET", "FETCH",   "WINDOW", "RETURNING"};
    if (n.isOp(";")) return true;
    if (n.kind != NodeKind::Word) return false;
    return std::any_of(keywords.begin(), keywords.end(), [&n](std::string_view k) { return n.isWord(k); });
}

struct Range {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Drops Space nodes from both ends; a range of only spaces ends up empty, with begin equal to end.
Range trimmed(const Nodes& nodes, Range r) {
    while (r.begin < r.end && nodes[r.begin].kind == NodeKind::Space) ++r.begin;
    while (r.end > r.begin && nodes[r.end - 1].kind == NodeKind::Space) --r.end;
    return r;
}

// Joins every part but the last with '.': a Name with parts HR, EMP, ID gives "HR.EMP", and a
// one-part name gives the empty string.
std::string qualifierOf(const Node& name) {
    std::string q;
    for (std::size_t i = 0; i + 1 < name.parts.size(); ++i) {
        if (!q.empty()) q += '.';
        q += name.parts[i];
    }
    return q;
}

// True on a marker at this level or inside any parenthesised group that is not a sub-query.
bool containsMark(const Nodes& nodes, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
        const Node& n = nodes[i];
        if (n.kind == NodeKind::OuterJoinMark) return true;
        if (n.kind == NodeKind::Group && !isSubquery(n) && containsMark(n.children, 0, n.children.size())) return true;
    }
    return false;
}

// Qualifiers of the columns marked with "(+)", sub-queries excluded (their
// own markers were handled with them).
void markedQualifiers(const Nodes& nodes, std::size_t begin, std::size_t end, std::vector<std::string>& out) {
    // Non-subquery groups are searched recursively; each marker adds the qualifier of the column
    // just before it.
    for (std::size_t i = begin; i < end; ++i) {
        const Node& n = nodes[i];
        if (n.kind == NodeKind::Group && !isSubquery(n)) {
            markedQualifiers(n.children, 0, n.children.size(), out);
        } else if (n.kind == NodeKind::OuterJoinMark) {
            // The marker must follow a column inside the term; a marker first in the term has
            // nothing to mark.
            const std::size_t column = previousSignificant(nodes, i);
            if (column == npos || column < begin) throw notProperlyEnded();
            const Node& c = nodes[column];
            // An unqualified column such as ID(+) cannot be tied to a FROM item, hence the
            // ambiguity error; a qualified column is a Name node.
            if (c.kind == NodeKind::Word || c.kind == NodeKind::QuotedIdent) throw columnAmbiguous();
            if (c.kind != NodeKind::Name) throw notProperlyEnded();
            out.push_back(qualifierOf(c));
        }
    }
}

// A term with a marked column may not be an operand of OR, and a marked
// column may not be compared with IN (the server refuses both).
void checkMarkedOperands(const Nodes& nodes, std::size_t begin, std::size_t end) {
    // Only called for terms that carry a marker, so any OR in them, also inside plain parentheses,
    // is refused.
    for (std::size_t i = begin; i < end; ++i) {
        const Node& n = nodes[i];
        if (n.kind == NodeKind::Group && !isSubquery(n)) {
            checkMarkedOperands(n.children, 0, n.children.size());
        } else if (n.isWord("OR")) {
            throw outerJoinInOrOrIn();
        } else if (n.kind == NodeKind::OuterJoinMark) {
            std::size_t next = nextSignificant(nodes, i + 1);
            // Skips one NOT so that "x(+) NOT IN (...)" is refused like "x(+) IN (...)".
            if (next < end && nodes[next].isWord("NOT")) next = nextSignificant(nodes, next + 1);
            if (next < end && nodes[next].isWord("IN")) throw outerJoinInOrOrIn();
        }
    }
}

// Qualifiers of every column the term refers to, sub-queries included
// (a correlated sub-query ties the term to the outer tables too).
void referencedQualifiers(const Nodes& nodes, std::size_t begin, std::size_t end, std::vector<std::string>& out) {
    for (std::size_t i = begin; i < end; ++i) {
        const Node& n = nodes[i];
        // Unlike the marker scans, this one enters sub-queries too.
        if (n.kind == NodeKind::Group) referencedQualifiers(n.children, 0, n.children.size(), out);
        if (n.kind == NodeKind::Name) out.push_back(qualifierOf(n));
    }
}

// Copies [begin, end) without any markers; plain groups are rebuilt without theirs, and
// sub-queries are copied whole.
Nodes withoutMarks(const Nodes& nodes, std::size_t begin, std::size_t end) {
    Nodes out;
    out.reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i) {
        const Node& n = nodes[i];
        if (n.kind == NodeKind::OuterJoinMark) continue;
        if (n.kind == NodeKind::Group && !isSubquery(n)) {
            out.push_back(Node::group(withoutMarks(n.children, 0, n.children.size())));
        } else {
            out.push_back(n);
        }
    }
    return out;
}

void appendRange(Nodes& out, const Nodes& from, Range r) {
    out.insert(out.end(), from.begin() + static_cast<std::ptrdiff_t>(r.begin),
               from.begin() + static_cast<std::ptrdiff_t>(r.end));
}

// The keyword with a space on each side; used for LEFT, ON and AND in the rebuilt FROM list.
void appendKeyword(Nodes& out, const char* keyword) {
    out.push_back(Node::space());
    out.push_back(Node::word(keyword));
    out.push_back(Node::space());
}

// One comma-separated entry of the FROM list.
struct FromItem {
    Range range;
    std::string key;  // the name columns are qualified with: alias, else table
    bool hasAnsiJoin = false;
    // Set when a marked term names this item; the item then leaves the comma list and becomes a
    // LEFT JOIN.
    bool optional = false;
    // The marked terms, markers removed, that together make the item's ON condition.
    std::vector<Nodes> on;
    std::vector<std::size_t> dependsOn;  // items the ON condition refers to
};

// Records the item's range, whether it already contains an ANSI JOIN, and its key.
FromItem describeItem(const Nodes& nodes, Range r) {
    FromItem item{r, {}, false, false, {}, {}};
    std::vector<std::size_t> significant;
    for (std::size_t i = r.begin; i < r.end; ++i) {
        if (!nodes[i].significant()) continue;
        significant.push_back(i);
        if (nodes[i].isWord("JOIN")) item.hasAnsiJoin = true;
    }
    if (significant.empty()) return item;
    const Node& last = nodes[significant.back()];
    // With two or more significant nodes, a trailing word or quoted identifier is the alias: "EMP
    // E" gives key "E". Otherwise the first node names the table ("HR.EMP" gives "HR.EMP"), and a
    // bare parenthesised group gets no key.
    if (significant.size() >= 2 && (last.kind == NodeKind::Word || last.kind == NodeKind::QuotedIdent)) {
        item.key = last.text;
    } else if (nodes[significant.front()].kind != NodeKind::Group) {
        item.key = nodes[significant.front()].text;
    }
    return item;
}

// Each part is trimmed and no separator belongs to a part; two adjacent separators give an empty
// part, and the result always holds at least one range.
std::vector<Range> splitAt(const Nodes& nodes, Range r, const auto& isSeparator) {
    std::vector<Range> parts;
    std::size_t begin = r.begin;
    for (std::size_t i = r.begin; i <= r.end; ++i) {
        if (i == r.end || isSeparator(i)) {
            parts.push_back(trimmed(nodes, {begin, i}));
            begin = i + 1;
        }
    }
    return parts;
}

// The WHERE clause's top-level AND-terms; a top-level OR makes the whole
// clause one term. AND inside BETWEEN ... AND and CASE ... END is not a split.
std::vector<Range> conjuncts(const Nodes& nodes, Range where) {
    // BETWEEN swallows the next AND: in "A.X = B.X(+) AND A.N BETWEEN 1 AND 2" only the first AND
    // splits, giving two terms. CASE nesting is counted so that ANDs between CASE and its END are
    // skipped.
    std::vector<std::size_t> splits;
    int caseDepth = 0;
    bool betweenOpen = false;
    for (std::size_t i = where.begin; i < where.end; ++i) {
        const Node& n = nodes[i];
        if (n.isWord("CASE")) {
            ++caseDepth;
        } else if (n.isWord("END") && caseDepth > 0) {
            --caseDepth;
        } else if (caseDepth == 0) {
            if (n.isWord("BETWEEN")) {
                betweenOpen = true;
            } else if (n.isWord("AND")) {
                if (betweenOpen) {
                    betweenOpen = false;
                } else {
                    splits.push_back(i);
                }
            } else if (n.isWord("OR")) {
                return {trimmed(nodes, where)};
            }
        }
    }
    // Split indexes were pushed in increasing order, which binary_search needs.
    return splitAt(nodes, where,
                   [&splits](std::size_t i) { return std::binary_search(splits.begin(), splits.end(), i); });
}

// An exact key match wins over the suffix match below.
std::optional<std::size_t> findItem(const std::vector<FromItem>& items, const std::string& qualifier) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].key.empty() && items[i].key == qualifier) return i;
    }
    // A schema's table listed without an alias is also named by its own name.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string& key = items[i].key;
        // Qualifier "EMP" matches key "HR.EMP": the key ends with the qualifier and the character
        // before it is '.'; a key "XEMP" does not match.
        if (key.size() > qualifier.size() && key.compare(key.size() - qualifier.size(), qualifier.size(), qualifier) == 0 &&
            key[key.size() - qualifier.size() - 1] == '.')
            return i;
    }
    return std::nullopt;
}

// Optional items in FROM order, each after the optional items its ON uses.
std::vector<std::size_t> joinOrder(const std::vector<FromItem>& items) {
    // Each pass places one ready item and restarts at the front, so ready items keep their FROM
    // order; a dependency on a non-optional item is always met.
    std::vector<std::size_t> order;
    std::vector<bool> placed(items.size(), false);
    std::size_t pending = 0;
    for (const FromItem& item : items) pending += item.optional ? 1 : 0;
    while (order.size() < pending) {
        bool progress = false;
        for (std::size_t i = 0; i < items.size() && !progress; ++i) {
            if (!items[i].optional || placed[i]) continue;
            const bool ready = std::all_of(items[i].dependsOn.begin(), items[i].dependsOn.end(),
                                           [&](std::size_t d) { return !items[d].optional || placed[d]; });
            if (ready) {
                placed[i] = true;
                order.push_back(i);
                progress = true;
            }
        }
        // A pass without progress means a cycle, as when B's ON uses C and C's ON uses B.
        if (!progress) throw mutualOuterJoin();
    }
    return order;
}

// Rewrites the SELECT starting at nodes[select]; its clauses lie before `regionEnd`.
void rewriteSelect(Nodes& nodes, std::size_t select, std::size_t regionEnd) {
    // The first FROM before a clause-ending word; a SELECT without one is left alone.
    std::size_t from = npos;
    for (std::size_t i = select + 1; i < regionEnd && !endsClause(nodes[i]); ++i) {
        if (nodes[i].isWord("FROM")) {
            from = i;
            break;
        }
    }
    if (from == npos) return;
    std::size_t where = from + 1;
    while (where < regionEnd && !nodes[where].isWord("WHERE") && !endsClause(nodes[where])) ++where;
    // Without a WHERE, or with a clause word before it, there is nothing to rewrite.
    if (where >= regionEnd || !nodes[where].isWord("WHERE")) return;
    std::size_t whereEnd = where + 1;
    while (whereEnd < regionEnd && !endsClause(nodes[whereEnd])) ++whereEnd;
    // A WHERE clause with no marker outside sub-queries leaves the SELECT unchanged.
    if (!containsMark(nodes, where + 1, whereEnd)) return;

    const Range fromList{from + 1, where};
    std::vector<FromItem> items;
    for (const Range r : splitAt(nodes, fromList, [&nodes](std::size_t i) { return nodes[i].isOp(","); })) {
        items.push_back(describeItem(nodes, r));
    }

    // Example: "FROM A, B WHERE A.ID = B.ID(+) AND A.X = 1" gives items A and B and two terms; the
    // first names B, and the second stays in WHERE.
    const std::vector<Range> terms = conjuncts(nodes, {where + 1, whereEnd});
    std::vector<Nodes> kept;  // terms staying in the WHERE clause
    for (const Range term : terms) {
        std::vector<std::string> marked;
        markedQualifiers(nodes, term.begin, term.end, marked);
        // The operand rules apply only to marked terms; OR and IN stay allowed elsewhere.
        if (!marked.empty()) checkMarkedOperands(nodes, term.begin, term.end);
        if (marked.empty()) {
            kept.push_back(trimmedCopy(nodes, term.begin, term.end));
            continue;
        }
        std::optional<std::size_t> optional;
        for (const std::string& q : marked) {
            const auto item = findItem(items, q);
            if (!item) throw invalidIdentifier(q);
            // Every marker of one term must qualify the same FROM item, so "A.ID(+) = B.ID(+)"
            // throws.
            if (optional && *optional != *item) throw oneOuterJoinedTablePerPredicate();
            optional = item;
        }
        FromItem& target = items[*optional];
        target.optional = true;
        target.on.push_back(withoutMarks(nodes, term.begin, term.end));
        std::vector<std::string> referenced;
        // Every other item the term mentions becomes a dependency of the target, for joinOrder;
        // qualifiers that name no item are ignored here.
        referencedQualifiers(nodes, term.begin, term.end, referenced);
        for (const std::string& q : referenced) {
            const auto item = findItem(items, q);
            if (item && *item != *optional) target.dependsOn.push_back(*item);
        }
    }

    // Checked after all terms, so identifier and predicate errors in the terms are thrown first.
    if (std::any_of(items.begin(), items.end(), [](const FromItem& i) { return i.hasAnsiJoin; })) {
        throw outerJoinWithAnsiJoin();
    }
    std::vector<std::size_t> order = joinOrder(items);
    // When every item is optional, the first of the join order stays a plain FROM item.
    if (std::all_of(items.begin(), items.end(), [](const FromItem& i) { return i.optional; })) {
        // Nothing to be outer-joined to: the first table is an ordinary one,
        // and its marked terms are plain filters (as Oracle reads them).
        FromItem& base = items[order.front()];
        base.optional = false;
        // Its marked terms join the kept terms and come after the unmarked ones in the new WHERE.
        kept.insert(kept.end(), std::make_move_iterator(base.on.begin()), std::make_move_iterator(base.on.end()));
        base.on.clear();
        order.erase(order.begin());
    }

    Nodes rebuilt;
    std::size_t lead = from + 1;
    while (lead < where && nodes[lead].kind == NodeKind::Space) rebuilt.push_back(nodes[lead++]);
    bool first = true;
    // Non-optional items in their FROM order, comma-separated; each item's own nodes are copied,
    // alias included.
    for (const FromItem& item : items) {
        if (item.optional) continue;
        if (!first) {
            rebuilt.push_back(Node::op(","));
            rebuilt.push_back(Node::space());
        }
        first = false;
        appendRange(rebuilt, nodes, item.range);
    }
    // On the example above this gives "A LEFT JOIN B ON" followed by the group "A.ID = B.ID", then
    // "WHERE A.X = 1".
    for (const std::size_t i : order) {
        appendKeyword(rebuilt, "LEFT");
        rebuilt.push_back(Node::word("JOIN"));
        rebuilt.push_back(Node::space());
        appendRange(rebuilt, nodes, items[i].range);
        appendKeyword(rebuilt, "ON");
        for (std::size_t c = 0; c < items[i].on.size(); ++c) {
            if (c > 0) appendKeyword(rebuilt, "AND");
            // Each ON term becomes its own group, so ANDs placed between terms cannot regroup an
            // OR or other operators inside a term.
            rebuilt.push_back(Node::group(items[i].on[c]));
        }
    }
    // Trailing whitespace of the WHERE clause, kept whether or not WHERE survives.
    const Range whereTail = [&] {
        std::size_t t = whereEnd;
        while (t > where + 1 && nodes[t - 1].kind == NodeKind::Space) --t;
        return Range{t, whereEnd};
    }();
    // With no kept terms, the WHERE keyword is dropped along with the whitespace before it.
    if (!kept.empty()) {
        std::size_t gap = where;
        while (gap > from + 1 && nodes[gap - 1].kind == NodeKind::Space) --gap;
        // The whitespace before WHERE and the keyword itself are copied as written.
        appendRange(rebuilt, nodes, {gap, where + 1});
        std::size_t whereLead = where + 1;
        while (whereLead < whereEnd && nodes[whereLead].kind == NodeKind::Space) ++whereLead;
        // Then the whitespace after WHERE, followed by the kept terms joined with AND.
        appendRange(rebuilt, nodes, {where + 1, whereLead});
        for (std::size_t k = 0; k < kept.size(); ++k) {
            if (k > 0) appendKeyword(rebuilt, "AND");
            rebuilt.insert(rebuilt.end(), kept[k].begin(), kept[k].end());
        }
    }
    appendRange(rebuilt, nodes, whereTail);

    // Everything between FROM and the end of WHERE is replaced; nodes from whereEnd on keep their
    // order but shift by the difference in size.
    nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(from + 1),
                nodes.begin() + static_cast<std::ptrdiff_t>(whereEnd));
    nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(from + 1), std::make_move_iterator(rebuilt.begin()),
                 std::make_move_iterator(rebuilt.end()));
}

}  // namespace

// Groups are rewritten first, so a sub-query's markers are gone before its enclosing SELECT is
// scanned.
void rewriteOuterJoins(Nodes& nodes) {
    std::vector<std::size_t> selects;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].kind == NodeKind::Group) rewriteOuterJoins(nodes[i].children);
        if (nodes[i].isWord("SELECT")) selects.push_back(i);
    }
    // Last first: rewriting one SELECT only moves nodes after its own start.
    for (std::size_t k = selects.size(); k-- > 0;) {
        // A SELECT's region ends at the next SELECT of this level; the last one runs to the end of
        // the nodes.
        const std::size_t regionEnd = k + 1 < selects.size() ? selects[k + 1] : nodes.size();
        rewriteSelect(nodes, selects[k], regionEnd);
    }
}

}  // namespace vx::db::sqlite::rewrite
