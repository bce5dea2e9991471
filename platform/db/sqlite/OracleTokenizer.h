#pragma once
// Single-pass lexer for the application's Oracle-dialect statements. Tokens
// are views into the statement text, so the text must outlive them.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vx::db::sqlite::rewrite {

enum class TokenKind {
    Space,         // blanks, tabs, line breaks
    LineComment,   // -- up to (not including) the line break
    BlockComment,  // /* ... */
    String,        // '...' with '' inside
    QuotedIdent,   // "..." with "" inside
    Number,
    Word,      // identifier or keyword, unquoted
    Param,     // :name or :digits
    Operator,  // punctuation and operators, "::" and ":=" as one token
};

struct Token {
    TokenKind kind = TokenKind::Operator;
    std::string_view text;
    std::size_t offset = 0;  // position in the statement text

    bool significant() const {
        return kind != TokenKind::Space && kind != TokenKind::LineComment && kind != TokenKind::BlockComment;
    }
    bool isOp(std::string_view op) const { return kind == TokenKind::Operator && text == op; }
    // Case-insensitive keyword test; `upperKeyword` is given in upper case.
    bool isWord(std::string_view upperKeyword) const;
    // The parameter's name without the colon.
    std::string_view paramName() const { return text.substr(1); }
};

enum class LexMode {
    Strict,    // malformed text throws RewriteError
    Tolerant,  // an unterminated literal or comment runs to the end of the text
};

std::vector<Token> tokenize(std::string_view text, LexMode mode);

// ASCII-only case mapping: bytes of multi-byte characters are never touched.
std::string toUpperAscii(std::string_view s);
bool equalsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace vx::db::sqlite::rewrite
