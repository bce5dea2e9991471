#include "platform/db/sqlite/ConcatenationRewriter.h"

#include "platform/db/sqlite/NumericOperandRewriter.h"
#include "platform/db/sqlite/OracleRewriteErrors.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace vx::db::sqlite::rewrite {

namespace {

// Words that never stand where an operand begins: clause, condition and
// join keywords. Any other word there is a column, a function or a constant
// (NULL, ROWNUM, LEVEL, ...). A word right after a complete operand always
// ends it (an alias or a keyword), so this list only has to be right for
// words that may be followed by a sign or a parenthesis.
bool isKeyword(const Node& n) {
    static constexpr std::string_view keywords[] = {
        "ALL", "AND", "ANY", "AS", "ASC", "BEGIN", "BETWEEN", "BY", "CHECK", "CONNECT", "CREATE", "CROSS", "DEFAULT",
        "DELETE", "DESC", "DISTINCT", "ELSE", "END", "ESCAPE", "EXCEPT", "EXISTS", "FETCH", "FOR", "FROM", "FULL",
        "GLOB", "GROUP", "HAVING", "IN", "INNER", "INSERT", "INTERSECT", "INTO", "IS", "JOIN", "LEFT", "LIKE",
        "LIMIT", "MATCH", "MINUS", "NATURAL", "NOT", "NULLS", "OF", "OFFSET", "ON", "OR", "ORDER", "OUTER", "OVER",
        "PRIOR", "REGEXP", "RETURN", "RETURNING", "RIGHT", "SELECT", "SET", "SOME", "START", "THEN", "UNION",
        "UNIQUE", "UPDATE", "USING", "VALUES", "WHEN", "WHERE", "WITH",
    };
    return n.kind == NodeKind::Word &&
           std::ranges::any_of(keywords, [&n](std::string_view k) { return n.isWord(k); });
}

bool isConcatenation(const Node& n) { return n.isOp("||"); }

struct Range {
    std::size_t begin = 0;  // first node
    std::size_t end = 0;    // one past the last node
};

// An additive expression: terms joined by "+", "-" or "||" at one level.
struct Expression {
    std::vector<Range> terms;
    std::vector<std::size_t> operators;  // operators[k] joins terms[k] and terms[k + 1]
};

// Recognises operands among the nodes [.., end) of one level.
// For each CASE of one level, the index of its END (nodes.size() when it has
// none); found once per level, so that nested CASEs cost linear time.
using CaseEnds = std::vector<std::size_t>;

CaseEnds caseEndsOf(const Nodes& nodes) {
    CaseEnds ends(nodes.size(), nodes.size());
    std::vector<std::size_t> open;
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        if (nodes[k].isWord("CASE")) {
            open.push_back(k);
        } else if (nodes[k].isWord("END") && !open.empty()) {
            ends[open.back()] = k;
            open.pop_back();
        }
    }
    return ends;
}

class OperandParser {
public:
    OperandParser(const Nodes& nodes, const CaseEnds& ends, std::size_t end) : nodes_(nodes), ends_(ends), end_(end) {}

    // The longest additive expression starting at `i`; no terms when none starts there.
    Expression expression(std::size_t i) const {
        Expression e;
        std::size_t arithmetic = 0;
        const std::optional<std::size_t> first = term(i);
        if (!first) return e;
        e.terms.push_back({i, *first});
        for (;;) {
            const std::size_t op = next(e.terms.back().end);
            if (op >= end_ || !(isConcatenation(nodes_[op]) || nodes_[op].isOp("+") || nodes_[op].isOp("-"))) break;
            const std::size_t begin = next(op + 1);
            const std::optional<std::size_t> end = term(begin);
            if (!end) break;  // what follows is no operand: the operator is left as written
            e.operators.push_back(op);
            e.terms.push_back({begin, *end});
            // Each "+" or "-" nests one call: a chain is bounded like a nesting.
            if (!isConcatenation(nodes_[op]) && ++arithmetic > kMaxNesting) throw nestedTooDeeply();
        }
        return e;
    }

    // Index of the END closing the CASE at `caseIndex`.
    std::optional<std::size_t> matchingEnd(std::size_t caseIndex) const {
        const std::size_t k = ends_[caseIndex];
        return k < end_ ? std::optional<std::size_t>(k) : std::nullopt;
    }

    std::optional<std::size_t> factorEnd(std::size_t i) const { return factor(i); }
    std::size_t next(std::size_t from) const { return std::min(nextSignificant(nodes_, from), end_); }

private:

    // Factors joined by "*" and "/"; returns one past its last node.
    std::optional<std::size_t> term(std::size_t i) const {
        std::optional<std::size_t> end = factor(i);
        while (end) {
            const std::size_t op = next(*end);
            if (op >= end_ || !(nodes_[op].isOp("*") || nodes_[op].isOp("/"))) break;
            const std::optional<std::size_t> more = factor(next(op + 1));
            if (!more) break;
            end = more;
        }
        return end;
    }

    // Signs, one primary and what binds to it; returns one past its last node.
    std::optional<std::size_t> factor(std::size_t i) const {
        while (i < end_ && (nodes_[i].isOp("+") || nodes_[i].isOp("-"))) i = next(i + 1);
        if (i >= end_) return std::nullopt;
        const Node& n = nodes_[i];
        std::size_t last = i;
        switch (n.kind) {
        case NodeKind::Number:
        case NodeKind::String:
        case NodeKind::Param:
        case NodeKind::Group:
            break;
        case NodeKind::Name:
        case NodeKind::QuotedIdent:
            last = withArguments(i);
            break;
        case NodeKind::Word:
            if (n.isWord("CASE")) {
                const std::optional<std::size_t> end = matchingEnd(i);
                if (!end) return std::nullopt;
                last = *end;
            } else if ((n.isWord("DATE") || n.isWord("TIMESTAMP")) && next(i + 1) < end_ &&
                       nodes_[next(i + 1)].kind == NodeKind::String) {
                last = next(i + 1);  // a literal: DATE '2024-01-31'
            } else if (isKeyword(n)) {
                return std::nullopt;
            } else {
                last = withArguments(i);
            }
            break;
        default:
            return std::nullopt;
        }
        for (;;) {
            const std::size_t k = next(last + 1);
            if (k < end_ && nodes_[k].kind == NodeKind::OuterJoinMark) {
                last = k;
            } else if (k < end_ && nodes_[k].isWord("OVER") && next(k + 1) < end_ &&
                       (nodes_[next(k + 1)].kind == NodeKind::Group || nodes_[next(k + 1)].kind == NodeKind::Word)) {
                last = next(k + 1);  // a window function: f(...) OVER (...) or OVER w
            } else {
                break;
            }
        }
        return last + 1;
    }

    // The name at `i`, or the argument group of the call it names.
    std::size_t withArguments(std::size_t i) const {
        const std::size_t k = next(i + 1);
        return k < end_ && nodes_[k].kind == NodeKind::Group ? k : i;
    }

    const Nodes& nodes_;
    const CaseEnds& ends_;
    std::size_t end_;
};

void rewriteRange(const Nodes& nodes, const CaseEnds& ends, std::size_t begin, std::size_t end, Nodes& out);

// Copies [begin, end), rewriting the chains inside each CASE ... END (its
// branches are at the same level as the CASE itself).
void copyRange(const Nodes& nodes, const CaseEnds& ends, std::size_t begin, std::size_t end, Nodes& out) {
    const OperandParser parser(nodes, ends, end);
    for (std::size_t i = begin; i < end; ++i) {
        const std::optional<std::size_t> caseEnd = nodes[i].isWord("CASE") ? parser.matchingEnd(i) : std::nullopt;
        if (!caseEnd) {
            out.push_back(nodes[i]);
            continue;
        }
        out.push_back(nodes[i]);
        rewriteRange(nodes, ends, i + 1, *caseEnd, out);
        out.push_back(nodes[*caseEnd]);
        i = *caseEnd;
    }
}

Nodes copyOf(const Nodes& nodes, const CaseEnds& ends, Range r) {
    Nodes out;
    copyRange(nodes, ends, r.begin, r.end, out);
    return out;
}

// Comments between two operands of a chain stay with the operand before them.
void appendComments(const Nodes& nodes, std::size_t begin, std::size_t end, Nodes& out) {
    for (std::size_t i = begin; i < end; ++i) {
        if (nodes[i].kind == NodeKind::LineComment || nodes[i].kind == NodeKind::BlockComment) {
            out.push_back(Node::space());
            out.push_back(nodes[i]);
        }
    }
}

Nodes call(const char* function, std::vector<Nodes> args) {
    Nodes inside;
    for (Nodes& a : args) {
        if (!inside.empty()) {
            inside.push_back(Node::op(","));
            inside.push_back(Node::space());
        }
        inside.insert(inside.end(), std::make_move_iterator(a.begin()), std::make_move_iterator(a.end()));
    }
    return {Node::word(function), Node::group(std::move(inside))};
}

// VX_CONCAT of any number of operands: SQLite takes at most 127 arguments a call.
Nodes concatenation(std::vector<Nodes> operands) {
    constexpr std::size_t kMaxArguments = 100;
    while (operands.size() > kMaxArguments) {
        std::vector<Nodes> chunks;
        for (std::size_t k = 0; k < operands.size(); k += kMaxArguments) {
            const std::size_t end = std::min(operands.size(), k + kMaxArguments);
            std::vector<Nodes> part(std::make_move_iterator(operands.begin() + static_cast<std::ptrdiff_t>(k)),
                                    std::make_move_iterator(operands.begin() + static_cast<std::ptrdiff_t>(end)));
            chunks.push_back(call("VX_CONCAT", std::move(part)));
        }
        operands = std::move(chunks);
    }
    return call("VX_CONCAT", std::move(operands));
}

bool isArithmetic(const Node& n) { return n.isOp("+") || n.isOp("-") || n.isOp("*") || n.isOp("/"); }

// A term as written, except that each "*" becomes VX_MUL and each "/" VX_DIV:
// exact on the decimals, texts read as numbers, and a division by zero fails
// as on the server.
Nodes termOf(const Nodes& nodes, const CaseEnds& ends, Range r) {
    const OperandParser parser(nodes, ends, r.end);
    std::vector<Range> factors;
    std::vector<std::size_t> operators;
    std::optional<std::size_t> end = parser.factorEnd(r.begin);
    if (!end) return copyOf(nodes, ends, r);
    factors.push_back({r.begin, *end});
    while (*end < r.end) {
        const std::size_t op = parser.next(*end);
        if (op >= r.end) break;
        const std::size_t begin = parser.next(op + 1);
        end = parser.factorEnd(begin);
        if (!end) return copyOf(nodes, ends, r);
        operators.push_back(op);
        factors.push_back({begin, *end});
        if (operators.size() > kMaxNesting) throw nestedTooDeeply();
    }
    if (operators.empty()) return copyOf(nodes, ends, r);
    Nodes value = copyOf(nodes, ends, factors.front());
    for (std::size_t k = 0; k < operators.size(); ++k) {
        Nodes factor = copyOf(nodes, ends, factors[k + 1]);
        appendComments(nodes, factors[k].end, factors[k + 1].begin, value);
        value = call(nodes[operators[k]].isOp("/") ? "VX_DIV" : "VX_MUL", {std::move(value), std::move(factor)});
    }
    return value;
}

// Evaluates left to right as Oracle does: the operands of each run of "||"
// become one VX_CONCAT call, and each "+" or "-" a VX_ADD or VX_SUB call,
// which know dates (date + days, date - date) and convert texts to numbers.
void emitExpression(const Nodes& nodes, const CaseEnds& ends, const Expression& e, Nodes& out) {
    if (e.operators.empty()) {
        Nodes term = termOf(nodes, ends, e.terms.front());
        out.insert(out.end(), std::make_move_iterator(term.begin()), std::make_move_iterator(term.end()));
        return;
    }
    Nodes value = termOf(nodes, ends, e.terms.front());
    std::vector<Nodes> operands;    // the chain being collected, empty when none
    for (std::size_t k = 0; k < e.operators.size(); ++k) {
        const Range before = e.terms[k];
        const Range after = e.terms[k + 1];
        if (isConcatenation(nodes[e.operators[k]])) {
            if (operands.empty()) operands.push_back(std::move(value));
            appendComments(nodes, before.end, after.begin, operands.back());
            operands.push_back(termOf(nodes, ends, after));
            continue;
        }
        if (!operands.empty()) {
            value = concatenation(std::move(operands));
            operands.clear();
        }
        appendComments(nodes, before.end, after.begin, value);
        value = call(nodes[e.operators[k]].isOp("+") ? "VX_ADD" : "VX_SUB", {std::move(value), termOf(nodes, ends, after)});
    }
    if (!operands.empty()) value = concatenation(std::move(operands));
    out.insert(out.end(), std::make_move_iterator(value.begin()), std::make_move_iterator(value.end()));
}

void rewriteRange(const Nodes& nodes, const CaseEnds& ends, std::size_t begin, std::size_t end, Nodes& out) {
    const OperandParser parser(nodes, ends, end);
    std::size_t i = begin;
    while (i < end) {
        if (nodes[i].significant()) {
            const Expression e = parser.expression(i);
            if (!e.terms.empty()) {
                emitExpression(nodes, ends, e, out);
                i = e.terms.back().end;
                continue;
            }
        }
        out.push_back(nodes[i]);
        ++i;
    }
}

}  // namespace

void rewriteConcatenation(Nodes& nodes) {
    for (Node& n : nodes) {
        if (n.kind == NodeKind::Group) rewriteConcatenation(n.children);
    }
    requireExactLiterals(nodes);
    if (std::none_of(nodes.begin(), nodes.end(), [](const Node& n) { return isConcatenation(n) || isArithmetic(n); }))
        return;
    Nodes out;
    out.reserve(nodes.size());
    const CaseEnds ends = caseEndsOf(nodes);
    rewriteRange(nodes, ends, 0, nodes.size(), out);
    nodes = std::move(out);
}

}  // namespace vx::db::sqlite::rewrite
