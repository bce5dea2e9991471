/*
 * Translates an Oracle regular expression into PCRE2 or server-engine syntax in one left-to-right
 * pass. It checks the pattern along the way and throws EDatabaseError with Oracle's message at the
 * first fault. Translator::step reads one token at i_ and appends its rewrite to out_. atom_ and
 * quantified_ record where the last quantifiable piece begins, so a later quantifier can apply to
 * it or wrap it. open_ and closed_ track groups so that a back reference is accepted only to a
 * group that has already closed. parseMatchParameter turns match-parameter letters into
 * RegexOptions, and translateOracleRegex runs a fresh Translator for each pattern.
 */
#include "platform/db/sqlite/OracleRegex.h"

#include "platform/Exception.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace vx::db::sqlite {

namespace {

[[noreturn]] void fail(const char* message) { throw EDatabaseError(message); }

// Oracle's messages for the pattern faults the translator detects, each thrown through fail.
constexpr const char* kUnmatchedParenthesis = "ORA-12725: unmatched parentheses in regular expression";
constexpr const char* kUnmatchedBracket = "ORA-12726: unmatched bracket in regular expression";
constexpr const char* kInvalidBackReference = "ORA-12727: invalid back reference in regular expression";
constexpr const char* kInvalidRange = "ORA-12728: invalid range in regular expression";
constexpr const char* kInvalidClass = "ORA-12729: invalid character class in regular expression";
constexpr const char* kInvalidCollation = "ORA-12731: invalid collation class in regular expression";
constexpr const char* kInvalidInterval = "ORA-12732: invalid interval value in regular expression";
constexpr const char* kTooLong = "ORA-12733: regular expression too long";

// POSIX's limit on an interval's bounds, which both target engines accept.
constexpr int kMaxInterval = 255;

// These tests cover ASCII only and ignore the locale, so no byte of a multibyte UTF-8 character
// ever counts as space, digit or alphanumeric.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlnum(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Length of the UTF-8 character starting with `lead` (1 for a stray byte).
std::size_t utf8Length(unsigned char lead) {
    // E.g. lead 0xE2 gives 3 and 0xC3 gives 2. Continuation bytes 0x80 to 0xBF and leads 0xF8 and
    // above give 1. Callers clamp the result to the bytes left in the pattern.
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Used only to order the two ends of a bracket range. E.g. "é" (bytes C3 A9) gives ((0xC3 & 0x1F)
// << 6) | (0xA9 & 0x3F) = 192 + 41 = 233.
std::uint32_t codePoint(std::string_view ch) {
    const auto b = [&ch](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(ch[i])); };
    switch (ch.size()) {
    case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    case 4: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    default: return b(0);
    }
}

// Holds the state of one translation: i_, out_ and result_ are never reset, so each instance
// serves a single run call.
class Translator {
public:
    Translator(std::string_view pattern, const RegexOptions& options, RegexTarget target)
        : p_(pattern), options_(options), target_(target) {}

    TranslatedRegex run() {
        // The length limit is checked in bytes before any reading, so an overlong pattern fails
        // with ORA-12733 even if it holds other faults.
        if (p_.size() > kMaxRegexPatternBytes) fail(kTooLong);
        while (i_ < p_.size()) step();
        // A group still open at the end fails here, while a stray ')' fails in step as soon as it
        // is read.
        if (!open_.empty()) fail(kUnmatchedParenthesis);
        result_.pattern = std::move(out_);
        return result_;
    }

private:
    void step() {
        const char c = p_[i_];
        // Under x, whitespace outside brackets is dropped before it can become a literal; an
        // escaped space reaches escape and stays.
        if (options_.ignoreWhitespace && isSpace(c)) {
            ++i_;
            return;
        }
        switch (c) {
        case '\\': escape(); return;
        case '.':
            ++i_;
            beginAtom();
            // Without n the dot is written as [^\n], so neither engine needs a flag. With n, PCRE2
            // gets an inline (?s:.) scoped to this dot only.
            if (!options_.dotMatchesNewline) out_ += "[^\\n]";
            else out_ += target_ == RegexTarget::Pcre2 ? "(?s:.)" : ".";
            return;
        // Anchors leave no atom, so a following "*" is read as a literal star.
        case '^':
        case '$':
            ++i_;
            out_ += c;
            noAtom();
            return;
        case '[': bracket(); return;
        case '(': {
            ++i_;
            noAtom();
            // The out_ offset of '(' is saved so that, at ')', atom_ can point back at it and a
            // quantifier covers the whole group; the second value indexes closed_.
            open_.push_back({out_.size(), result_.groups});
            out_ += '(';
            ++result_.groups;
            closed_.push_back(false);
            return;
        }
        case ')': {
            ++i_;
            if (open_.empty()) fail(kUnmatchedParenthesis);
            atom_ = open_.back().first;
            // Only after this mark can a back reference name the group: "(a\1)" fails with
            // ORA-12727 because group 1 is still open at "\1".
            closed_[open_.back().second] = true;
            open_.pop_back();
            out_ += ')';
            quantified_ = false;
            return;
        }
        case '|':
            ++i_;
            out_ += '|';
            noAtom();
            return;
        case '*':
        case '+':
        case '?':
            // A quantifier with nothing to apply to (pattern start, after '(', '|' or an anchor)
            // is a literal: "*a" becomes "\*a".
            if (atom_ == npos) return literal(std::string_view(&p_[i_++], 1));
            ++i_;
            quantifier(std::string(1, c));
            return;
        case '{': {
            std::string bound;
            // A '{' that starts no valid interval, or follows no atom, is a literal brace: "a{x}"
            // becomes "a\{x\}".
            if (atom_ == npos || !interval(bound)) return literal(std::string_view(&p_[i_++], 1));
            quantifier(bound);
            return;
        }
        default: {
            // The whole UTF-8 character is one literal, so a quantifier after it covers all of its
            // bytes.
            const std::size_t n = std::min(utf8Length(static_cast<unsigned char>(c)), p_.size() - i_);
            literal(p_.substr(i_, n));
            i_ += n;
            return;
        }
        }
    }

    void beginAtom() {
        atom_ = out_.size();
        quantified_ = false;
    }
    void noAtom() {
        atom_ = npos;
        quantified_ = false;
    }

    // A character that stands for itself.
    void literal(std::string_view ch) {
        beginAtom();
        appendLiteral(ch);
    }
    void appendLiteral(std::string_view ch) {
        // Single ASCII punctuation is escaped so the target reads it as itself. Letters and digits
        // stay bare, since a backslash would turn them into classes. Space, newline, tab and
        // multibyte characters are copied as they are.
        if (ch.size() == 1 && !isAlnum(ch[0]) && static_cast<unsigned char>(ch[0]) < 0x80 && ch[0] != ' ' &&
            ch[0] != '\n' && ch[0] != '\t') {
            out_ += '\\';
        }
        out_ += ch;
    }

    void escape() {
        if (i_ + 1 >= p_.size()) fail("ORA-12722: regular expression internal error (a backslash ends the pattern)");
        const char c = p_[i_ + 1];
        i_ += 2;
        // Back references have one digit and must name a closed group. The (?:\n) wrapper stops a
        // following digit from joining the number: "(a)\10" becomes "(a)(?:\1)0".
        if (c >= '1' && c <= '9') {
            const int n = c - '0';
            if (n > static_cast<int>(closed_.size()) || !closed_[static_cast<std::size_t>(n - 1)])
                fail(kInvalidBackReference);
            beginAtom();
            out_ += "(?:\\";
            out_ += c;
            out_ += ')';
            return;
        }
        switch (c) {
        // Class shorthands pass through unchanged and can be quantified.
        case 'd': case 'D': case 'w': case 'W': case 's': case 'S':
            beginAtom();
            out_ += '\\';
            out_ += c;
            return;
        case 'A':
            noAtom();
            out_ += "\\A";
            return;
        case 'Z':
            // End of the text or before a newline that ends it.
            noAtom();
            out_ += target_ == RegexTarget::Pcre2 ? "\\Z" : "(?=\\n?\\Z)";
            return;
        case 'z':
            noAtom();
            // For the server engine \Z is written, the same form the Z case uses for the very end
            // of the text.
            out_ += target_ == RegexTarget::Pcre2 ? "\\z" : "\\Z";
            return;
        default: {
            // Any other escaped character is itself.
            const std::size_t start = i_ - 1;
            const std::size_t n = std::min(utf8Length(static_cast<unsigned char>(c)), p_.size() - start);
            literal(p_.substr(start, n));
            i_ = start + n;
            return;
        }
        }
    }

    // {m} {m,} {m,n} at i_; false (nothing read) when it is no interval.
    bool interval(std::string& bound) {
        // k starts after '{'. number caps each value at 100000 so the int cannot overflow, while
        // any oversized bound still exceeds kMaxInterval. "{,5}" reads no first number, returns
        // false and becomes a literal.
        std::size_t k = i_ + 1;
        const auto number = [&](int& v) {
            const std::size_t from = k;
            v = 0;
            while (k < p_.size() && isDigit(p_[k])) {
                v = std::min(v * 10 + (p_[k] - '0'), 100000);
                ++k;
            }
            return k > from;
        };
        int low = 0, high = -1;
        if (!number(low)) return false;
        bool comma = false;
        if (k < p_.size() && p_[k] == ',') {
            comma = true;
            ++k;
            // "{2,}" leaves high at -1, meaning no upper bound.
            if (!number(high)) high = -1;
        } else {
            high = low;
        }
        // Without the closing brace this is no interval, and i_ has not moved.
        if (k >= p_.size() || p_[k] != '}') return false;
        // E.g. "{5,2}" or "{300}" fails with ORA-12732.
        if (low > kMaxInterval || high > kMaxInterval || (high >= 0 && high < low)) fail(kInvalidInterval);
        i_ = k + 1;
        // The bound is rebuilt from the parsed numbers, so "{007}" is written as "{7}" and "{3}"
        // stays "{3}".
        bound = "{" + std::to_string(low) + (comma ? "," : "") + (comma && high >= 0 ? std::to_string(high) : "") + "}";
        return true;
    }

    void quantifier(const std::string& q) {
        // A quantifier after a quantified atom applies to the whole of it
        // (PCRE would read "a*+" as possessive, "a**" as an error).
        if (quantified_) {
            // atom_ is left in place, so every further quantifier wraps again: "a*+*" becomes
            // "(?:(?:a*)+)*".
            out_.insert(atom_, "(?:");
            out_ += ')';
        }
        out_ += q;
        // A '?' right after a quantifier makes it lazy. One pattern can set both nonGreedy and
        // greedy.
        if (i_ < p_.size() && p_[i_] == '?') {
            ++i_;
            out_ += '?';
            result_.nonGreedy = true;
        } else {
            result_.greedy = true;
        }
        quantified_ = true;
    }

    // A bracket expression; backslashes are plain characters inside it, as POSIX has it.
    void bracket() {
        std::size_t k = i_ + 1;
        std::string items;
        bool negated = false;
        if (k < p_.size() && p_[k] == '^') {
            negated = true;
            ++k;
        }
        bool first = true;
        for (;;) {
            if (k >= p_.size()) fail(kUnmatchedBracket);
            const char c = p_[k];
            // A ']' straight after '[' or '[^' is a member, not the end: "[]a]" holds ']' and 'a'.
            if (c == ']' && !first) break;
            first = false;
            // A class name must be one of these twelve POSIX names; it is copied through as
            // [:name:].
            if (c == '[' && k + 1 < p_.size() && p_[k + 1] == ':') {
                const std::size_t end = p_.find(":]", k + 2);
                if (end == std::string_view::npos) fail(kUnmatchedBracket);
                const std::string_view name = p_.substr(k + 2, end - k - 2);
                static constexpr std::array<std::string_view, 12> classes = {
                    "alpha", "digit", "alnum", "upper", "lower", "space",
                    "punct", "print", "graph", "cntrl", "xdigit", "blank"};
                bool known = false;
                for (const std::string_view n : classes) known = known || n == name;
                if (!known) fail(kInvalidClass);
                items += "[:";
                items += name;
                items += ":]";
                k = end + 2;
                continue;
            }
            if (c == '[' && k + 1 < p_.size() && p_[k + 1] == '=')
                fail("ORA-03001: unimplemented feature: equivalence classes ([= =]) in regular expressions");
            std::string low;
            k = element(k, low);
            // A '-' followed by ']' is a literal member, as in "[a-]". Otherwise it forms a range
            // whose ends are compared by code point, so "[z-a]" fails with ORA-12728.
            if (k + 1 < p_.size() && p_[k] == '-' && p_[k + 1] != ']') {
                std::string high;
                k = element(k + 1, high);
                if (codePoint(high) < codePoint(low)) fail(kInvalidRange);
                appendClassChar(items, low);
                items += '-';
                appendClassChar(items, high);
            } else {
                appendClassChar(items, low);
            }
        }
        // i_ moves past the closing ']' only after the whole expression has been checked, and the
        // result becomes one quantifiable atom.
        i_ = k + 1;
        beginAtom();
        out_ += '[';
        if (negated) out_ += '^';
        out_ += items;
        out_ += ']';
    }

    // One character of a bracket expression at k, or a collating element [.c.]; returns the index after it.
    std::size_t element(std::size_t k, std::string& ch) const {
        // A collating element must hold exactly one character: "[[.-.]]" yields '-', while
        // "[[.ab.]]" fails with ORA-12731.
        if (p_[k] == '[' && k + 1 < p_.size() && p_[k + 1] == '.') {
            const std::size_t end = p_.find(".]", k + 2);
            if (end == std::string_view::npos) fail(kUnmatchedBracket);
            const std::string_view name = p_.substr(k + 2, end - k - 2);
            if (name.empty() || utf8Length(static_cast<unsigned char>(name[0])) != name.size()) fail(kInvalidCollation);
            ch = std::string(name);
            return end + 2;
        }
        const std::size_t n = std::min(utf8Length(static_cast<unsigned char>(p_[k])), p_.size() - k);
        ch = std::string(p_.substr(k, n));
        return k + n;
    }

    static void appendClassChar(std::string& items, const std::string& ch) {
        // Every single-byte ASCII character except letters, digits and space is escaped, including
        // '\', ']', '^' and '-', so the target treats each one as a member.
        if (ch.size() == 1 && !isAlnum(ch[0]) && static_cast<unsigned char>(ch[0]) < 0x80 && ch[0] != ' ') items += '\\';
        items += ch;
    }

    static constexpr std::size_t npos = std::string::npos;

    std::string_view p_;
    RegexOptions options_;
    RegexTarget target_;
    std::size_t i_ = 0;
    std::string out_;
    std::size_t atom_ = npos;  // where the last quantifiable atom starts in out_
    bool quantified_ = false;
    std::vector<std::pair<std::size_t, int>> open_;  // where each open group starts, and its number - 1
    std::vector<bool> closed_;                       // by group number - 1
    // groups counts every '(' read, in order, which matches the numbering the target gives
    // capturing groups.
    TranslatedRegex result_;
};

}  // namespace

// Letters are applied in order, so "ic" ends case-sensitive. Empty text gives the defaults, and
// any other character, uppercase included, throws ORA-01760.
RegexOptions parseMatchParameter(std::string_view text) {
    RegexOptions o;
    for (const char c : text) {
        switch (c) {
        case 'i': o.caseInsensitive = true; break;
        case 'c': o.caseInsensitive = false; break;
        case 'n': o.dotMatchesNewline = true; break;
        case 'm': o.multiline = true; break;
        case 'x': o.ignoreWhitespace = true; break;
        default: fail("ORA-01760: illegal argument for function");
        }
    }
    return o;
}

TranslatedRegex translateOracleRegex(std::string_view pattern, const RegexOptions& options, RegexTarget target) {
    return Translator(pattern, options, target).run();
}

}  // namespace vx::db::sqlite
