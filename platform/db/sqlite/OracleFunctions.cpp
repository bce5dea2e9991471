/*
 * Registers Oracle-compatible SQL functions, a collation for date-time texts and exact SUM and AVG
 * aggregates on an SQLite connection, so that statements run by the embedded engine behave as they
 * would on Oracle. Each scalar function reads its arguments through the helpers at the top
 * (textArg, numberArg, isDateArg, civilOf), which convert SQLite's storage classes the way Oracle
 * converts implicitly. Results go back through resultNumber, resultDate or resultText, which keep
 * whole numbers as INTEGER and dates as database text. Session state (NLS formats, user,
 * sequences, variables, clock offset) comes from the Connection given as user data at
 * registration. Errors leave as EDatabaseError carrying Oracle's ORA- text.
 */
#include "platform/db/sqlite/OracleFunctions.h"

#include "platform/Exception.h"
#include "platform/db/Variant.h"
#include "platform/db/ExactNumbers.h"
#include "platform/db/sqlite/Connection.h"
#include "platform/db/sqlite/OracleFormatModels.h"
#include "platform/db/sqlite/OracleValues.h"
#include "platform/db/sqlite/ListaggAggregate.h"
#include "platform/db/sqlite/OracleRegexFunctions.h"
#include "platform/db/sqlite/SqlFunctionSupport.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

namespace vx::db::sqlite {

namespace {

// The Connection handed to sqlite3_create_function_v2 as user data in registerOracleFunctions; the
// cast assumes the function was registered with one.
Connection* connectionOf(sqlite3_context* ctx) { return static_cast<Connection*>(sqlite3_user_data(ctx)); }

// Copies the full byte count rather than stopping at the first NUL. A NULL argument has no text
// pointer and gives an empty string, so callers that must tell null from empty test isNull first.
std::string textArg(sqlite3_value* v) {
    const unsigned char* t = sqlite3_value_text(v);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_value_bytes(v)))
             : std::string();
}

bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because s is usually a
// local that dies when the caller returns.
void resultText(sqlite3_context* ctx, const std::string& s) {
    sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// SQLite copies the message, so a temporary string may be passed.
void resultError(sqlite3_context* ctx, const std::string& msg) {
    sqlite3_result_error(ctx, msg.c_str(), static_cast<int>(msg.size()));
}

// Goes through QString so that case mapping, positions and lengths work on UTF-16 units instead of
// raw UTF-8 bytes.
QString qtext(sqlite3_value* v) { return QString::fromStdString(textArg(v)); }

// Converts an SQLite value to the application's Variant: integers become doubles, since Variant
// has a single Number kind; blobs become Bytes; NULL becomes a default Variant.
Variant variantOf(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return Variant(static_cast<double>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return Variant(sqlite3_value_double(v));
    case SQLITE_TEXT: return Variant(textArg(v));
    case SQLITE_BLOB: {
        const void* p = sqlite3_value_blob(v);
        const int n = sqlite3_value_bytes(v);
        return Variant(Bytes{std::string(static_cast<const char*>(p), static_cast<std::size_t>(n))});
    }
    default: return Variant();
    }
}

// Writes a Variant back. A whole number under 9e15 in magnitude goes out as INTEGER, so 3.0 reads
// back as 3 and compares as an integer; fractions and larger values stay REAL. Dates go out as
// database text through toDbText.
void resultVariant(sqlite3_context* ctx, const Variant& v) {
    switch (v.kind()) {
    case Variant::Kind::Null: sqlite3_result_null(ctx); break;
    case Variant::Kind::Number: {
        const double d = v.number();
        if (std::floor(d) == d && std::fabs(d) < 9.0e15) sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
        else sqlite3_result_double(ctx, d);
        break;
    }
    case Variant::Kind::Text: resultText(ctx, v.text()); break;
    case Variant::Kind::Date: resultText(ctx, toDbText(v.date())); break;
    case Variant::Kind::Binary:
        sqlite3_result_blob(ctx, v.bytes().data.data(), static_cast<int>(v.bytes().data.size()), SQLITE_TRANSIENT);
        break;
    }
}

// Every Oracle error raised in this file passes through here with its full ORA- text as the
// message.
[[noreturn]] void raise(const std::string& message) { throw EDatabaseError(message); }

// Both limits are counted in characters (characterCount), not in bytes.
constexpr std::size_t kMaxSqlText = 4000;      // VARCHAR2 in SQL
constexpr long long kMaxPlsqlText = 32767;     // CHAR and VARCHAR2 variables in PL/SQL

// The session's NLS settings (decimal character, date and timestamp formats) as kept by the
// Connection.
const SessionFormats& formatsOf(sqlite3_context* ctx) { return connectionOf(ctx)->formats(); }

// A double as a count of characters or a position, clamped instead of
// converted out of range.
long long clampedInteger(double v) {
    // NaN counts as 0 instead of being cast, which would be undefined.
    if (std::isnan(v)) return 0;
    const double t = std::trunc(v);
    // Bounds of ±10^15 stay well inside long long yet exceed any text length, so a position such
    // as 1e300 simply acts as "past the end". Truncation goes toward zero: 2.9 gives 2 and -2.9
    // gives -2.
    if (t > 1e15) return 1000000000000000LL;
    if (t < -1e15) return -1000000000000000LL;
    return static_cast<long long>(t);
}

std::size_t characterCount(const std::string& utf8) {
    std::size_t n = 0;
    // Counts code points by skipping UTF-8 continuation bytes (10xxxxxx): "é" is two bytes and one
    // character.
    for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// The number an argument stands for, as Oracle converts it implicitly.
double numberArg(sqlite3_context* ctx, sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 i = sqlite3_value_int64(v);
        // A whole number beyond 15 digits is exact only with zeros at its end.
        if (i >= 1000000000000000LL || i <= -1000000000000000LL) return doubleOf({i, 0});
        // Below 10^15 the conversion to double is exact.
        return static_cast<double>(i);
    }
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_TEXT: {
        const std::string text = textArg(v);
        // A date text is tested before parsing, so it gets ORA-00932 as on Oracle rather than
        // ORA-01722.
        if (isDbDate(text)) raise("ORA-00932: inconsistent datatypes: expected NUMBER got DATE");
        // Read with the session's decimal character, so under a ',' decimal the text "12,5" stands
        // for 12.5.
        const auto n = parseOracleNumber(text, formatsOf(ctx).decimal);
        if (!n) raise("ORA-01722: invalid number");
        return *n;
    }
    // Blobs land here, and so does NULL; callers test isNull before asking for a number.
    default: raise("ORA-00932: inconsistent datatypes: expected NUMBER got BINARY");
    }
}

// A view into SQLite's own buffer for the value. It stays valid only until the value is converted
// again or freed, so it is used at once.
std::string_view viewOf(sqlite3_value* v) {
    return {reinterpret_cast<const char*>(sqlite3_value_text(v)), static_cast<std::size_t>(sqlite3_value_bytes(v))};
}

// A TIMESTAMP text is the 19 characters of a DATE followed by a dot and fractional digits. The
// cheap length test, 20 to 29 bytes, turns other texts away before the full parse.
bool isTimestampArg(sqlite3_value* v) {
    if (sqlite3_value_type(v) != SQLITE_TEXT) return false;
    const int n = sqlite3_value_bytes(v);
    return n >= 20 && n <= 29 && isDbTimestamp(viewOf(v));
}

// A DATE or a TIMESTAMP (both are date-times of Oracle's).
bool isDateArg(sqlite3_value* v) {
    if (sqlite3_value_type(v) != SQLITE_TEXT) return false;
    const int n = sqlite3_value_bytes(v);
    // Exactly 19 bytes is the DATE form "YYYY-MM-DD HH:MM:SS".
    if (n == 19) return isDbDate(viewOf(v));
    return n >= 20 && n <= 29 && isDbTimestamp(viewOf(v));
}

// The result of civilFromDbText is ignored because callers establish with isDateArg beforehand
// that the text is a date-time.
CivilTime civilOf(sqlite3_value* v) {
    CivilTime t;
    civilFromDbText(viewOf(v), t);
    return t;
}

void resultNumber(sqlite3_context* ctx, double v) {
    // Infinity or NaN, for example from an overflowing pow, becomes ORA-01426 instead of being
    // stored.
    if (!std::isfinite(v)) raise("ORA-01426: numeric overflow");
    // 9e15 keeps the cast within the range where every integer is exact as a double (2^53 is about
    // 9.007e15); anything else goes out as REAL.
    if (std::floor(v) == v && std::fabs(v) < 9.0e15) return sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
    sqlite3_result_double(ctx, v);
}

// Days count from 30 December 1899 as day 0 (see the weekday note in dateToUnit): -693593 is 1
// January 0001 and 2958466 is 1 January 10000, the first day out of range. The negated test also
// turns NaN away.
void resultDate(sqlite3_context* ctx, double days) {
    // 1 January 0001 .. 31 December 9999
    if (!(days >= -693593.0 && days < 2958466.0))
        raise("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    resultText(ctx, toDbText(DateTime{days}));
}

// The days of a DATE; a TIMESTAMP in date arithmetic is a DATE, without its fraction.
double daysOf(sqlite3_value* v) {
    // substr(0, 19) drops a TIMESTAMP's fraction, so date arithmetic on a TIMESTAMP works on whole
    // seconds. The parse result is ignored because callers check isDateArg first.
    DateTime dt;
    fromDbText(textArg(v).substr(0, 19), dt);
    return dt.days;
}


// --- application functions -------------------------------------------------

void fnSysdate(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, connectionOf(ctx)->nowText()); }

void fnUser(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, connectionOf(ctx)->userName()); }

void fnNextval(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The sequence is named by text; the value goes back through resultVariant, so a whole value
    // comes out as INTEGER.
    resultVariant(ctx, Variant(connectionOf(ctx)->nextSequenceValue(textArg(argv[0]))));
}

void fnCurrval(sqlite3_context* ctx, int, sqlite3_value** argv) {
    resultVariant(ctx, Variant(connectionOf(ctx)->currentSequenceValue(textArg(argv[0]))));
}

void fnCall(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // The first argument names the function the Connection is to call. A missing or non-text name
    // is reported as ORA-00909.
    if (argc < 1 || sqlite3_value_type(argv[0]) != SQLITE_TEXT) raise("ORA-00909: invalid number of arguments");
    std::vector<Variant> args;
    // The remaining arguments are passed on in order as Variants.
    for (int i = 1; i < argc; ++i) args.push_back(variantOf(argv[i]));
    resultVariant(ctx, connectionOf(ctx)->callFunction(textArg(argv[0]), args));
}

void fnGetvar(sqlite3_context* ctx, int, sqlite3_value** argv) {
    resultVariant(ctx, connectionOf(ctx)->sessionVariable(textArg(argv[0])));
}

void fnSetvar(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The stored value is also the result, so the call can sit inside an expression.
    const Variant v = variantOf(argv[1]);
    connectionOf(ctx)->setSessionVariable(textArg(argv[0]), v);
    resultVariant(ctx, v);
}

void fnRaise(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Only user errors (-20000 .. -20999) are raised by code; any other
    // number is taken as written, bounded to five digits.
    long long code = sqlite3_value_int64(argv[0]);
    // An out-of-range code falls back to 20000 so that the prefix keeps five digits: -123456
    // becomes ORA-20000.
    if (code < -99999 || code > 99999) code = 20000;
    // Oracle's error numbers are written without a sign: -20001 gives "ORA-20001: ".
    if (code < 0) code = -code;
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "ORA-%05lld: ", code);
    std::string text = textArg(argv[1]);
    // The message text is capped at 2048 bytes.
    if (text.size() > 2048) text.resize(2048);
    // Set as this call's SQL error rather than thrown, so the statement fails with exactly this
    // text.
    resultError(ctx, prefix + text);
}

// --- arithmetic with Oracle's types -------------------------------------------
// A DATE is held as "YYYY-MM-DD HH:MM:SS": date + n and date - n move it by n
// days (fractions are hours, minutes, seconds), date - date is a number of
// days. Texts take part as numbers, converted with the session's decimal
// character. Numbers are worked out exactly on their decimals (ExactNumbers.h).

bool fitsExactly(sqlite3_int64 v) { return v < 1000000000000000LL && v > -1000000000000000LL; }

// Whole numbers of SQLite's own take the short way when the result stays exact.
bool integerArguments(sqlite3_value** argv) {
    // Both arguments must be stored as SQLite integers; a text "2" or a REAL 2.0 takes the decimal
    // route instead.
    return sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER;
}

void resultSum(sqlite3_context* ctx, double a, double b) {
    // The addition is done on the decimals the doubles stand for, not in binary floating point; a
    // sum that needs more digits than Decimal holds ends in numberBeyondExactDigits.
    Decimal total = decimalOf(a);
    if (!addTo(total, decimalOf(b))) numberBeyondExactDigits();
    resultNumber(ctx, doubleOf(total));
}

void fnAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    // The date tests come first, because a DATE text must never reach numberArg, which refuses it
    // with ORA-00932.
    const bool dateA = isDateArg(argv[0]), dateB = isDateArg(argv[1]);
    if (dateA && dateB) raise("ORA-00975: date + date not allowed");
    // date + n works in either order. n counts days and its fraction is time of day, so date +
    // 1/24 is one hour later.
    if (dateA) return resultDate(ctx, daysOf(argv[0]) + numberArg(ctx, argv[1]));
    if (dateB) return resultDate(ctx, daysOf(argv[1]) + numberArg(ctx, argv[0]));
    // Short way: for two SQLite integers whose sum neither overflows nor passes 15 digits, 2 + 3
    // gives 5 directly. Every other case takes the exact decimal route.
    if (integerArguments(argv)) {
        sqlite3_int64 r = 0;
        if (!__builtin_add_overflow(sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1]), &r) && fitsExactly(r))
            return sqlite3_result_int64(ctx, r);
    }
    resultSum(ctx, numberArg(ctx, argv[0]), numberArg(ctx, argv[1]));
}

void fnSub(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    const bool dateA = isDateArg(argv[0]), dateB = isDateArg(argv[1]);
    // date - date gives days as a number: noon of one day minus midnight of the day before gives
    // 1.5.
    if (dateA && dateB) {
        // With a TIMESTAMP on either side the difference is an INTERVAL DAY TO SECOND.
        if (isTimestampArg(argv[0]) || isTimestampArg(argv[1]))
            raise("ORA-03001: unimplemented feature (INTERVAL DAY TO SECOND, the difference of TIMESTAMP values)");
        // Rounded to 15 significant digits, as described at POWER, so binary noise from the two
        // day fractions does not show.
        return resultNumber(ctx, roundSignificant(daysOf(argv[0]) - daysOf(argv[1])));
    }
    // date - n moves the date back by n days.
    if (dateA) return resultDate(ctx, daysOf(argv[0]) - numberArg(ctx, argv[1]));
    // n - date has no meaning on Oracle.
    if (dateB) raise("ORA-00932: inconsistent datatypes: expected NUMBER got DATE");
    if (integerArguments(argv)) {
        sqlite3_int64 r = 0;
        if (!__builtin_sub_overflow(sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1]), &r) && fitsExactly(r))
            return sqlite3_result_int64(ctx, r);
    }
    // Subtraction is handled as the sum with the negated second operand.
    resultSum(ctx, numberArg(ctx, argv[0]), -numberArg(ctx, argv[1]));
}

void fnMul(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // There is no date branch here: a DATE operand reaches numberArg and fails with ORA-00932.
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    if (integerArguments(argv)) {
        sqlite3_int64 r = 0;
        if (!__builtin_mul_overflow(sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1]), &r) && fitsExactly(r))
            return sqlite3_result_int64(ctx, r);
    }
    // Exact product of the two decimals; numberBeyondExactDigits is called when the product needs
    // more digits than Decimal holds.
    Decimal product = decimalOf(numberArg(ctx, argv[0]));
    if (!multiply(product, decimalOf(numberArg(ctx, argv[1])))) numberBeyondExactDigits();
    resultNumber(ctx, doubleOf(product));
}

// POWER(x, n): exact for a whole n >= 0 (ORA-01426 beyond 15 digits); any
// other power is rounded to 15 significant digits, as a quotient that never ends.
void fnPower(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    const double x = numberArg(ctx, argv[0]), n = numberArg(ctx, argv[1]);
    // A negative base with a fractional exponent has no real result, so POWER(-8, 0.5) gives
    // ORA-01428.
    if (x < 0 && n != std::trunc(n)) raise("ORA-01428: argument '" + oracleNumberText(x, '.') + "' is out of range");
    // Zero to a negative power would divide by zero.
    if (x == 0 && n < 0) raise("ORA-01476: divisor is equal to zero");
    // Negative, fractional or very large (over 4000) exponents go through pow and are rounded:
    // POWER(2, -1) is 0.5, and POWER(2, 0.5) is kept to 15 significant digits.
    if (n < 0 || n != std::trunc(n) || n > 4000) return resultNumber(ctx, roundSignificant(std::pow(x, n)));
    const Decimal base = decimalOf(x);
    // Starts at the whole number 1, the form {i, 0} used for counts elsewhere in this file. With n
    // = 0 the loop does not run, so POWER(x, 0) is 1.
    Decimal power{1, 0};
    // Repeated exact multiplication, so POWER(1.1, 3) is exactly 1.331 where pow gives
    // 1.3310000000000004.
    for (int k = 0; k < static_cast<int>(n); ++k) {
        if (!multiply(power, base)) numberBeyondExactDigits();
    }
    resultNumber(ctx, doubleOf(power));
}

// Exact division: 7 / 2 is 3.5.
void fnDiv(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    const double b = numberArg(ctx, argv[1]);
    // A zero divisor is checked on the double before any decimal work is done.
    if (b == 0) raise("ORA-01476: divisor is equal to zero");
    // quotientOf returns the double directly. A quotient that never ends, such as 1/3, is cut to
    // 15 significant digits: 0.333333333333333.
    resultNumber(ctx, quotientOf(decimalOf(numberArg(ctx, argv[0])), decimalOf(b)));
}

// SUM and AVG over decimal values, exact. A total beyond 38 digits on the way
// is remembered and fails at the end: a window may still take values out.
struct SumState {
    // The running exact sum of the values currently in the frame.
    Decimal total;
    // Non-null values currently in the frame; values leaving a window subtract from it again.
    long long count = 0;
    // Once set, this stays set even if later removals bring the total back within range.
    bool overflow = false;
};

// SQLite's aggregate context is only 8-byte aligned and SumState needs 16:
// the state is copied out of it and back rather than used in place. The
// context starts zero-filled, which is an empty SumState.
template <typename F>
bool withSumState(sqlite3_context* ctx, int bytes, F&& use) {
    // With bytes 0 SQLite hands back the existing context without creating one, and null when no
    // row was stepped; sumResult treats that null as an empty group.
    void* raw = sqlite3_aggregate_context(ctx, bytes);
    if (!raw) return false;
    // Copied into a properly aligned local with memcpy, so SumState has to stay trivially
    // copyable.
    SumState s;
    std::memcpy(&s, raw, sizeof s);
    use(s);
    // Written back after use so that the change survives until the next step.
    std::memcpy(raw, &s, sizeof s);
    return true;
}

void addToSum(sqlite3_context* ctx, sqlite3_value* v, bool takeOut) {
    guarded(ctx, [&] {
        const bool ok = withSumState(ctx, sizeof(SumState), [&](SumState& s) {
            // Nulls are skipped and not counted, so AVG divides by the number of non-null values
            // only.
            if (isNull(v)) return;
            const Decimal x = decimalOf(numberArg(ctx, v));
            // takeOut subtracts a value leaving the window frame (SQLite's inverse step).
            if (!addTo(s.total, takeOut ? negated(x) : x)) s.overflow = true;
            s.count += takeOut ? -1 : 1;
        });
        // ok is false only when SQLite could not allocate the context.
        if (!ok) sqlite3_result_error_nomem(ctx);
    });
}

void sumStep(sqlite3_context* ctx, int, sqlite3_value** argv) { addToSum(ctx, argv[0], false); }

void sumInverse(sqlite3_context* ctx, int, sqlite3_value** argv) { addToSum(ctx, argv[0], true); }

template <bool Average>
void sumResult(sqlite3_context* ctx) {
    // Serves as both the value and the final callback. It only reads the state, so a window can
    // ask for its current value any number of times.
    guarded(ctx, [&] {
        SumState total;
        // No context, or count 0 (all values null, or all taken out again), gives NULL, which is
        // Oracle's SUM or AVG of nothing.
        if (!withSumState(ctx, 0, [&](SumState& s) { total = s; }) || total.count == 0)
            return sqlite3_result_null(ctx);
        // An overflow remembered at any step is raised only here.
        if (total.overflow) numberBeyondExactDigits();
        // AVG is the exact quotient of total by count: the values 1 and 2 give 3 / 2 = 1.5.
        resultNumber(ctx, Average ? quotientOf(total.total, {total.count, 0}) : doubleOf(total.total));
    });
}

// The value of a scalar sub-query: its one row, null without rows, and
// ORA-01427 from the second row on (SQLite itself would take the first).
struct OneRowState {
    // The row's value, owned through sqlite3_value_dup and freed in oneRowFinal; the zero-filled
    // context starts it as null.
    sqlite3_value* value;
    // Rows seen so far, starting at 0 in the zero-filled context.
    long long rows;
};

void oneRowStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        auto* s = static_cast<OneRowState*>(sqlite3_aggregate_context(ctx, sizeof(OneRowState)));
        if (!s) return sqlite3_result_error_nomem(ctx);
        // The second row fails at once, before its value is copied.
        if (++s->rows > 1) raise("ORA-01427: single-row subquery returns more than one row");
        // Duplicated because argv values do not live beyond this step call.
        s->value = sqlite3_value_dup(argv[0]);
        if (!s->value) sqlite3_result_error_nomem(ctx);
    });
}

void oneRowFinal(sqlite3_context* ctx) {
    auto* s = static_cast<OneRowState*>(sqlite3_aggregate_context(ctx, 0));
    // No row stepped means no context or no value, and the sub-query's value is null.
    if (!s || !s->value) return sqlite3_result_null(ctx);
    // sqlite3_result_value copies the value, so it can be freed right after.
    if (s->rows == 1) sqlite3_result_value(ctx, s->value);
    sqlite3_value_free(s->value);
    // Set to null after freeing so the context never holds a dangling pointer.
    s->value = nullptr;
}

// --- values stored into typed columns -------------------------------------------
// Every INSERT ... VALUES and UPDATE ... SET passes each value through the
// function of its column's type; the CHECK constraint of the column holds
// whatever arrives by another path to the same types.

std::string quotedColumn(const std::string& dotted) {
    // Quotes each dotted part the way ORA-12899 names a column: T.NAME becomes "T"."NAME".
    std::string out = "\"";
    for (const char c : dotted) out += c == '.' ? std::string("\".\"") : std::string(1, c);
    return out + "\"";
}

void requireTextLength(const std::string& text, long long maximum, const std::string& column) {
    // A maximum of 0 or less means no declared length, so nothing is checked.
    if (maximum <= 0) return;
    // Counted in characters: "é" counts one although it takes two bytes.
    const std::size_t actual = characterCount(text);
    if (actual > static_cast<std::size_t>(maximum))
        raise("ORA-12899: value too large for column " + quotedColumn(column) + " (actual: " + std::to_string(actual) +
              ", maximum: " + std::to_string(maximum) + ")");
}

void requirePrecision(double v, long long precision, long long scale) {
    // Precision 0 or less means the column has none, so any magnitude passes.
    if (precision <= 0) return;
    // Only the integer part is checked, since the caller has already rounded to the scale. For
    // precision 5 and scale 2 the bound is 10^3, so 999.99 passes and 1000 fails. max(0, scale)
    // counts a negative scale as 0, so precision 3 with scale -2 gives the bound 10^3.
    const long long integerDigits = precision - std::max(0LL, scale);
    if (std::fabs(v) >= std::pow(10.0, static_cast<double>(integerDigits)))
        raise("ORA-01438: value larger than specified precision allowed for this column");
}

void fnDateColumn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // A TIMESTAMP stored into a DATE column loses its fraction: only the first 19 characters are
    // kept.
    if (isTimestampArg(argv[0])) return resultText(ctx, textArg(argv[0]).substr(0, 19));
    // A DATE text passes unchanged.
    if (isDateArg(argv[0])) return sqlite3_result_value(ctx, argv[0]);
    // Any non-text value left at this point is a number, which cannot become a date.
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) raise("ORA-00932: inconsistent datatypes: expected DATE got NUMBER");
    // Other texts are read with the session's NLS_DATE_FORMAT, through oracleToDate, which uses
    // the default DateLanguage.
    resultText(ctx, oracleToDate(textArg(argv[0]), formatsOf(ctx).dateFormat));
}

// (value, precision, scale, column): precision < 0 when the column has none.
void fnNumberColumn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    double v = numberArg(ctx, argv[0]);
    const long long precision = sqlite3_value_int64(argv[1]);
    const long long scale = sqlite3_value_int64(argv[2]);
    // Rounded to the column's scale before the precision check, so with precision 5 and scale 2,
    // 3.14159 is stored as 3.14, while 999.996 becomes 1000 and fails. The scale is clamped to
    // -84..127; without a precision the value is stored unrounded.
    if (precision > 0) v = roundDecimal(v, static_cast<int>(std::clamp(scale, -84LL, 127LL)));
    requirePrecision(v, precision, scale);
    resultNumber(ctx, v);
}

void fnTextColumn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const int type = sqlite3_value_type(argv[0]);
    // A number becomes its text with the session's decimal character, as Oracle stores a NUMBER
    // into a VARCHAR2.
    const std::string text = type == SQLITE_INTEGER || type == SQLITE_FLOAT
                                 ? oracleNumberText(sqlite3_value_double(argv[0]), formatsOf(ctx).decimal)
                                 : textArg(argv[0]);
    // argv[1] is the declared length and argv[2] the column name used in the message.
    requireTextLength(text, sqlite3_value_int64(argv[1]), textArg(argv[2]));
    resultText(ctx, text);
}

// CHAR(n): as VARCHAR2(n), then padded with blanks to n characters.
void fnCharColumn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const int type = sqlite3_value_type(argv[0]);
    std::string text = type == SQLITE_INTEGER || type == SQLITE_FLOAT
                           ? oracleNumberText(sqlite3_value_double(argv[0]), formatsOf(ctx).decimal)
                           : textArg(argv[0]);
    const long long length = sqlite3_value_int64(argv[1]);
    // The blanks are made here: no declared length makes more of them than PL/SQL allows.
    if (length > kMaxPlsqlText) raise("ORA-01489: result of string concatenation is too long");
    requireTextLength(text, length, textArg(argv[2]));
    // Pads by characters, not bytes: "ab" into CHAR(5) gets three blanks.
    text.append(static_cast<std::size_t>(std::max(0LL, length - static_cast<long long>(characterCount(text)))), ' ');
    resultText(ctx, text);
}


// A value as a TIMESTAMP(precision): dates gain a zero fraction, texts are read
// with the session's NLS_TIMESTAMP_FORMAT.
std::string timestampText(sqlite3_context* ctx, sqlite3_value* v, int precision) {
    // A DATE gains a zero fraction; a TIMESTAMP keeps its own, rounded by withPrecision to the
    // given number of digits.
    if (isDateArg(v)) return dbTextOf(withPrecision(civilOf(v), precision));
    if (sqlite3_value_type(v) != SQLITE_TEXT) raise("ORA-00932: inconsistent datatypes: expected TIMESTAMP got NUMBER");
    const SessionFormats& nls = formatsOf(ctx);
    // Any other text must match NLS_TIMESTAMP_FORMAT; parseDateTime raises Oracle's errors when it
    // does not.
    return dbTextOf(withPrecision(parseDateTime(textArg(v), nls.timestampFormat, dateLanguageOf(nls), true), precision));
}

int precisionArg(sqlite3_value* v) {
    const long long p = sqlite3_value_int64(v);
    // Oracle allows 0 to 9 fractional digits.
    if (p < 0 || p > 9) raise("ORA-30088: datetime/interval precision is out of range");
    return static_cast<int>(p);
}

// (value, precision): what a TIMESTAMP(p) column stores, and CAST(x AS TIMESTAMP(p)).
void fnTimestampColumn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, timestampText(ctx, argv[0], precisionArg(argv[1])));
}

// CAST(x AS DATE): a TIMESTAMP loses its fraction, a text goes through the session's date format.
void fnCastDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) { fnDateColumn(ctx, argc, argv); }

void fnCheckTimestamp(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // A CHECK-constraint function: it returns 1 for null or for any DATE or TIMESTAMP text and
    // raises an error naming the wrong type otherwise, so the constraint never sees a false
    // result.
    if (!isNull(argv[0]) && !isDateArg(argv[0])) {
        if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) raise("ORA-00932: inconsistent datatypes: expected TIMESTAMP got NUMBER");
        raise("ORA-01861: literal does not match format string");
    }
    sqlite3_result_int(ctx, 1);
}

// TIMESTAMP 'YYYY-MM-DD HH24:MI:SS[.FF]': the literal's one format, nine fractional digits.
void fnTimestampLiteral(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const std::string text = textArg(argv[0]);
    // Without ':' the literal has no time part, which the literal's one format requires.
    if (text.find(':') == std::string::npos) raise("ORA-01861: literal does not match format string");
    // A default DateLanguage, so the reading of a literal never depends on the session's NLS
    // settings.
    const DateLanguage plain;
    // Read with the fixed model and kept at nine digits, so a fraction of .5 is held as 500000000
    // nanoseconds.
    resultText(ctx, dbTextOf(withPrecision(parseDateTime(text, "YYYY-MM-DD HH24:MI:SS.FF", plain, true), 9)));
}

// SYSTIMESTAMP: the session's clock to the microsecond.
void fnSystimestamp(sqlite3_context* ctx, int, sqlite3_value**) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // The connection's clock offset is added in seconds, as the factor 1e6 shows, before the
    // instant is split into fields.
    const long long micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count() +
                             static_cast<long long>(connectionOf(ctx)->serverClockOffset() * 1e6);
    // The whole milliseconds give the local date and time fields; the sub-second part is taken
    // separately below.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(micros / 1000);
    CivilTime t;
    t.year = local.date().year();
    t.month = local.date().month();
    t.day = local.date().day();
    t.hour = local.time().hour();
    t.minute = local.time().minute();
    t.second = local.time().second();
    // The double modulo keeps the fraction non-negative for instants before 1970: micros = -1
    // gives 999999 microseconds, that is 999999000 nanoseconds.
    t.nanos = static_cast<long>(((micros % 1000000) + 1000000) % 1000000) * 1000;
    // Six digits, because the clock is read to the microsecond.
    t.precision = 6;
    resultText(ctx, dbTextOf(t));
}

// TO_TIMESTAMP(text [, format]): TIMESTAMP(9).
void fnToTimestamp(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // A null text or a null format gives null.
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) return sqlite3_result_null(ctx);
    // A DATE or TIMESTAMP argument is taken as it is and widened to nine fractional digits.
    if (isDateArg(argv[0])) return resultText(ctx, dbTextOf(withPrecision(civilOf(argv[0]), 9)));
    const SessionFormats& nls = formatsOf(ctx);
    // Without a format, the session's NLS_TIMESTAMP_FORMAT is used.
    const std::string format = argc > 1 ? textArg(argv[1]) : nls.timestampFormat;
    resultText(ctx, dbTextOf(withPrecision(parseDateTime(textArg(argv[0]), format, dateLanguageOf(nls), true), 9)));
}

void fnCheckDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Same contract as fnCheckTimestamp: 1 for null or a DATE or TIMESTAMP text, and an error
    // otherwise.
    if (!isNull(argv[0]) && !isDateArg(argv[0])) {
        if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) raise("ORA-00932: inconsistent datatypes: expected DATE got NUMBER");
        raise("ORA-01861: literal does not match format string");
    }
    sqlite3_result_int(ctx, 1);
}

void fnCheckNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int type = sqlite3_value_type(argv[0]);
    // Texts and blobs are refused even when they look numeric, because the column is meant to hold
    // only values already converted to INTEGER or REAL. Null passes.
    if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
        if (type == SQLITE_TEXT && isDateArg(argv[0]))
            raise("ORA-00932: inconsistent datatypes: expected NUMBER got DATE");
        raise("ORA-01722: invalid number");
    }
    // argv[1] and argv[2] are the column's precision and scale.
    if (type != SQLITE_NULL) requirePrecision(sqlite3_value_double(argv[0]), sqlite3_value_int64(argv[1]), sqlite3_value_int64(argv[2]));
    sqlite3_result_int(ctx, 1);
}

void fnCheckText(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Only texts are measured; numbers and nulls pass unchecked.
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT)
        requireTextLength(textArg(argv[0]), sqlite3_value_int64(argv[1]), textArg(argv[2]));
    sqlite3_result_int(ctx, 1);
}

// --- Oracle scalar functions -------------------------------------------------

void fnNvl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Hands back the chosen argument as it is, so it keeps its storage class.
    sqlite3_result_value(ctx, isNull(argv[0]) ? argv[1] : argv[0]);
}

void fnNvl2(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // NVL2(a, b, c) gives b when a is not null, and c otherwise.
    sqlite3_result_value(ctx, isNull(argv[0]) ? argv[2] : argv[1]);
}

// The text form of a value where Oracle turns it into text implicitly:
// numbers and dates in the session's formats.
std::string implicitText(sqlite3_context* ctx, sqlite3_value* v) {
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return oracleNumberText(sqlite3_value_double(v), formatsOf(ctx).decimal);
    if (isDateArg(v)) {
        const SessionFormats& nls = formatsOf(ctx);
        // A TIMESTAMP is written with NLS_TIMESTAMP_FORMAT and a DATE with NLS_DATE_FORMAT, in the
        // session's language.
        return formatDateTime(civilOf(v), isTimestampArg(v) ? nls.timestampFormat : nls.dateFormat, dateLanguageOf(nls));
    }
    // Texts, and blobs as their raw bytes, are returned through textArg.
    return textArg(v);
}

// Oracle's "||": null operands count as empty text; the result is null only
// when nothing is left (Oracle has no empty string).
void fnConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::string out;
    for (int i = 0; i < argc; ++i) {
        if (!isNull(argv[i])) out += implicitText(ctx, argv[i]);
        // Stops gathering past four times the limit in bytes: a UTF-8 character has at most four
        // bytes, so such a text surely holds more than 4000 characters and fails below.
        if (out.size() > kMaxSqlText * 4) break;
    }
    // When every operand is null or empty the result is null, not ''.
    if (out.empty()) return sqlite3_result_null(ctx);
    if (characterCount(out) > kMaxSqlText) raise("ORA-01489: result of string concatenation is too long");
    resultText(ctx, out);
}

void fnUpper(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // QString's case mapping covers letters beyond ASCII, which SQLite's built-in upper leaves
    // unchanged.
    resultText(ctx, qtext(argv[0]).toUpper().toStdString());
}

void fnLower(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, qtext(argv[0]).toLower().toStdString());
}

void fnSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]) || (argc > 2 && isNull(argv[2]))) return sqlite3_result_null(ctx);
    const QString s = qtext(argv[0]);
    long long pos = clampedInteger(numberArg(ctx, argv[1]));
    // Position 0 counts as 1, as on Oracle.
    if (pos == 0) pos = 1;
    // A negative position counts from the end: in "hello", -3 becomes 5 - 3 + 1 = 3, which gives
    // "llo".
    if (pos < 0) pos = static_cast<long long>(s.size()) + pos + 1;
    // A position before the start or past the end gives null.
    if (pos < 1 || pos > s.size()) return sqlite3_result_null(ctx);
    qsizetype len = s.size();
    if (argc > 2) {
        const long long l = clampedInteger(numberArg(ctx, argv[2]));
        // A length under 1 gives null.
        if (l < 1) return sqlite3_result_null(ctx);
        len = static_cast<qsizetype>(std::min<long long>(l, s.size()));
    }
    const QString out = s.mid(static_cast<qsizetype>(pos - 1), len);
    // An empty result is null, because Oracle has no empty string.
    if (out.isEmpty()) return sqlite3_result_null(ctx);
    resultText(ctx, out.toStdString());
}

// INSTR(s, sub [, start [, occurrence]]); a negative start searches backwards from the end.
void fnInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Null in any argument gives null.
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i])) return sqlite3_result_null(ctx);
    }
    const QString s = qtext(argv[0]), sub = qtext(argv[1]);
    const long long from = argc > 2 ? clampedInteger(numberArg(ctx, argv[2])) : 1;
    long long occurrence = argc > 3 ? clampedInteger(numberArg(ctx, argv[3])) : 1;
    // Start 0 finds nothing.
    if (from == 0) return sqlite3_result_int64(ctx, 0);
    // The occurrence must be at least 1.
    if (occurrence < 1)
        raise("ORA-01428: argument '" + std::to_string(occurrence) + "' is out of range");
    if (from > 0) {
        if (from > s.size()) return sqlite3_result_int64(ctx, 0);
        // at starts two before the 1-based start, so the first indexOf searches from index from-1.
        // INSTR('abcabc', 'b', 3) searches from index 2, finds index 4 and returns 5. Each later
        // search starts one past the last match, so overlapping matches count: INSTR('aaa', 'aa',
        // 1, 2) is 2.
        qsizetype at = static_cast<qsizetype>(from) - 2;
        while (occurrence-- > 0) {
            at = s.indexOf(sub, at + 1);
            if (at < 0) return sqlite3_result_int64(ctx, 0);
        }
        return sqlite3_result_int64(ctx, at + 1);
    }
    qsizetype at = static_cast<qsizetype>(s.size() + from);  // the position of the last character to try
    if (at < 0) return sqlite3_result_int64(ctx, 0);
    // Raised by one so that the loop's first at - 1 is that last position again. INSTR('abcabc',
    // 'b', -1) searches backwards from index 5, finds 4 and returns 5; asking for the second
    // occurrence then finds index 1 and returns 2.
    at += 1;
    while (occurrence-- > 0) {
        // Each further occurrence searches backwards from one before the last match; at index 0 no
        // earlier match can exist.
        at = at - 1 < 0 ? -1 : s.lastIndexOf(sub, at - 1);
        if (at < 0) return sqlite3_result_int64(ctx, 0);
    }
    sqlite3_result_int64(ctx, at + 1);
}

void pad(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left) {
    if (isNull(argv[0]) || isNull(argv[1]) || (argc > 2 && isNull(argv[2]))) return sqlite3_result_null(ctx);
    const QString s = qtext(argv[0]);
    const long long n = clampedInteger(numberArg(ctx, argv[1]));
    // A target length beyond 4000 characters is refused before any padding is built.
    if (n > static_cast<long long>(kMaxSqlText)) raise("ORA-01489: result of string concatenation is too long");
    const QString fill = argc > 2 ? qtext(argv[2]) : QStringLiteral(" ");
    // A target of 0 or less, or an empty fill, gives null.
    if (n <= 0 || fill.isEmpty()) return sqlite3_result_null(ctx);
    // A string that is already at least n long is cut to n: LPAD('hello', 3) is 'hel'.
    if (s.size() >= n) return resultText(ctx, s.left(static_cast<qsizetype>(n)).toStdString());
    QString padding;
    while (padding.size() < n - s.size()) padding += fill;
    // The fill is repeated and then cut: LPAD('7', 4, 'ab') builds 'abab', keeps 'aba' and gives
    // 'aba7'.
    padding.truncate(static_cast<qsizetype>(n - s.size()));
    resultText(ctx, (left ? padding + s : s + padding).toStdString());
}

void fnLpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) { pad(ctx, argc, argv, true); }
void fnRpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) { pad(ctx, argc, argv, false); }

// LTRIM / RTRIM / TRIM (s [, set]): what is left of nothing is null.
void trimSet(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool leading, bool trailing) {
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) return sqlite3_result_null(ctx);
    const QString s = qtext(argv[0]);
    // Without a set only blanks are trimmed. With one, any character of the set is trimmed in any
    // order: RTRIM('xxyhixy', 'xy') is 'xxyhi'.
    const QString set = argc > 1 ? qtext(argv[1]) : QStringLiteral(" ");
    qsizetype b = 0, e = s.size();
    if (leading) {
        while (b < e && set.contains(s.at(b))) ++b;
    }
    if (trailing) {
        while (e > b && set.contains(s.at(e - 1))) --e;
    }
    // When nothing is left the result is null.
    if (b == e) return sqlite3_result_null(ctx);
    resultText(ctx, s.mid(b, e - b).toStdString());
}

void fnLtrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) { trimSet(ctx, argc, argv, true, false); }
void fnRtrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) { trimSet(ctx, argc, argv, false, true); }
void fnTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) { trimSet(ctx, argc, argv, true, true); }

// REPLACE(s, from [, to]): without `to` the occurrences are removed; null `from` leaves s.
void fnReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const std::string s = textArg(argv[0]);
    // A null or empty search string gives s back as it is.
    if (isNull(argv[1]) || sqlite3_value_bytes(argv[1]) == 0) return resultText(ctx, s);
    const std::string from = textArg(argv[1]);
    // A missing or null replacement deletes every match.
    const std::string to = argc > 2 && !isNull(argv[2]) ? textArg(argv[2]) : std::string();
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t at = s.find(from, pos);
        if (at == std::string::npos) break;
        out.append(s, pos, at - pos);
        out += to;
        // The search resumes after each match, so matches do not overlap: REPLACE('aaa', 'aa',
        // 'b') is 'ba'.
        pos = at + from.size();
        // The same four-bytes-per-character bound as in fnConcat, checked while building so that a
        // growing result stops early.
        if (out.size() > kMaxSqlText * 4) raise("ORA-01489: result of string concatenation is too long");
    }
    out.append(s, pos, std::string::npos);
    // A result emptied by the removals is null.
    if (out.empty()) return sqlite3_result_null(ctx);
    resultText(ctx, out);
}

void fnLength(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // Numbers and dates are measured in their implicit text: LENGTH(1.5) is 3 when the decimal
    // character is '.'.
    const std::string text = implicitText(ctx, argv[0]);
    if (text.empty()) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(characterCount(text)));
}

void fnChr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const long long code = clampedInteger(numberArg(ctx, argv[0]));
    // Codes beyond Unicode's range are reported as ORA-01722 through the result rather than
    // raised.
    if (code < 0 || code > 0x10FFFF) return resultError(ctx, "ORA-01722: invalid number");
    const char32_t c = static_cast<char32_t>(code);
    // Built from one code point and written as UTF-8: CHR(233) is 'é', two bytes long.
    resultText(ctx, QString::fromUcs4(&c, 1).toStdString());
}

void fnToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) return sqlite3_result_null(ctx);
    // A DATE passes as it is and a TIMESTAMP is cut to its DATE part; the format is not applied to
    // either.
    if (isDateArg(argv[0])) return resultText(ctx, textArg(argv[0]).substr(0, 19));
    const SessionFormats& nls = formatsOf(ctx);
    const std::string format = argc > 1 ? textArg(argv[1]) : nls.dateFormat;
    // With timestamp false, parseDateTime yields a DATE, which dbTextOf writes without a fraction.
    resultText(ctx, dbTextOf(parseDateTime(textArg(argv[0]), format, dateLanguageOf(nls), false)));
}

void fnToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) return sqlite3_result_null(ctx);
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        // With a format, a number goes through the number model; without one it takes Oracle's
        // plain number text.
        if (argc > 1)
            return resultText(ctx, oracleNumberToChar(sqlite3_value_double(argv[0]), textArg(argv[1]), formatsOf(ctx)));
        return resultText(ctx, oracleNumberText(sqlite3_value_double(argv[0]), formatsOf(ctx).decimal));
    }
    const std::string text = textArg(argv[0]);
    if (isDateArg(argv[0])) {
        const SessionFormats& nls = formatsOf(ctx);
        // The default format depends on the kind: NLS_TIMESTAMP_FORMAT for a TIMESTAMP,
        // NLS_DATE_FORMAT for a DATE.
        const std::string format = argc > 1 ? textArg(argv[1]) : isTimestampArg(argv[0]) ? nls.timestampFormat : nls.dateFormat;
        const std::string out = formatDateTime(civilOf(argv[0]), format, dateLanguageOf(nls));
        // A format that produces no characters gives null.
        if (out.empty()) return sqlite3_result_null(ctx);
        return resultText(ctx, out);
    }
    if (argc > 1) {
        // A text formatted as a number: converted first, as Oracle does.
        return resultText(ctx, oracleNumberToChar(numberArg(ctx, argv[0]), textArg(argv[1]), formatsOf(ctx)));
    }
    // A text without a format comes back unchanged.
    resultText(ctx, text);
}

void fnToNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) return sqlite3_result_null(ctx);
    // A text with a format is read by the number model, using the session's decimal, group and
    // currency characters.
    if (argc > 1 && sqlite3_value_type(argv[0]) == SQLITE_TEXT)
        return resultNumber(ctx, parseNumberModel(textArg(argv[0]), textArg(argv[1]), numberLanguageOf(formatsOf(ctx))));
    // Anything else is converted implicitly, as numberArg does.
    resultNumber(ctx, numberArg(ctx, argv[0]));
}

// --- more of Oracle's functions ---------------------------------------------------

int daysInMonthOf(int y, int m) { return QDate(y, m, 1).daysInMonth(); }

// ADD_MONTHS(d, n): the last day of a month stays the last day.
void fnAddMonths(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    // Only DATE and TIMESTAMP texts are accepted; a TIMESTAMP is worked as a DATE through daysOf.
    if (!isDateArg(argv[0])) raise("ORA-00932: inconsistent datatypes: expected DATE got NUMBER");
    const double days = daysOf(argv[0]);
    int y, m, d, hh, mi, ss;
    dateTimeToParts(DateTime{days}, y, m, d, hh, mi, ss);
    // n is truncated and clamped to ±120000 months (10000 years), which is enough to leave the
    // year range either way while keeping the arithmetic small.
    const long long n = std::clamp(clampedInteger(numberArg(ctx, argv[1])), -120000LL, 120000LL);
    // Months are counted from year 0. Year 5, month 11 plus 3 months gives 5*12 + 10 + 3 = 73,
    // that is year 6, month 2.
    long long total = static_cast<long long>(y) * 12 + (m - 1) + n;
    const int ny = static_cast<int>(total / 12), nm = static_cast<int>(total % 12) + 1;
    if (ny < 1 || ny > 9999) raise("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    // The last day of a month maps to the last day of the target month: the 30th of a 30-day month
    // moved one month into a 31-day month becomes the 31st. Any other day is capped at the target
    // month's length.
    const int nd = d == daysInMonthOf(y, m) ? daysInMonthOf(ny, nm) : std::min(d, daysInMonthOf(ny, nm));
    // The time of day is carried over unchanged.
    resultDate(ctx, dateTimeFromParts(ny, nm, nd, hh, mi, ss).days);
}

void fnLastDay(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    if (!isDateArg(argv[0])) raise("ORA-00932: inconsistent datatypes: expected DATE got NUMBER");
    int y, m, d, hh, mi, ss;
    dateTimeToParts(DateTime{daysOf(argv[0])}, y, m, d, hh, mi, ss);
    // The same time of day, with the day replaced by the month's length.
    resultDate(ctx, dateTimeFromParts(y, m, daysInMonthOf(y, m), hh, mi, ss).days);
}

// VX_EXTRACT(field, date): EXTRACT(YEAR | MONTH | DAY FROM date), and HOUR, MINUTE,
// SECOND (with its fraction) from a TIMESTAMP only, as on Oracle; no time zone fields.
void fnExtract(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const std::string field = textArg(argv[0]);
    const bool timeField = field == "HOUR" || field == "MINUTE" || field == "SECOND";
    // The field is checked before the null test, so an unknown field fails even on a null value.
    if (field != "YEAR" && field != "MONTH" && field != "DAY" && !timeField)
        raise("ORA-30076: invalid extract field for extract source");
    if (isNull(argv[1])) return sqlite3_result_null(ctx);
    // HOUR, MINUTE and SECOND need a TIMESTAMP; a DATE gives ORA-30076 for them, as on Oracle.
    if (!isDateArg(argv[1]) || (timeField && !isTimestampArg(argv[1])))
        raise("ORA-30076: invalid extract field for extract source");
    if (timeField) {
        const CivilTime t = civilOf(argv[1]);
        // SECOND includes the fraction: 30 seconds and 500000000 nanoseconds give 30.5.
        if (field == "SECOND") return resultNumber(ctx, roundSignificant(t.second + static_cast<double>(t.nanos) / 1e9));
        return sqlite3_result_int(ctx, field == "HOUR" ? t.hour : t.minute);
    }
    int y, m, d, hh, mi, ss;
    // Year, month and day are read from the whole-second date part.
    dateTimeToParts(DateTime{daysOf(argv[1])}, y, m, d, hh, mi, ss);
    sqlite3_result_int(ctx, field == "YEAR" ? y : field == "MONTH" ? m : d);
}

// MONTHS_BETWEEN(a, b): whole months when the days match or both are month ends,
// otherwise the difference in days over 31.
void fnMonthsBetween(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    if (!isDateArg(argv[0]) || !isDateArg(argv[1])) raise("ORA-00932: inconsistent datatypes: expected DATE got NUMBER");
    const double a = daysOf(argv[0]), b = daysOf(argv[1]);
    int y1, m1, d1, h1, i1, s1, y2, m2, d2, h2, i2, s2;
    dateTimeToParts(DateTime{a}, y1, m1, d1, h1, i1, s1);
    dateTimeToParts(DateTime{b}, y2, m2, d2, h2, i2, s2);
    // Whole months from the year and month fields alone.
    const double months = (y1 - y2) * 12.0 + (m1 - m2);
    // The same day of month, or month ends on both sides, gives a whole number: the 31st of a
    // 31-day month against the 30th of the month before, a 30-day month, is exactly 1.
    if (d1 == d2 || (d1 == daysInMonthOf(y1, m1) && d2 == daysInMonthOf(y2, m2))) return resultNumber(ctx, months);
    // Otherwise the day and time difference in days is divided by 31, whatever the months'
    // lengths: one month and 15 days apart gives 1 + 15/31, about 1.48387096774194.
    const double rest = (d1 - d2) + ((h1 - h2) * 3600.0 + (i1 - i2) * 60.0 + (s1 - s2)) / 86400.0;
    resultNumber(ctx, roundSignificant(months + rest / 31.0));
}

// GREATEST / LEAST: null when any argument is null; compared as the first argument's kind.
void extreme(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool greatest) {
    if (argc < 1) raise("ORA-00938: not enough arguments for function");
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i])) return sqlite3_result_null(ctx);
    }
    // The first argument's storage class decides how all of them are compared: as numbers when it
    // is INTEGER or REAL, as texts otherwise.
    const int type = sqlite3_value_type(argv[0]);
    const bool numeric = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
    int best = 0;
    for (int i = 1; i < argc; ++i) {
        bool better;
        if (numeric) {
            // Later arguments are converted to numbers, so a non-numeric text among them raises
            // ORA-01722.
            const double v = numberArg(ctx, argv[i]), b = numberArg(ctx, argv[best]);
            better = greatest ? v > b : v < b;
        } else {
            // Compared as implicit texts byte by byte, so '9' is greater than '10'.
            const std::string v = implicitText(ctx, argv[i]), b = implicitText(ctx, argv[best]);
            better = greatest ? v > b : v < b;
        }
        // The strict comparison keeps the earliest of equal values.
        if (better) best = i;
    }
    // A numeric winner is returned as its converted number.
    if (numeric) return resultNumber(ctx, numberArg(ctx, argv[best]));
    // A text winner is returned as it was given, not as its implicit text.
    sqlite3_result_value(ctx, argv[best]);
}

void fnGreatest(sqlite3_context* ctx, int argc, sqlite3_value** argv) { extreme(ctx, argc, argv, true); }
void fnLeast(sqlite3_context* ctx, int argc, sqlite3_value** argv) { extreme(ctx, argc, argv, false); }

void fnInitcap(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    QString s = qtext(argv[0]);
    bool start = true;
    for (QChar& c : s) {
        c = start ? c.toUpper() : c.toLower();
        // Any character that is not a letter or digit starts a new word: 'hello-wORLD 2x' becomes
        // 'Hello-World 2x'.
        start = !c.isLetterOrNumber();
    }
    resultText(ctx, s.toStdString());
}

// TRANSLATE(s, from, to): characters of `from` without a partner in `to` are removed.
void fnTranslate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    const QString s = qtext(argv[0]), from = qtext(argv[1]), to = qtext(argv[2]);
    QString out;
    for (const QChar c : s) {
        // A character repeated in from takes the partner of its first occurrence.
        const qsizetype k = from.indexOf(c);
        if (k < 0) out += c;
        else if (k < to.size()) out += to.at(k);
    }
    // A result emptied by the removals is null.
    if (out.isEmpty()) return sqlite3_result_null(ctx);
    resultText(ctx, out.toStdString());
}

void fnAscii(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const QString s = QString::fromStdString(implicitText(ctx, argv[0]));
    if (s.isEmpty()) return sqlite3_result_null(ctx);
    // The code point of the first character: ASCII('é') is 233.
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(s.toUcs4().front()));
}

// CONCAT(a, b): Oracle's two-argument concatenation.
void fnConcat2(sqlite3_context* ctx, int argc, sqlite3_value** argv) { fnConcat(ctx, argc, argv); }

// TRUNC and ROUND of a date to the unit of a format element.
double dateToUnit(double days, const std::string& formatIn, bool round) {
    std::string f;
    // The format element is matched without regard to case.
    for (const char c : formatIn) f += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    int y, m, d, hh, mi, ss;
    dateTimeToParts(DateTime{days}, y, m, d, hh, mi, ss);
    // The small epsilon puts a time that sits a hair under midnight through binary noise onto the
    // next day.
    const double day = std::floor(days + 1e-9);
    // DD rounds at noon: 12:00 or later goes to the next day.
    if (f == "DD" || f == "DDD" || f == "J") return round ? std::floor(days + 0.5) : day;
    if (f == "HH" || f == "HH12" || f == "HH24") {
        const double hour = dateTimeFromParts(y, m, d, hh).days;
        // HH truncates to the start of the hour; ROUND goes up an hour from minute 30.
        return round && mi >= 30 ? hour + 1.0 / 24 : hour;
    }
    if (f == "MI") {
        const double minute = dateTimeFromParts(y, m, d, hh, mi).days;
        return round && ss >= 30 ? minute + 1.0 / 1440 : minute;
    }
    // MM and its names truncate to the first of the month; ROUND goes to the next month from the
    // 16th.
    if (f == "MM" || f == "MON" || f == "MONTH" || f == "RM") {
        if (round && d >= 16) return m == 12 ? dateTimeFromParts(y + 1, 1, 1).days : dateTimeFromParts(y, m + 1, 1).days;
        return dateTimeFromParts(y, m, 1).days;
    }
    if (f == "YYYY" || f == "YEAR" || f == "YYY" || f == "YY" || f == "Y" || f == "RRRR" || f == "RR" ||
        f == "SYYYY" || f == "SYEAR") {
        // Year elements truncate to the first of January; ROUND goes to the next year from July.
        if (round && m >= 7) return dateTimeFromParts(y + 1, 1, 1).days;
        return dateTimeFromParts(y, 1, 1).days;
    }
    if (f == "Q") {
        // The quarter's first month: 1, 4, 7 or 10.
        const int first = (m - 1) / 3 * 3 + 1;
        // ROUND goes to the next quarter from the 16th of the quarter's second month and for all
        // of its third month.
        if (round && (m - first > 1 || (m - first == 1 && d >= 16)))
            return first + 3 > 12 ? dateTimeFromParts(y + 1, 1, 1).days : dateTimeFromParts(y, first + 3, 1).days;
        return dateTimeFromParts(y, first, 1).days;
    }
    if (f == "D" || f == "DY" || f == "DAY") {
        // Weeks begin on Sunday (day 0 of 30/12/1899 was a Saturday).
        const double weekday = std::fmod(day + 6.0, 7.0);
        // fmod keeps the sign of the dividend, so days before day 0 have 7 added to get a weekday
        // from 0 to 6; with 0 as Sunday, day 0 itself gives (0 + 6) mod 7 = 6.
        const double start = day - (weekday < 0 ? weekday + 7 : weekday);
        // ROUND moves to the next Sunday from Wednesday noon on, 3.5 days after the week's start.
        return round && days - start >= 3.5 ? start + 7 : start;
    }
    // Any other format element is refused.
    throw EDatabaseError("ORA-01898: too many precision specifiers");
}

// ROUND(n [, d]) and TRUNC(n [, d]) at any number of decimals, on the decimal n stands for.
double roundedNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool truncate) {
    const double v = numberArg(ctx, argv[0]);
    // The number of decimals is truncated, so ROUND(1.2345, 2.9) rounds at 2 places; a negative
    // count works to the left of the decimal point.
    const long long digits = argc > 1 ? clampedInteger(numberArg(ctx, argv[1])) : 0;
    return doubleOf(roundedAt(decimalOf(v), digits, truncate));
}

void fnTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) return sqlite3_result_null(ctx);
    if (isDateArg(argv[0]))
        return resultDate(ctx, dateToUnit(daysOf(argv[0]), argc > 1 ? textArg(argv[1]) : "DD", false));
    resultNumber(ctx, roundedNumber(ctx, argc, argv, true));
}

void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) return sqlite3_result_null(ctx);
    if (isDateArg(argv[0]))
        return resultDate(ctx, dateToUnit(daysOf(argv[0]), argc > 1 ? textArg(argv[1]) : "DD", true));
    resultNumber(ctx, roundedNumber(ctx, argc, argv, false));
}

// --- format models (OracleFormatModels) -------------------------------------------

}  // namespace

std::string oracleToDate(const std::string& text, const std::string& format) {
    // Reads text by format with the default DateLanguage and no session, returning the DATE as
    // database text.
    return dbTextOf(parseDateTime(text, format, DateLanguage{}, false));
}

std::string oracleDateToChar(const std::string& dbText, const std::string& format, bool portuguese) {
    CivilTime t;
    // A text that is not a DATE or TIMESTAMP is handed back unchanged instead of raising an error.
    if (!civilFromDbText(dbText, t)) return dbText;
    DateLanguage language;
    language.portuguese = portuguese;
    return formatDateTime(t, format, language);
}

std::string oracleDateToChar(const std::string& dbText, const std::string& format) {
    // Month and day names in the language chosen when portuguese is false.
    return oracleDateToChar(dbText, format, false);
}

// Always '.' as the decimal character, whatever the session uses.
std::string oracleNumberToChar(double v) { return oracleNumberText(v, '.'); }

std::string oracleNumberToChar(double v, const std::string& format, const SessionFormats& nls) {
    // The number model with the session's decimal, group and currency characters.
    return formatNumberModel(v, format, numberLanguageOf(nls));
}

namespace {

// DATE and TIMESTAMP texts in time order: a missing fraction and trailing zeros
// of one are the same instant ("10:20:30" = "10:20:30.000").
int compareDateTimes(void*, int na, const void* a, int nb, const void* b) {
    const auto significant = [](const char* p, int n) {
        // The length once trailing fraction zeros are dropped, and the dot too when no digits
        // remain: 'HH:MM:SS.500' keeps 21 bytes, and 'HH:MM:SS.000' keeps 19.
        if (n > 19 && p[19] == '.') {
            while (n > 20 && p[n - 1] == '0') --n;
            if (n == 20) n = 19;
        }
        return n;
    };
    const char* pa = static_cast<const char*>(a);
    const char* pb = static_cast<const char*>(b);
    const int la = significant(pa, na), lb = significant(pb, nb);
    const int common = std::min(la, lb);
    // The fixed-width fields make byte order the same as time order.
    const int c = common > 0 ? std::memcmp(pa, pb, static_cast<std::size_t>(common)) : 0;
    if (c != 0) return c;
    // On an equal prefix the longer text, the one with more fraction digits, is later: '.5' sorts
    // before '.51'.
    return la < lb ? -1 : la > lb ? 1 : 0;
}

}  // namespace

void registerOracleFunctions(sqlite3* db, Connection* c) {
    // One registration: the SQL name, the argument count (-1 for any count), the function and
    // whether SQLite may treat it as deterministic.
    struct Def {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
        bool deterministic;
    };
    // Overloads by argument count share one implementation, as SUBSTR with 2 and 3 arguments does.
    // Functions that read the clock, the session or sequences, or raise errors, are not
    // deterministic, so SQLite calls them each time and keeps them out of indexes and CHECK
    // constraints. TO_DATE and TO_TIMESTAMP fill missing fields from the current month and are not
    // deterministic either.
    static constexpr Def defs[] = {
        {"VX_SYSDATE", 0, safe<fnSysdate>, false}, {"VX_USER", 0, safe<fnUser>, false},
        {"VX_NEXTVAL", 1, safe<fnNextval>, false}, {"VX_CURRVAL", 1, safe<fnCurrval>, false},
        {"VX_CALL", -1, safe<fnCall>, false},      {"VX_GETVAR", 1, safe<fnGetvar>, false},
        {"VX_SETVAR", 2, safe<fnSetvar>, false},   {"VX_RAISE", 2, safe<fnRaise>, false},
        {"VX_CONCAT", -1, safe<fnConcat>, true},
        {"VX_ADD", 2, safe<fnAdd>, true},          {"VX_SUB", 2, safe<fnSub>, true},
        {"VX_DIV", 2, safe<fnDiv>, true},          {"VX_MUL", 2, safe<fnMul>, true},
        {"POWER", 2, safe<fnPower>, true},
        {"VX_DATE_COL", 1, safe<fnDateColumn>, true}, {"VX_NUMBER_COL", 4, safe<fnNumberColumn>, true},
        {"VX_TEXT_COL", 3, safe<fnTextColumn>, true}, {"VX_CHECK_DATE", 1, safe<fnCheckDate>, true},
        {"VX_CHECK_NUMBER", 3, safe<fnCheckNumber>, true}, {"VX_CHECK_TEXT", 3, safe<fnCheckText>, true},
        {"NVL", 2, safe<fnNvl>, true},             {"NVL2", 3, safe<fnNvl2>, true},
        {"UPPER", 1, safe<fnUpper>, true},         {"LOWER", 1, safe<fnLower>, true},
        {"SUBSTR", 2, safe<fnSubstr>, true},       {"SUBSTR", 3, safe<fnSubstr>, true},
        {"INSTR", 2, safe<fnInstr>, true},         {"INSTR", 3, safe<fnInstr>, true},
        {"INSTR", 4, safe<fnInstr>, true},         {"LPAD", 2, safe<fnLpad>, true},
        {"LPAD", 3, safe<fnLpad>, true},           {"RPAD", 2, safe<fnRpad>, true},
        {"RPAD", 3, safe<fnRpad>, true},           {"TO_DATE", 1, safe<fnToDate>, false},
        {"TO_DATE", 2, safe<fnToDate>, false},     {"TO_CHAR", 1, safe<fnToChar>, true},
        {"TO_CHAR", 2, safe<fnToChar>, true},      {"TO_NUMBER", 1, safe<fnToNumber>, true},
        {"TO_NUMBER", 2, safe<fnToNumber>, true},  {"TO_TIMESTAMP", 1, safe<fnToTimestamp>, false},
        {"TO_TIMESTAMP", 2, safe<fnToTimestamp>, false}, {"VX_SYSTIMESTAMP", 0, safe<fnSystimestamp>, false},
        {"VX_TIMESTAMP", 1, safe<fnTimestampLiteral>, true}, {"VX_TIMESTAMP_COL", 2, safe<fnTimestampColumn>, true},
        {"VX_CHECK_TIMESTAMP", 1, safe<fnCheckTimestamp>, true}, {"VX_CAST_DATE", 1, safe<fnCastDate>, true},
        {"TRUNC", 1, safe<fnTrunc>, true},         {"TRUNC", 2, safe<fnTrunc>, true},
        {"CHR", 1, safe<fnChr>, true},             {"ROUND", 1, safe<fnRound>, true},
        {"ROUND", 2, safe<fnRound>, true},         {"LTRIM", 1, safe<fnLtrim>, true},
        {"LTRIM", 2, safe<fnLtrim>, true},         {"RTRIM", 1, safe<fnRtrim>, true},
        {"RTRIM", 2, safe<fnRtrim>, true},         {"TRIM", 1, safe<fnTrim>, true},
        {"TRIM", 2, safe<fnTrim>, true},           {"REPLACE", 2, safe<fnReplace>, true},
        {"REPLACE", 3, safe<fnReplace>, true},     {"LENGTH", 1, safe<fnLength>, true},
        {"ADD_MONTHS", 2, safe<fnAddMonths>, true}, {"LAST_DAY", 1, safe<fnLastDay>, true},
        {"MONTHS_BETWEEN", 2, safe<fnMonthsBetween>, true}, {"GREATEST", -1, safe<fnGreatest>, true},
        {"LEAST", -1, safe<fnLeast>, true},        {"INITCAP", 1, safe<fnInitcap>, true},
        {"TRANSLATE", 3, safe<fnTranslate>, true}, {"ASCII", 1, safe<fnAscii>, true},
        {"CONCAT", 2, safe<fnConcat2>, true},     {"VX_EXTRACT", 2, safe<fnExtract>, true},
        {"VX_CHAR_COL", 3, safe<fnCharColumn>, true},
    };
    for (const Def& d : defs) {
        // Functions of the column checks are evaluated by the schema: innocuous, deterministic.
        const int flags = SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS : 0);
        // c becomes the user data that connectionOf reads back.
        sqlite3_create_function_v2(db, d.name, d.args, flags, c, d.fn, nullptr, nullptr, nullptr);
    }
    // The collation compares DATE and TIMESTAMP texts so that trailing fraction zeros do not
    // change the order.
    sqlite3_create_collation_v2(db, "VX_DATETIME", SQLITE_UTF8, nullptr, compareDateTimes, nullptr);
    // Flags shared by the aggregates; they read no session state through user data.
    const int aggregate = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    // Replaces SQLite's own SUM with step, value, final and inverse callbacks, so it also serves
    // as a window function over sliding frames.
    sqlite3_create_window_function(db, "SUM", 1, aggregate, nullptr, sumStep, sumResult<false>, sumResult<false>, sumInverse, nullptr);
    // VX_ONE_ROW wraps the column of a scalar sub-query.
    sqlite3_create_function_v2(db, "VX_ONE_ROW", 1, aggregate, nullptr, nullptr, oneRowStep, oneRowFinal, nullptr);
    // AVG shares SUM's state and steps and differs only in its result.
    sqlite3_create_window_function(db, "AVG", 1, aggregate, nullptr, sumStep, sumResult<true>, sumResult<true>, sumInverse, nullptr);
    registerOracleRegexFunctions(db, c);
    registerListaggAggregate(db, c);
}

// A wrapper that makes implicitText reachable outside this file's anonymous namespace.
std::string implicitTextArgument(sqlite3_context* ctx, sqlite3_value* v) { return implicitText(ctx, v); }

// A wrapper that makes numberArg reachable outside this file's anonymous namespace, with the same
// conversions and errors.
double numberArgument(sqlite3_context* ctx, sqlite3_value* v) { return numberArg(ctx, v); }

}  // namespace vx::db::sqlite
