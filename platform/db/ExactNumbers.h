#pragma once
// Where the application's numbers are exact, and how they stay so.
//
// A number value is a double that stands for the decimal of at most 15
// significant digits it is nearest to (what a double holds exactly of a
// decimal). The embedded engine works sums, differences, products, quotients
// that end, ROUND and TRUNC out on those decimals exactly; a result that
// needs more than 15 significant digits fails with ORA-01426 instead of
// coming back rounded, and so does a server's numeric of more digits when it
// is read. Only a quotient whose decimal digits never end (1 / 3) is rounded,
// to 15 significant digits, on both engines.

#include <string>
#include <string_view>

namespace vx::db {

inline constexpr int kExactDigits = 15;

// coefficient × 10^exponent; at most 38 digits of coefficient.
struct Decimal {
    __int128 coefficient = 0;
    long long exponent = 0;
};

// A number of more than 15 significant digits, on either engine.
inline constexpr const char* kBeyondExactDigits =
    "ORA-01426: numeric overflow (more than 15 significant digits)";
[[noreturn]] void numberBeyondExactDigits();

// The decimal a finite double stands for (15 significant digits, trailing zeros stripped).
Decimal decimalOf(double v);
// The double that holds `d`: ORA-01426 when `d` has more than 15 significant
// digits or is beyond the range of a double.
double doubleOf(Decimal d);

// Exact sum and product; false when the result has more than 38 digits.
bool addTo(Decimal& total, Decimal x);
bool multiply(Decimal& product, Decimal x);
Decimal negated(Decimal d);

// a / b (b not zero): exact when it ends, rounded to 15 significant digits
// when it never ends; ORA-01426 when it ends beyond 15 digits.
double quotientOf(Decimal a, Decimal b);

// `d` rounded half away from zero (or truncated) to `decimals` decimals;
// negative: to tens, hundreds, ... Never more digits than `d`.
Decimal roundedAt(Decimal d, long long decimals, bool truncate);

// The digits of |v| with exactly `decimals` decimals after a '.', as the
// value stands for them ("%.*f" without the binary digits beyond the 15th).
std::string fixedDigits(double v, int decimals);
// |d| written out in full without an exponent: "1234.5", "0.001", "12000".
std::string plainDigits(Decimal d);

// The significant digits of a number written in text or a literal
// ("0012.500" has 3); -1 when the text holds no digit.
int significantDigits(std::string_view mantissa);

}  // namespace vx::db
