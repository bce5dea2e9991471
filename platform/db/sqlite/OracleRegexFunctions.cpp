/*
 * Implements Oracle's REGEXP_LIKE, REGEXP_COUNT, REGEXP_SUBSTR, REGEXP_INSTR and REGEXP_REPLACE as
 * SQLite scalar functions on PCRE2. Each function reads its arguments under Oracle's null and
 * empty-text rules. It gets a PcreRegex for its pattern from SQLite's per-statement auxiliary
 * data, compiling one through translateOracleRegex when none fits, and walks matches with
 * forEachMatch. Positions are converted between Oracle's 1-based characters and byte offsets.
 * Unless the pattern holds a non-greedy quantifier, PcreRegex finds the leftmost match and then
 * reruns anchored there with a callout that keeps the longest end. registerOracleRegexFunctions
 * registers each function once per allowed argument count.
 */
#include "platform/db/sqlite/OracleRegexFunctions.h"

#include "platform/Exception.h"
#include "platform/db/sqlite/OracleRegex.h"
#include "platform/db/sqlite/OracleValues.h"
#include "platform/db/sqlite/SqlFunctionSupport.h"

// The width must be defined before pcre2.h is included; 8 selects the byte API used on UTF-8 text
// here.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vx::db::sqlite {

namespace {

[[noreturn]] void raise(const std::string& message) { throw EDatabaseError(message); }

// The longest text REGEXP_REPLACE may return, in bytes.
constexpr std::size_t kMaxSqlTextBytes = 4000;
// Steps one match may take before it is given up (nested quantifiers on long texts).
constexpr std::uint32_t kMatchLimit = 20'000'000;

struct RegexMatch {
    std::size_t begin = 0;  // bytes
    std::size_t end = 0;
    std::vector<std::size_t> groups;  // begin, end of each group; PCRE2_UNSET when it took no part

    // Group 0 is the whole match. Group n reads the pair at 2(n-1), so group 2 reads groups[2] and
    // groups[3]. A pair past the vector or left unset gives nullopt.
    std::optional<std::pair<std::size_t, std::size_t>> group(int n) const {
        if (n == 0) return std::pair{begin, end};
        const auto k = static_cast<std::size_t>(n - 1) * 2;
        if (k + 1 >= groups.size() || groups[k] == PCRE2_UNSET) return std::nullopt;
        return std::pair{groups[k], groups[k + 1]};
    }
};

// What the callout collects while every way of matching at one position is tried.
struct LongestSearch {
    // Gates the callout: the first, unanchored pass leaves it false, so recordLongest returns 0 at
    // once.
    bool active = false;
    bool found = false;
    std::size_t end = 0;
    std::vector<std::size_t> groups;
};

int recordLongest(pcre2_callout_block* block, void* data) {
    auto* search = static_cast<LongestSearch*>(data);
    if (!search->active) return 0;
    // Keeps the greatest end reached, together with that path's captures. offset_vector + 2 skips
    // the whole-match pair, and capture_top bounds the pairs copied.
    if (!search->found || block->current_position > search->end) {
        search->found = true;
        search->end = block->current_position;
        search->groups.assign(block->offset_vector + 2, block->offset_vector + 2 * block->capture_top);
    }
    // A positive return makes PCRE2 backtrack as if the match failed here, so every alternative is
    // reached. The anchored run itself then ends without a match.
    return 1;  // fail here: the matcher goes on with the next way
}

// One Oracle pattern with its match parameter, compiled for PCRE2.
class PcreRegex {
public:
    PcreRegex(const std::string& pattern, const std::string& matchParameter) : matchParameter_(matchParameter) {
        const RegexOptions options = parseMatchParameter(matchParameter);
        const TranslatedRegex t = translateOracleRegex(pattern, options, RegexTarget::Pcre2);
        groups_ = t.groups;
        longest_ = !t.nonGreedy;
        // The callout after the whole pattern sees every end a match at one position can have.
        const std::string source = longest_ ? "(?:" + t.pattern + ")(?C1)" : t.pattern;
        // UTF and UCP read the subject as UTF-8 with Unicode classes; MATCH_INVALID_UTF lets the
        // subject hold invalid bytes without an error.
        std::uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
        if (options.caseInsensitive) flags |= PCRE2_CASELESS;
        // Without m, DOLLAR_ENDONLY lets $ match only at the very end, not before a final newline.
        flags |= options.multiline ? PCRE2_MULTILINE : PCRE2_DOLLAR_ENDONLY;
        int error = 0;
        PCRE2_SIZE offset = 0;
        code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(), flags, &error, &offset,
                                  nullptr));
        if (!code_) raise("ORA-12722: regular expression internal error");
        // Match data sized from the pattern holds a pair for each of its groups.
        data_.reset(pcre2_match_data_create_from_pattern(code_.get(), nullptr));
        context_.reset(pcre2_match_context_create(nullptr));
        if (!data_ || !context_) throw std::bad_alloc();
        pcre2_set_match_limit(context_.get(), kMatchLimit);
        // The context stores search_'s address, so a PcreRegex must stay at one address; regexOf
        // keeps each one on the heap.
        pcre2_set_callout(context_.get(), recordLongest, &search_);
    }

    const std::string& matchParameter() const { return matchParameter_; }
    int groups() const { return groups_; }

    // The first match in s at or after byte `from`.
    std::optional<RegexMatch> find(const std::string& s, std::size_t from) {
        search_.active = false;
        const int rc = run(s, from, 0);
        if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
        const PCRE2_SIZE* v = pcre2_get_ovector_pointer(data_.get());
        RegexMatch m{v[0], v[1], {}};
        if (!longest_) {
            // Only the rc pairs PCRE2 reports are copied; later groups are then absent, and
            // group() treats them as not taking part.
            m.groups.assign(v + 2, v + 2 * static_cast<std::size_t>(rc));
            return m;
        }
        // Every way of matching at that position, keeping the longest.
        search_ = LongestSearch{true, false, 0, {}};
        run(s, m.begin, PCRE2_ANCHORED);
        search_.active = false;
        if (search_.found) {
            m.end = search_.end;
            m.groups = std::move(search_.groups);
        }
        return m;
    }

private:
    // Step, depth and heap limits surface as ORA-12722, as do other match errors. A return of 0 is
    // reported as 1, so callers always count at least the whole-match pair.
    int run(const std::string& s, std::size_t from, std::uint32_t options) {
        const int rc = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(s.data()), s.size(), from, options,
                                   data_.get(), context_.get());
        if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT)
            raise("ORA-12722: regular expression internal error (the pattern takes too many steps on this text)");
        if (rc < 0 && rc != PCRE2_ERROR_NOMATCH) raise("ORA-12722: regular expression internal error");
        return rc == 0 ? 1 : rc;
    }

    struct CodeFree {
        void operator()(pcre2_code* c) const { pcre2_code_free(c); }
    };
    struct DataFree {
        void operator()(pcre2_match_data* d) const { pcre2_match_data_free(d); }
    };
    struct ContextFree {
        void operator()(pcre2_match_context* c) const { pcre2_match_context_free(c); }
    };

    // Compared by regexOf, since the match parameter may change between rows while the pattern
    // stays.
    std::string matchParameter_;
    int groups_ = 0;
    bool longest_ = true;
    std::unique_ptr<pcre2_code, CodeFree> code_;
    std::unique_ptr<pcre2_match_data, DataFree> data_;
    std::unique_ptr<pcre2_match_context, ContextFree> context_;
    LongestSearch search_;
};

// --- arguments ------------------------------------------------------------------

bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

std::string textOf(sqlite3_context* ctx, sqlite3_value* v) { return implicitTextArgument(ctx, v); }

// A null or empty text (Oracle has no empty text).
bool isNullText(sqlite3_value* v) {
    // An empty text counts as null, because Oracle has no empty text; a zero-length value of
    // another type is not caught by this test.
    return isNull(v) || (sqlite3_value_type(v) == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

void resultText(sqlite3_context* ctx, const std::string& s) {
    // An empty result is returned as NULL, for the same reason.
    if (s.empty()) return sqlite3_result_null(ctx);
    sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// An integer argument as Oracle takes it (truncated), ORA-01428 when below `lowest`.
long long integerArgument(sqlite3_context* ctx, sqlite3_value* v, long long lowest) {
    // Truncation is toward zero: 2.9 gives 2, and 0.7 with lowest 1 gives 0, which raises. NaN
    // fails the comparison and raises too. Values above 1e15 clamp to 1e15, which keeps the
    // conversion in range.
    const double d = numberArgument(ctx, v);
    const double t = std::trunc(d);
    if (!(t >= static_cast<double>(lowest)))
        raise("ORA-01428: argument '" + oracleNumberText(d, '.') + "' is out of range");
    return t > 1e15 ? 1000000000000000LL : static_cast<long long>(t);
}

// The compiled pattern of argument `patternArg`, kept by SQLite for the
// statement while the pattern and the match parameter stay the same.
PcreRegex& regexOf(sqlite3_context* ctx, sqlite3_value** argv, int patternArg, const std::string& matchParameter) {
    // The auxiliary data is keyed by argument index, and SQLite keeps it only while that argument
    // is constant.
    auto* cached = static_cast<PcreRegex*>(sqlite3_get_auxdata(ctx, patternArg));
    if (cached && cached->matchParameter() == matchParameter) return *cached;
    auto fresh = std::make_unique<PcreRegex>(textOf(ctx, argv[patternArg]), matchParameter);
    PcreRegex* raw = fresh.release();
    // SQLite owns the object from here and deletes it through the lambda, even when it cannot keep
    // it.
    sqlite3_set_auxdata(ctx, patternArg, raw, [](void* p) { delete static_cast<PcreRegex*>(p); });
    // SQLite may have dropped it at once (out of memory): ask again.
    auto* kept = static_cast<PcreRegex*>(sqlite3_get_auxdata(ctx, patternArg));
    if (!kept) raise("ORA-04030: out of process memory");
    return *kept;
}

std::string matchParameterArg(sqlite3_context* ctx, int argc, sqlite3_value** argv, int index) {
    // A missing, null or empty match parameter gives the defaults.
    if (index >= argc || isNullText(argv[index])) return {};
    return textOf(ctx, argv[index]);
}

// --- positions in characters ------------------------------------------------------

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte offset of the character at 1-based `position`; s.size() + 1 when beyond the end.
std::size_t byteOfPosition(const std::string& s, long long position) {
    // E.g. "aéb" (bytes 61 C3 A9 62): position 3 gives byte 3, position 4 gives 4 (the size),
    // position 5 gives 5. Positions of 1 or less give 0.
    std::size_t b = 0;
    for (long long n = 1; n < position; ++n) {
        if (b >= s.size()) return s.size() + 1;
        ++b;
        while (b < s.size() && isContinuation(s[b])) ++b;
    }
    return b;
}

// Counts lead bytes before `byte`: byte 3 of "aéb" gives 3. A byte equal to the size gives the
// position just past the last character.
long long positionOfByte(const std::string& s, std::size_t byte) {
    long long n = 1;
    for (std::size_t b = 0; b < byte && b < s.size(); ++b) n += !isContinuation(s[b]);
    return n;
}

std::size_t nextCharacter(const std::string& s, std::size_t b) {
    ++b;
    while (b < s.size() && isContinuation(s[b])) ++b;
    return b;
}

// Calls f(match) for each match from byte `from` on, until f gives false.
// An empty match moves the search on by one character.
template <typename F>
void forEachMatch(PcreRegex& re, const std::string& s, std::size_t from, F&& f) {
    // "<=" lets an empty match be found at the very end. E.g. "x*" on "ab" matches empty at bytes
    // 0, 1 and 2, so it counts three times.
    while (from <= s.size()) {
        const auto m = re.find(s, from);
        if (!m || !f(*m)) return;
        // After a non-empty match the search resumes at its end, so matches never overlap.
        if (m->end > m->begin) from = m->end;
        else if (m->end >= s.size()) return;
        else from = nextCharacter(s, m->end);
    }
}

// The match numbered `occurrence` (from 1) at or after `from`.
std::optional<RegexMatch> occurrenceOf(PcreRegex& re, const std::string& s, std::size_t from, long long occurrence) {
    // Stops the walk at match number `occurrence`; with fewer matches, nothing is returned.
    std::optional<RegexMatch> found;
    long long n = 0;
    forEachMatch(re, s, from, [&](const RegexMatch& m) {
        if (++n < occurrence) return true;
        found = m;
        return false;
    });
    return found;
}

// A subexpression number: 0 (the whole match) to 9.
int subexpressionArg(sqlite3_context* ctx, int argc, sqlite3_value** argv, int index) {
    // A missing argument gives 0. A negative one raises ORA-01428 in integerArgument, since 0 is
    // the lowest allowed.
    if (index >= argc) return 0;
    const long long n = integerArgument(ctx, argv[index], 0);
    if (n > 9) raise("ORA-01428: argument '" + std::to_string(n) + "' is out of range");
    return static_cast<int>(n);
}

bool anyNull(int argc, sqlite3_value** argv, int from) {
    for (int i = from; i < argc; ++i)
        if (isNull(argv[i])) return true;
    return false;
}

// --- the functions --------------------------------------------------------------------

// REGEXP_LIKE(src, pattern [, match_parameter])
void fnRegexpLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // A null or empty text or pattern gives NULL rather than 0. The match may lie anywhere in the
    // text.
    if (isNullText(argv[0]) || isNullText(argv[1])) return sqlite3_result_null(ctx);
    PcreRegex& re = regexOf(ctx, argv, 1, matchParameterArg(ctx, argc, argv, 2));
    sqlite3_result_int(ctx, re.find(textOf(ctx, argv[0]), 0) ? 1 : 0);
}

// REGEXP_COUNT(src, pattern [, position [, match_parameter]])
void fnRegexpCount(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // A null position gives NULL. A null match parameter does not; it means the defaults.
    if (isNullText(argv[0]) || isNullText(argv[1]) || (argc > 2 && isNull(argv[2]))) return sqlite3_result_null(ctx);
    const long long position = argc > 2 ? integerArgument(ctx, argv[2], 1) : 1;
    PcreRegex& re = regexOf(ctx, argv, 1, matchParameterArg(ctx, argc, argv, 3));
    const std::string s = textOf(ctx, argv[0]);
    long long n = 0;
    const std::size_t from = byteOfPosition(s, position);
    // A start at or past the end counts 0, even for a pattern that matches the empty text.
    if (from < s.size()) {
        forEachMatch(re, s, from, [&n](const RegexMatch&) {
            ++n;
            return true;
        });
    }
    sqlite3_result_int64(ctx, n);
}

// REGEXP_SUBSTR(src, pattern [, position [, occurrence [, match_parameter [, subexpr]]]])
void fnRegexpSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // A null match parameter (argument 4) does not make the result NULL; it means the defaults.
    if (isNullText(argv[0]) || isNullText(argv[1]) || (argc > 2 && isNull(argv[2])) ||
        (argc > 3 && isNull(argv[3])) || (argc > 5 && isNull(argv[5])))
        return sqlite3_result_null(ctx);
    const long long position = argc > 2 ? integerArgument(ctx, argv[2], 1) : 1;
    const long long occurrence = argc > 3 ? integerArgument(ctx, argv[3], 1) : 1;
    const int sub = subexpressionArg(ctx, argc, argv, 5);
    PcreRegex& re = regexOf(ctx, argv, 1, matchParameterArg(ctx, argc, argv, 4));
    const std::string s = textOf(ctx, argv[0]);
    const std::size_t from = byteOfPosition(s, position);
    // A start past the last character gives NULL.
    if (from >= s.size() && position > 1) return sqlite3_result_null(ctx);
    const auto m = occurrenceOf(re, s, from, occurrence);
    // A subexpression beyond the pattern's group count, or one that took no part in the match,
    // gives NULL.
    if (!m || sub > re.groups()) return sqlite3_result_null(ctx);
    const auto g = m->group(sub);
    if (!g) return sqlite3_result_null(ctx);
    // An empty match comes back as NULL through resultText.
    resultText(ctx, s.substr(g->first, g->second - g->first));
}

// REGEXP_INSTR(src, pattern [, position [, occurrence [, return_option [, match_parameter [, subexpr]]]]])
void fnRegexpInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Position, occurrence, return option and subexpression may not be null; the match parameter
    // may.
    if (isNullText(argv[0]) || isNullText(argv[1]) || anyNull(std::min(argc, 5), argv, 2) ||
        (argc > 6 && isNull(argv[6])))
        return sqlite3_result_null(ctx);
    const long long position = argc > 2 ? integerArgument(ctx, argv[2], 1) : 1;
    const long long occurrence = argc > 3 ? integerArgument(ctx, argv[3], 1) : 1;
    const long long returnOption = argc > 4 ? integerArgument(ctx, argv[4], 0) : 0;
    // Return option 0 gives the match's first position, 1 the position just after it.
    if (returnOption > 1) raise("ORA-01428: argument '" + std::to_string(returnOption) + "' is out of range");
    const int sub = subexpressionArg(ctx, argc, argv, 6);
    PcreRegex& re = regexOf(ctx, argv, 1, matchParameterArg(ctx, argc, argv, 5));
    const std::string s = textOf(ctx, argv[0]);
    const std::size_t from = byteOfPosition(s, position);
    if (from >= s.size() && position > 1) return sqlite3_result_int(ctx, 0);
    const auto m = occurrenceOf(re, s, from, occurrence);
    if (!m || sub > re.groups()) return sqlite3_result_int(ctx, 0);
    const auto g = m->group(sub);
    if (!g) return sqlite3_result_int(ctx, 0);
    // E.g. "b" in "abc" is bytes 1 to 2: option 0 gives position 2, option 1 gives 3.
    sqlite3_result_int64(ctx, positionOfByte(s, returnOption == 0 ? g->first : g->second));
}

// The replacement text of one match: \1 .. \9 are its subexpressions, \\ is a backslash.
void appendReplacement(std::string& out, const std::string& replacement, const std::string& s, const RegexMatch& m) {
    // A backslash before anything other than 1 to 9 or another backslash is kept, so "\0" stays as
    // written. So is a final backslash. A group that took no part adds nothing, and "<\1>" with
    // group 1 "ab" gives "<ab>".
    for (std::size_t i = 0; i < replacement.size(); ++i) {
        const char c = replacement[i];
        if (c != '\\' || i + 1 >= replacement.size()) {
            out += c;
            continue;
        }
        const char next = replacement[i + 1];
        if (next >= '1' && next <= '9') {
            if (const auto g = m.group(next - '0')) out.append(s, g->first, g->second - g->first);
            ++i;
        } else if (next == '\\') {
            out += '\\';
            ++i;
        } else {
            out += c;
        }
    }
}

// REGEXP_REPLACE(src, pattern [, replacement [, position [, occurrence [, match_parameter]]]])
void fnRegexpReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // A null position or occurrence gives NULL. A null replacement deletes each match, and a null
    // pattern returns the text as it is.
    if (isNullText(argv[0]) || anyNull(std::min(argc, 5), argv, 3)) return sqlite3_result_null(ctx);
    const std::string s = textOf(ctx, argv[0]);
    const long long position = argc > 3 ? integerArgument(ctx, argv[3], 1) : 1;
    // Occurrence 0, the default, replaces every match.
    const long long occurrence = argc > 4 ? integerArgument(ctx, argv[4], 0) : 0;
    const std::string matchParameter = matchParameterArg(ctx, argc, argv, 5);
    // Without a pattern nothing matches: the text comes back as it is.
    if (isNullText(argv[1])) {
        // The match parameter is still checked, so a bad letter raises ORA-01760 even without a
        // pattern.
        parseMatchParameter(matchParameter);
        return resultText(ctx, s);
    }
    PcreRegex& re = regexOf(ctx, argv, 1, matchParameter);
    const std::string replacement = argc > 2 && !isNullText(argv[2]) ? textOf(ctx, argv[2]) : std::string();
    const std::size_t from = byteOfPosition(s, position);
    // Only a start beyond size + 1 skips the search. A start at exactly the end still runs, so
    // "x*" on "ab" from position 3 appends the replacement at the end.
    if (from > s.size()) return resultText(ctx, s);
    std::string out = s.substr(0, from);
    std::size_t copied = from;
    long long n = 0;
    forEachMatch(re, s, from, [&](const RegexMatch& m) {
        ++n;
        // Matches before number `occurrence` stay in the text. Returning false after that one
        // replacement ends the walk.
        if (occurrence != 0 && n < occurrence) return true;
        out.append(s, copied, m.begin - copied);
        appendReplacement(out, replacement, s, m);
        copied = m.end;
        // An early check at eight times the limit stops a runaway replacement before the final
        // 4000-byte check below.
        if (out.size() > kMaxSqlTextBytes * 8) raise("ORA-01489: result of string concatenation is too long");
        return occurrence == 0;
    });
    out.append(s, copied, std::string::npos);
    if (out.size() > kMaxSqlTextBytes) raise("ORA-01489: result of string concatenation is too long");
    resultText(ctx, out);
}

}  // namespace

// Each name is registered once for each count from minArgs to maxArgs, e.g. REGEXP_INSTR for 2 to
// 7 arguments. The connection is passed as each function's user data.
void registerOracleRegexFunctions(sqlite3* db, Connection* connection) {
    struct Def {
        const char* name;
        int minArgs;
        int maxArgs;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    static constexpr Def defs[] = {
        {"REGEXP_LIKE", 2, 3, safe<fnRegexpLike>},     {"REGEXP_COUNT", 2, 4, safe<fnRegexpCount>},
        {"REGEXP_SUBSTR", 2, 6, safe<fnRegexpSubstr>}, {"REGEXP_INSTR", 2, 7, safe<fnRegexpInstr>},
        {"REGEXP_REPLACE", 2, 6, safe<fnRegexpReplace>},
    };
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (const Def& d : defs) {
        for (int n = d.minArgs; n <= d.maxArgs; ++n)
            sqlite3_create_function_v2(db, d.name, n, flags, connection, d.fn, nullptr, nullptr, nullptr);
    }
}

}  // namespace vx::db::sqlite
