/*
 * Lexes Oracle-dialect statement text in one pass. Lexer advances pos_ through the text, and
 * next() chooses the token kind from the current byte plus up to two bytes of lookahead. Each
 * token is a view into the text together with its offset. Strict and Tolerant differ only for an
 * unterminated block comment, string or quoted identifier: Strict throws, Tolerant lets it run to
 * the end of the text. The ASCII case helpers at the end serve keyword tests for both tokens and
 * tree nodes.
 */
#include "platform/db/sqlite/OracleTokenizer.h"

#include "platform/db/sqlite/OracleRewriteErrors.h"

namespace vx::db::sqlite::rewrite {

namespace {

// Only a-z are mapped; bytes of 0x80 and above pass unchanged, so multi-byte characters survive
// upper-casing.
constexpr char upperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
// Bytes of multi-byte UTF-8 (or Latin-1) characters count as letters.
constexpr bool isIdentStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
constexpr bool isIdentPart(char c) {
    // Digits, '$' and '#' may follow the first character of a word, so "A1$#" is one Word but "1A"
    // is not.
    return isIdentStart(c) || isDigit(c) || c == '$' || c == '#';
}

class Lexer {
public:
    Lexer(std::string_view text, LexMode mode) : text_(text), mode_(mode) {}

    std::vector<Token> run() {
        std::vector<Token> out;
        out.reserve(text_.size() / 3 + 1);
        while (pos_ < text_.size()) out.push_back(next());
        return out;
    }

private:
    // Returns '\0' past the end, so lookahead such as at(pos_ + 1) needs no bounds check.
    char at(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }

    Token make(TokenKind kind, std::size_t begin) const { return {kind, text_.substr(begin, pos_ - begin), begin}; }

    Token next() {
        const std::size_t begin = pos_;
        const char c = text_[pos_];
        if (isSpace(c)) {
            while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
            return make(TokenKind::Space, begin);
        }
        // The comment stops before '\n', which then starts the next Space token.
        if (c == '-' && at(pos_ + 1) == '-') {
            while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            return make(TokenKind::LineComment, begin);
        }
        if (c == '/' && at(pos_ + 1) == '*') {
            const std::size_t end = text_.find("*/", pos_ + 2);
            if (end == std::string_view::npos) {
                if (mode_ == LexMode::Strict) throw notProperlyEnded();
                pos_ = text_.size();
            } else {
                pos_ = end + 2;
            }
            return make(TokenKind::BlockComment, begin);
        }
        if (c == '\'') {
            // The error to throw in Strict mode is passed in: strings fail with
            // unterminatedString, quoted identifiers with notProperlyEnded.
            quoted('\'', unterminatedString());
            return make(TokenKind::String, begin);
        }
        if (c == '"') {
            quoted('"', notProperlyEnded());
            return make(TokenKind::QuotedIdent, begin);
        }
        // A leading "." starts a number only when no operand precedes it: ".5" at the start is a
        // Number, but "T.5" lexes as Word "T", Operator "." and Number "5".
        if (isDigit(c) || (c == '.' && isDigit(at(pos_ + 1)) && !followsOperand())) {
            number();
            return make(TokenKind::Number, begin);
        }
        if (isIdentStart(c)) {
            while (pos_ < text_.size() && isIdentPart(text_[pos_])) ++pos_;
            return make(TokenKind::Word, begin);
        }
        if (c == ':') {
            const char n = at(pos_ + 1);
            // "::" and ":=" are single operators; a ":" followed by anything other than a digit or
            // a letter falls through to a one-byte operator.
            if (n == ':' || n == '=') {
                pos_ += 2;
                return make(TokenKind::Operator, begin);
            }
            if (isDigit(n)) {
                ++pos_;
                while (pos_ < text_.size() && isDigit(text_[pos_])) ++pos_;
                return make(TokenKind::Param, begin);
            }
            if (isIdentStart(n)) {
                ++pos_;
                while (pos_ < text_.size() && isIdentPart(text_[pos_])) ++pos_;
                return make(TokenKind::Param, begin);
            }
        }
        pos_ += operatorLength(c, at(pos_ + 1));
        return make(TokenKind::Operator, begin);
    }

    // After a name, ")" or a literal a "." is a qualifier dot, not a number.
    bool followsOperand() const {
        if (pos_ == 0) return false;
        const char p = text_[pos_ - 1];
        return isIdentPart(p) || p == '"' || p == ')' || p == '\'';
    }

    // Enters at the opening quote. A doubled quote stays inside, so 'it''s' is one String token.
    // In Tolerant mode a missing closing quote ends the token at the end of the text.
    void quoted(char quote, const RewriteError& unterminated) {
        ++pos_;
        while (pos_ < text_.size()) {
            if (text_[pos_] == quote) {
                if (at(pos_ + 1) != quote) {
                    ++pos_;
                    return;
                }
                ++pos_;  // doubled quote stands for itself
            }
            ++pos_;
        }
        if (mode_ == LexMode::Strict) throw unterminated;
    }

    // A fraction is skipped when ".." follows, so "1..10" lexes as "1", "..", "10". An exponent is
    // consumed only when digits follow the optional sign, so "1e" is Number "1" then Word "e",
    // while "1E+5" is one Number.
    void number() {
        while (isDigit(at(pos_))) ++pos_;
        if (at(pos_) == '.' && at(pos_ + 1) != '.') {
            ++pos_;
            while (isDigit(at(pos_))) ++pos_;
        }
        const char e = at(pos_);
        if (e == 'e' || e == 'E') {
            const std::size_t digits = (at(pos_ + 1) == '+' || at(pos_ + 1) == '-') ? pos_ + 2 : pos_ + 1;
            if (isDigit(at(digits))) {
                pos_ = digits;
                while (isDigit(at(pos_))) ++pos_;
            }
        }
    }

    // Recognizes the two-byte operators "||", "<=", "<>", "<<", ">=", ">>", "!=", "^=", "=>", "**"
    // and ".."; any other byte is an operator of its own.
    static std::size_t operatorLength(char c, char n) {
        switch (c) {
        case '|':
            return n == '|' ? 2 : 1;
        case '<':
            return (n == '=' || n == '>' || n == '<') ? 2 : 1;
        case '>':
            return (n == '=' || n == '>') ? 2 : 1;
        case '!':
        case '^':
            return n == '=' ? 2 : 1;
        case '=':
            return n == '>' ? 2 : 1;
        case '*':
            return n == '*' ? 2 : 1;
        case '.':
            return n == '.' ? 2 : 1;
        default:
            return 1;
        }
    }

    std::string_view text_;
    LexMode mode_;
    std::size_t pos_ = 0;
};

}  // namespace

bool Token::isWord(std::string_view upperKeyword) const {
    return kind == TokenKind::Word && equalsIgnoreCase(text, upperKeyword);
}

std::vector<Token> tokenize(std::string_view text, LexMode mode) {
    return Lexer(text, mode).run();
}

std::string toUpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = upperAscii(c);
    return out;
}

// Sizes are compared first, then each byte after ASCII upper-casing, so non-ASCII letters must
// match exactly.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    }
    return true;
}

}  // namespace vx::db::sqlite::rewrite
