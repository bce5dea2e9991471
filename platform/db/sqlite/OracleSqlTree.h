#pragma once
// A statement as a tree of parenthesised groups: the rewriting passes work on
// sequences of nodes where every "( ... )" is one node, so a sub-query, an
// argument list or an outer-join marker "(+)" is handled as a unit.

#include "platform/db/sqlite/OracleTokenizer.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx::db::sqlite::rewrite {

enum class NodeKind {
    Space,
    LineComment,
    BlockComment,
    String,
    QuotedIdent,
    Number,
    Word,
    Name,  // dotted name after rewriting; `parts` holds its pieces
    Param,
    Operator,
    Group,          // "(" children ")"
    OuterJoinMark,  // "(+)", text as written
};

struct Node {
    NodeKind kind = NodeKind::Operator;
    std::string text;                // all but Group
    std::vector<std::string> parts;  // Name: "E", "ID_EQUIPE"
    std::vector<Node> children;      // Group

    static Node leaf(NodeKind kind, std::string text) { return Node{kind, std::move(text), {}, {}}; }
    static Node word(std::string text) { return leaf(NodeKind::Word, std::move(text)); }
    static Node op(std::string text) { return leaf(NodeKind::Operator, std::move(text)); }
    static Node space() { return leaf(NodeKind::Space, " "); }
    static Node group(std::vector<Node> children) { return Node{NodeKind::Group, {}, {}, std::move(children)}; }

    bool significant() const {
        return kind != NodeKind::Space && kind != NodeKind::LineComment && kind != NodeKind::BlockComment;
    }
    // Case-insensitive; `upperKeyword` is given in upper case.
    bool isWord(std::string_view upperKeyword) const {
        return kind == NodeKind::Word && equalsIgnoreCase(text, upperKeyword);
    }
    bool isOp(std::string_view o) const { return kind == NodeKind::Operator && text == o; }
};

using Nodes = std::vector<Node>;

// Throws RewriteError 933 on unbalanced parentheses.
Nodes buildTree(std::span<const Token> tokens);

std::string serialize(const Nodes& nodes);

// Index of the first significant node at or after `from` (nodes.size() if none).
std::size_t nextSignificant(const Nodes& nodes, std::size_t from);
// Index of the last significant node before `before`, or npos.
std::size_t previousSignificant(const Nodes& nodes, std::size_t before);
// [begin, end) without leading and trailing blanks.
Nodes trimmedCopy(const Nodes& nodes, std::size_t begin, std::size_t end);
// A group that holds only blanks and comments.
bool isEmptyGroup(const Node& node);
// A group whose first significant node is SELECT or WITH.
bool isSubquery(const Node& node);

}  // namespace vx::db::sqlite::rewrite
