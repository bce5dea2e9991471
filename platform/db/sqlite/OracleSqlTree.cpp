/*
 * Turns the lexer's flat token list into nested node sequences and writes such sequences back to
 * text. buildTree keeps a stack of open sequences: "(" opens a new one, and ")" closes the
 * innermost and appends it to its parent as one Group node. A group whose only significant content
 * is "+" becomes a single OuterJoinMark leaf instead. Open CASE ... END expressions count toward
 * the nesting limit together with parentheses. serialize puts the parentheses back and adds line
 * breaks where a line comment would otherwise swallow the text after it.
 */
#include "platform/db/sqlite/OracleSqlTree.h"

#include "platform/db/sqlite/OracleRewriteErrors.h"

namespace vx::db::sqlite::rewrite {

namespace {

// Each token kind maps to the node kind of the same name; Group, Name and OuterJoinMark are never
// made from a single token, and the return after the switch only covers a value outside the
// enumerators.
NodeKind nodeKindOf(TokenKind kind) {
    switch (kind) {
    case TokenKind::Space:
        return NodeKind::Space;
    case TokenKind::LineComment:
        return NodeKind::LineComment;
    case TokenKind::BlockComment:
        return NodeKind::BlockComment;
    case TokenKind::String:
        return NodeKind::String;
    case TokenKind::QuotedIdent:
        return NodeKind::QuotedIdent;
    case TokenKind::Number:
        return NodeKind::Number;
    case TokenKind::Word:
        return NodeKind::Word;
    case TokenKind::Param:
        return NodeKind::Param;
    case TokenKind::Operator:
        return NodeKind::Operator;
    }
    return NodeKind::Operator;
}

bool isOuterJoinMark(const Nodes& children) {
    const std::size_t plus = nextSignificant(children, 0);
    return plus < children.size() && children[plus].isOp("+") && nextSignificant(children, plus + 1) == children.size();
}

// needLineBreak carries over between sibling nodes and across recursion. A pending break is
// written before ")" too, so children [A, "-- x"] come out as "(A-- x\n)" rather than commenting
// out the closing parenthesis.
void serializeInto(const Nodes& nodes, std::string& out, bool& needLineBreak) {
    for (const Node& n : nodes) {
        // A line comment swallows everything up to the line break, so one
        // moved next to other text must get its own.
        if (needLineBreak && !(n.kind == NodeKind::Space && n.text.find('\n') != std::string::npos)) {
            out += '\n';
        }
        needLineBreak = false;
        if (n.kind == NodeKind::Group) {
            out += '(';
            serializeInto(n.children, out, needLineBreak);
            if (needLineBreak) out += '\n';
            needLineBreak = false;
            out += ')';
        } else {
            out += n.text;
            needLineBreak = n.kind == NodeKind::LineComment;
        }
    }
}

}  // namespace

Nodes buildTree(std::span<const Token> tokens) {
    // stack[0] is the top-level sequence and stack.back() is the innermost open group.
    std::vector<Nodes> stack(1);
    std::size_t caseDepth = 0;  // CASE ... END open at this point
    for (const Token& t : tokens) {
        if (t.isWord("CASE")) {
            ++caseDepth;
        } else if (t.isWord("END") && caseDepth > 0) {
            --caseDepth;
        }
        // Depth is the number of open parentheses plus open CASE expressions, e.g. "((CASE" gives
        // 3. It is checked before this token is pushed.
        if (stack.size() - 1 + caseDepth > kMaxNesting) throw nestedTooDeeply();
        if (t.isOp("(")) {
            stack.emplace_back();
        } else if (t.isOp(")")) {
            // A ")" with no "(" open.
            if (stack.size() < 2) throw notProperlyEnded();
            Nodes children = std::move(stack.back());
            stack.pop_back();
            // The marker is rebuilt as text so later passes treat "(+)" as one unit, whatever
            // blanks or comments were written inside it.
            if (isOuterJoinMark(children)) {
                std::string text = "(" + serialize(children) + ")";
                stack.back().push_back(Node::leaf(NodeKind::OuterJoinMark, std::move(text)));
            } else {
                stack.back().push_back(Node::group(std::move(children)));
            }
        } else {
            stack.back().push_back(Node::leaf(nodeKindOf(t.kind), std::string(t.text)));
        }
    }
    // A "(" still open when the tokens run out.
    if (stack.size() != 1) throw notProperlyEnded();
    return std::move(stack.front());
}

std::string serialize(const Nodes& nodes) {
    std::string out;
    bool needLineBreak = false;
    serializeInto(nodes, out, needLineBreak);
    return out;
}

// Returns nodes.size() when nothing significant follows, while previousSignificant returns npos,
// so callers test the two differently.
std::size_t nextSignificant(const Nodes& nodes, std::size_t from) {
    while (from < nodes.size() && !nodes[from].significant()) ++from;
    return from;
}

std::size_t previousSignificant(const Nodes& nodes, std::size_t before) {
    while (before > 0) {
        --before;
        if (nodes[before].significant()) return before;
    }
    return std::string::npos;
}

// Only Space nodes are trimmed; comments at either edge stay in the copy.
Nodes trimmedCopy(const Nodes& nodes, std::size_t begin, std::size_t end) {
    while (begin < end && nodes[begin].kind == NodeKind::Space) ++begin;
    while (end > begin && nodes[end - 1].kind == NodeKind::Space) --end;
    return Nodes(nodes.begin() + static_cast<std::ptrdiff_t>(begin), nodes.begin() + static_cast<std::ptrdiff_t>(end));
}

bool isEmptyGroup(const Node& node) {
    return node.kind == NodeKind::Group && nextSignificant(node.children, 0) == node.children.size();
}

bool isSubquery(const Node& node) {
    if (node.kind != NodeKind::Group) return false;
    const std::size_t first = nextSignificant(node.children, 0);
    return first < node.children.size() && (node.children[first].isWord("SELECT") || node.children[first].isWord("WITH"));
}

}  // namespace vx::db::sqlite::rewrite
