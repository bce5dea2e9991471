/*
 * Rewrites each LISTAGG(value [, delimiter]) WITHIN GROUP (ORDER BY ...) into a VX_LISTAGG call.
 * Its arguments are the value, the delimiter (NULL when absent) and, for each ORDER BY term, the
 * term's expression followed by a two-letter code. Nested groups are rewritten first. Each LISTAGG
 * at this level is then checked for its keywords and argument counts, and a missing part raises
 * Oracle's error code.
 */
#include "platform/db/sqlite/ListaggRewriter.h"

#include "platform/db/sqlite/OracleRewriter.h"

namespace vx::db::sqlite::rewrite {

namespace {

// The children of a group cut at its top-level commas, blanks kept.
std::vector<Nodes> pieces(const Nodes& children, std::size_t from) {
    // Always at least one piece: a group without commas, or an empty group, gives a single piece,
    // and commas inside nested groups sit in Group nodes so they do not split.
    std::vector<Nodes> out(1);
    for (std::size_t i = from; i < children.size(); ++i) {
        if (children[i].isOp(",")) out.emplace_back();
        else out.back().push_back(children[i]);
    }
    return out;
}

bool blank(const Nodes& nodes) { return nextSignificant(nodes, 0) == nodes.size(); }

// One ORDER BY term as its expression and its 'AL' / 'DF' code.
Nodes orderKey(Nodes term) {
    std::string code = "A";
    // Used only when the term carries no NULLS FIRST/LAST of its own.
    char nulls = 'L';
    // For example, `x DESC NULLS FIRST` first loses `NULLS FIRST`, cut at the word before FIRST,
    // and then `DESC`, leaving `x` with the code "DF".
    std::size_t last = previousSignificant(term, term.size());
    if (last != std::string::npos && (term[last].isWord("FIRST") || term[last].isWord("LAST"))) {
        nulls = term[last].isWord("FIRST") ? 'F' : 'L';
        const std::size_t word = previousSignificant(term, last);
        term.resize(word == std::string::npos ? 0 : word);
        last = previousSignificant(term, term.size());
    }
    if (last != std::string::npos && (term[last].isWord("ASC") || term[last].isWord("DESC"))) {
        if (term[last].isWord("DESC")) code = "D";
        term.resize(last);
    }
    // A term made only of modifiers, or an empty ORDER BY list, ends here.
    if (blank(term)) throw RewriteError{936, "ORA-00936: missing expression"};
    code += nulls;
    term.insert(term.end(), {Node::op(","), Node::space(), Node::leaf(NodeKind::String, "'" + code + "'")});
    return term;
}

}  // namespace

void refuseUnsupportedListagg(const Nodes& children) {
    const std::size_t first = nextSignificant(children, 0);
    if (first < children.size() && (children[first].isWord("DISTINCT") || children[first].isWord("UNIQUE")))
        throw RewriteError{3001, "ORA-03001: unimplemented feature: LISTAGG (DISTINCT ...)"};
    // OVERFLOW is looked for only among the argument group's own children.
    for (const Node& n : children)
        if (n.isWord("OVERFLOW")) throw RewriteError{3001, "ORA-03001: unimplemented feature: LISTAGG ... ON OVERFLOW"};
}

void rewriteListagg(Nodes& nodes) {
    // Inner groups go first, so a LISTAGG inside a sub-query or inside another call's arguments is
    // already rewritten.
    for (Node& n : nodes)
        if (n.kind == NodeKind::Group) rewriteListagg(n.children);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].isWord("LISTAGG")) continue;
        const std::size_t args = nextSignificant(nodes, i + 1);
        // A LISTAGG without a following group is left as it is.
        if (args >= nodes.size() || nodes[args].kind != NodeKind::Group) continue;
        const std::size_t within = nextSignificant(nodes, args + 1);
        const std::size_t group = within < nodes.size() ? nextSignificant(nodes, within + 1) : nodes.size();
        const std::size_t order = group < nodes.size() ? nextSignificant(nodes, group + 1) : nodes.size();
        if (within >= nodes.size() || !nodes[within].isWord("WITHIN"))
            throw RewriteError{2000, "ORA-02000: missing WITHIN keyword"};
        if (group >= nodes.size() || !nodes[group].isWord("GROUP") || order >= nodes.size() ||
            nodes[order].kind != NodeKind::Group)
            throw RewriteError{2000, "ORA-02000: missing GROUP keyword"};
        refuseUnsupportedListagg(nodes[args].children);
        const std::vector<Nodes> values = pieces(nodes[args].children, 0);
        if (values.size() > 2) throw RewriteError{939, "ORA-00939: too many arguments for function"};
        // values[0] always exists because pieces returns at least one piece; a blank one means
        // LISTAGG().
        if (blank(values[0])) throw RewriteError{938, "ORA-00938: not enough arguments for function"};
        const Nodes& ordering = nodes[order].children;
        const std::size_t orderWord = nextSignificant(ordering, 0);
        const std::size_t by = nextSignificant(ordering, orderWord + 1);
        if (orderWord >= ordering.size() || !ordering[orderWord].isWord("ORDER") || by >= ordering.size() ||
            !ordering[by].isWord("BY"))
            throw RewriteError{924, "ORA-00924: missing BY keyword"};

        Nodes call = values[0];
        call.insert(call.end(), {Node::op(","), Node::space()});
        if (values.size() > 1) call.insert(call.end(), values[1].begin(), values[1].end());
        else call.push_back(Node::word("NULL"));
        for (Nodes& term : pieces(ordering, by + 1)) {
            const Nodes key = orderKey(std::move(term));
            call.insert(call.end(), {Node::op(","), Node::space()});
            call.insert(call.end(), key.begin(), key.end());
        }
        // Only the LISTAGG word and its argument group are replaced. Everything from WITHIN
        // through the ORDER BY group is erased, so the loop continues with whatever followed, such
        // as OVER (...).
        nodes[i] = Node::word("VX_LISTAGG");
        nodes[args] = Node::group(std::move(call));
        nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(args) + 1,
                    nodes.begin() + static_cast<std::ptrdiff_t>(order) + 1);
    }
}

}  // namespace vx::db::sqlite::rewrite
