/*
 * Spells out Oracle's null placement on every ORDER BY term at every nesting level. Children are
 * rewritten first. Then each ORDER BY list at this level is cut into terms at commas outside CASE,
 * and placeNulls appends NULLS FIRST or NULLS LAST to each term.
 */
#include "platform/db/sqlite/NullOrderingRewriter.h"

#include <algorithm>
#include <array>

namespace vx::db::sqlite::rewrite {

namespace {

// What may follow an ORDER BY list at the same nesting level.
bool endsOrderBy(const Node& n) {
    // ROWS, RANGE and GROUPS end the ORDER BY inside an OVER (...) window.
    static constexpr std::array<std::string_view, 12> keywords = {"LIMIT",     "OFFSET", "FETCH",  "FOR",
                                                                  "ROWS",      "RANGE",  "GROUPS", "UNION",
                                                                  "INTERSECT", "EXCEPT", "MINUS",  "WINDOW"};
    if (n.isOp(";")) return true;
    return n.kind == NodeKind::Word &&
           std::any_of(keywords.begin(), keywords.end(), [&n](std::string_view k) { return n.isWord(k); });
}

// Appends the null placement to the term [begin, end); returns how many nodes were inserted.
std::size_t placeNulls(Nodes& nodes, std::size_t begin, std::size_t end) {
    std::size_t last = end;
    for (std::size_t i = begin; i < end; ++i) {
        // A term that already has NULLS anywhere keeps it.
        if (nodes[i].isWord("NULLS")) return 0;
        if (nodes[i].significant()) last = i;
    }
    if (last == end) return 0;
    // For example, `a DESC` becomes `a DESC NULLS FIRST` and `b` becomes `b NULLS LAST`; the words
    // go right after the last significant node, before any trailing blanks.
    const bool descending = nodes[last].isWord("DESC");
    const std::array<Node, 4> placement = {Node::space(), Node::word("NULLS"), Node::space(),
                                           Node::word(descending ? "FIRST" : "LAST")};
    nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(last + 1), placement.begin(), placement.end());
    return placement.size();
}

}  // namespace

void addOracleNullOrdering(Nodes& nodes) {
    for (Node& n : nodes) {
        if (n.kind == NodeKind::Group) addOracleNullOrdering(n.children);
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].isWord("ORDER")) continue;
        const std::size_t by = nextSignificant(nodes, i + 1);
        if (by >= nodes.size() || !nodes[by].isWord("BY")) continue;
        std::size_t termBegin = by + 1;
        // Keywords and commas between CASE and its END neither end a term nor end the list.
        int caseDepth = 0;
        std::size_t k = termBegin;
        for (; k < nodes.size(); ++k) {
            const Node& n = nodes[k];
            if (n.isWord("CASE")) {
                ++caseDepth;
            } else if (n.isWord("END") && caseDepth > 0) {
                --caseDepth;
            } else if (caseDepth == 0 && endsOrderBy(n)) {
                break;
            } else if (caseDepth == 0 && n.isOp(",")) {
                // The returned count moves k past the inserted nodes and back onto the comma.
                k += placeNulls(nodes, termBegin, k);
                termBegin = k + 1;
            }
        }
        k += placeNulls(nodes, termBegin, k);
        // Scanning resumes at the node that ended the list.
        i = k;
    }
}

}  // namespace vx::db::sqlite::rewrite
