#pragma once
// Oracle's regular expressions (POSIX ERE with Oracle's extensions) read once
// and written in the syntax of the engine that runs them: PCRE2 for the
// embedded engine, the server's advanced regular expressions for the shared
// server. Reading checks the pattern as Oracle does and fails with Oracle's
// error (ORA-12725 ... ORA-12733); nothing the target engine would read
// otherwise (PCRE's possessive quantifiers, "(?", ...) gets through.

#include <string>
#include <string_view>

namespace vx::db::sqlite {

// The match parameter of REGEXP_...: i, c (the last of the two wins), n, m, x.
struct RegexOptions {
    bool caseInsensitive = false;
    bool dotMatchesNewline = false;  // n
    bool multiline = false;          // m: ^ and $ at every line
    bool ignoreWhitespace = false;   // x
};

// Any other letter is ORA-01760 (illegal argument for function).
RegexOptions parseMatchParameter(std::string_view text);

enum class RegexTarget { Pcre2, ServerAre };

struct TranslatedRegex {
    std::string pattern;
    int groups = 0;
    // A non-greedy quantifier (*? +? ?? {m,n}?) anywhere: the pattern is
    // matched the Perl way (first match found). Without one, Oracle takes the
    // longest match at the leftmost position.
    bool nonGreedy = false;
    bool greedy = false;  // a greedy quantifier anywhere
};

// Oracle's limit on a pattern's length, in bytes.
inline constexpr std::size_t kMaxRegexPatternBytes = 512;

TranslatedRegex translateOracleRegex(std::string_view pattern, const RegexOptions& options, RegexTarget target);

}  // namespace vx::db::sqlite
