/*
 * Exact decimal arithmetic on a 128-bit coefficient and a power-of-ten exponent, for the engine's
 * number values. Doubles enter through decimalOf, which reads at most 15 significant digits out of
 * them, and leave through doubleOf, which throws ORA-01426 rather than lose digits. addTo and
 * multiply return false past 38 digits, so the caller chooses the error. quotientOf reduces the
 * fraction and is exact when the denominator has no prime factor but 2 and 5. normalized strips
 * trailing zeros, so a value has one form.
 */
#include "platform/db/ExactNumbers.h"

#include "platform/Exception.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vx::db {

namespace {

using Int = __int128;

// 10^38 is below 2^127, so any 38-digit coefficient fits the signed 128-bit integer with its sign.
constexpr int kMaxDigits = 38;  // what the coefficient holds for certain

// No overflow check here: callers keep n at most 38.
Int powerOfTen(int n) {
    Int p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

Int magnitude(Int v) { return v < 0 ? -v : v; }

// Zero counts as one digit; -1000 gives 4.
int digitsOf(Int v) {
    v = magnitude(v);
    int n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

Decimal normalized(Decimal d) {
    // Zero becomes {0, 0} whatever its exponent; the loop below would never end on a zero
    // coefficient. Example: {1200, -1} gives {12, 1}.
    if (d.coefficient == 0) return {};
    while (d.coefficient % 10 == 0) {
        d.coefficient /= 10;
        ++d.exponent;
    }
    return d;
}

std::string digitText(Int v) {
    v = magnitude(v);
    std::string s;
    do {
        s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    } while (v > 0);
    return s;
}

// A finite long double to 15 significant digits.
Decimal roundedToExactDigits(long double v, long long extraExponent) {
    if (v == 0) return {};
    char buffer[64];
    // Precision 14 in "%Le" gives one digit before the point and 14 after, rounded: 15 significant
    // digits. 0.1 gives "1.00000000000000e-01", that is coefficient 100000000000000 and exponent
    // -1 - 14 = -15, normalized to {1, -1}.
    std::snprintf(buffer, sizeof buffer, "%.*Le", kExactDigits - 1, v);
    // "-d.dddddddddddddde+XX"
    Int coefficient = 0;
    const char* p = buffer;
    const bool negative = *p == '-';
    if (negative) ++p;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') coefficient = coefficient * 10 + (*p - '0');
    }
    const long long exponent = *p == 'e' ? std::strtoll(p + 1, nullptr, 10) : 0;
    // extraExponent scales the result by a power of ten, so quotientOf can apply the operands'
    // exponents after dividing.
    return normalized({negative ? -coefficient : coefficient, exponent - (kExactDigits - 1) + extraExponent});
}

}  // namespace

void numberBeyondExactDigits() {
    throw EDatabaseError(kBeyondExactDigits);
}

Decimal decimalOf(double v) {
    // Whole numbers of up to 15 digits, the common case, need no text.
    if (std::fabs(v) < 1e15 && v == std::trunc(v)) return normalized({static_cast<Int>(v), 0});
    // NaN fails the test above because every comparison with NaN is false, and infinity fails the
    // bound, so both arrive here.
    if (!std::isfinite(v)) numberBeyondExactDigits();
    return roundedToExactDigits(v, 0);
}

double doubleOf(Decimal d) {
    d = normalized(d);
    if (d.coefficient == 0) return 0;
    // More than 15 digits fails even when the double could happen to hold the value.
    if (digitsOf(d.coefficient) > kExactDigits) numberBeyondExactDigits();
    if (d.exponent == 0) return static_cast<double>(d.coefficient);
    // A coefficient of at most 15 digits times 10^400 is beyond any double, and below 10^-400 it
    // is under the smallest subnormal; between the two, strtod decides and an infinite result is
    // caught below.
    if (d.exponent > 400) numberBeyondExactDigits();
    if (d.exponent < -400) return 0;  // below what any number holds: zero, as the server's underflow
    const std::string text =
        (d.coefficient < 0 ? "-" : "") + digitText(d.coefficient) + "e" + std::to_string(d.exponent);
    const double v = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(v)) numberBeyondExactDigits();
    return v;
}

bool addTo(Decimal& total, Decimal x) {
    if (x.coefficient == 0) return true;
    if (total.coefficient == 0) {
        total = x;
        return true;
    }
    // Both at the smaller exponent.
    Decimal& high = total.exponent > x.exponent ? total : x;
    const long long shift = high.exponent - (total.exponent > x.exponent ? x.exponent : total.exponent);
    // A shift beyond 38 would give the nonzero high coefficient more than 38 digits.
    if (shift > kMaxDigits) return false;
    if (__builtin_mul_overflow(high.coefficient, powerOfTen(static_cast<int>(shift)), &high.coefficient)) return false;
    high.exponent -= shift;
    Int sum = 0;
    if (__builtin_add_overflow(total.coefficient, x.coefficient, &sum)) return false;
    total.coefficient = sum;
    if (sum != 0 && digitsOf(sum) > kMaxDigits) return false;
    // 0.5 + 0.5 sums to {10, -1}, normalized to {1, 0}.
    total = normalized(total);
    return true;
}

bool multiply(Decimal& product, Decimal x) {
    // Coefficients multiply and exponents add: {15, -1} times {2, 0} gives {30, -1}, then {3, 0}.
    if (__builtin_mul_overflow(product.coefficient, x.coefficient, &product.coefficient)) return false;
    product.exponent += x.exponent;
    product = normalized(product);
    return product.coefficient == 0 || digitsOf(product.coefficient) <= kMaxDigits;
}

Decimal negated(Decimal d) { return {-d.coefficient, d.exponent}; }

double quotientOf(Decimal a, Decimal b) {
    a = normalized(a);
    b = normalized(b);
    if (a.coefficient == 0) return 0;
    const bool negative = (a.coefficient < 0) != (b.coefficient < 0);
    Int p = magnitude(a.coefficient), q = magnitude(b.coefficient);
    // Euclid's algorithm on copies: when the remainder reaches zero, x is the greatest common
    // divisor and divides p and q. Example: 6 / 4 becomes 3 / 2.
    for (Int x = p, y = q; y != 0;) {  // p / q in lowest terms
        const Int r = x % y;
        x = y;
        y = r;
        if (y == 0) {
            p /= x;
            q /= x;
        }
    }
    // p / q ends when q has no prime factor but 2 and 5: p × (10^k / q) × 10^-k.
    int twos = 0, fives = 0;
    Int rest = q;
    while (rest % 2 == 0) {
        rest /= 2;
        ++twos;
    }
    while (rest % 5 == 0) {
        rest /= 5;
        ++fives;
    }
    // Another prime factor means the digits never end (1 / 3): the reduced magnitudes are divided
    // as long doubles and rounded to 15 significant digits.
    if (rest != 1) {
        const long double approximate = static_cast<long double>(p) / static_cast<long double>(q);
        const Decimal r = roundedToExactDigits(negative ? -approximate : approximate, a.exponent - b.exponent);
        return doubleOf(r);
    }
    // factor is 10^k / q. Example: q = 8 gives twos 3, fives 0, k 3 and factor 125, so 1 / 8
    // becomes {125, -3}, that is 0.125.
    const int k = twos > fives ? twos : fives;
    Int factor = 1;
    for (int i = twos; i < k; ++i) {
        if (__builtin_mul_overflow(factor, Int(2), &factor)) numberBeyondExactDigits();
    }
    for (int i = fives; i < k; ++i) {
        if (__builtin_mul_overflow(factor, Int(5), &factor)) numberBeyondExactDigits();
    }
    Int coefficient = 0;
    if (__builtin_mul_overflow(p, factor, &coefficient)) numberBeyondExactDigits();
    // doubleOf raises ORA-01426 when the exact quotient needs more than 15 digits.
    return doubleOf({negative ? -coefficient : coefficient, a.exponent - b.exponent - k});
}

Decimal roundedAt(Decimal d, long long decimals, bool truncate) {
    d = normalized(d);
    // A value with no more than `decimals` decimals is returned as it is.
    if (d.coefficient == 0 || d.exponent >= -decimals) return d;
    const long long dropped = -decimals - d.exponent;
    // With at most 38 coefficient digits, dropping 39 or more leaves less than half of the
    // divisor, so the result is zero.
    if (dropped > kMaxDigits) return {};
    const Int divisor = powerOfTen(static_cast<int>(dropped));
    Int kept = d.coefficient / divisor;
    const Int rest = magnitude(d.coefficient % divisor);
    // Division truncates toward zero, so the carry takes the coefficient's sign. Example: {12345,
    // -3} at 2 decimals keeps 1234, rest 5 is half of 10, giving {1235, -2}; -12.345 gives -12.35.
    if (!truncate && rest * 2 >= divisor) kept += d.coefficient < 0 ? -1 : 1;
    return normalized({kept, -decimals});
}

std::string plainDigits(Decimal d) {
    d = normalized(d);
    std::string digits = digitText(d.coefficient);
    if (d.exponent >= 0) return digits + std::string(static_cast<std::size_t>(d.exponent), '0');
    const auto decimals = static_cast<std::size_t>(-d.exponent);
    // Leading zeros give at least one digit before the point: {1, -3} becomes "0001", then
    // "0.001".
    if (digits.size() <= decimals) digits.insert(0, decimals - digits.size() + 1, '0');
    digits.insert(digits.size() - decimals, 1, '.');
    return digits;
}

std::string fixedDigits(double v, int decimals) {
    // The sign is dropped, so the caller writes it.
    std::string s = plainDigits(roundedAt(decimalOf(std::fabs(v)), decimals, false));
    std::size_t point = s.find('.');
    const std::size_t have = point == std::string::npos ? 0 : s.size() - point - 1;
    // roundedAt has already rounded, so only a fractional part can remain to cut. Example: 1234 at
    // -1 decimals gives {123, 1}, written "1230".
    if (decimals <= 0) return point == std::string::npos ? s : s.substr(0, point);
    if (point == std::string::npos) s += '.';
    // Pads to exactly `decimals` digits: 2.5 at 2 decimals gives "2.50". roundedAt leaves no more
    // digits than that.
    s.append(static_cast<std::size_t>(decimals) - have, '0');
    return s;
}

// Every character other than a digit is skipped, so the caller passes the mantissa alone. Leading
// zeros never count, and zeros count only once a nonzero digit follows them: "0012.500" gives 3,
// "100" gives 1, and "0" gives 0.
int significantDigits(std::string_view mantissa) {
    int digits = 0, counted = 0, zerosAfter = 0;
    bool any = false;
    for (const char c : mantissa) {
        if (c < '0' || c > '9') continue;
        any = true;
        if (c == '0') {
            if (counted > 0) ++zerosAfter;  // significant only when a digit follows
            continue;
        }
        counted += zerosAfter + 1;
        zerosAfter = 0;
        digits = counted;
    }
    return any ? digits : -1;
}

}  // namespace vx::db
