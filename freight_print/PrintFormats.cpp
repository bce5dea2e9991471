/*
 * Formats numbers and text for the dot-matrix freight bills. fixed turns a double into its decimal
 * digits and rounds them by hand. formatFloat reads the integer and decimal counts from a pattern,
 * then adds the padding, the sign and the locale's decimal separator. flattenLineBreaks turns a
 * multi-line text into one print line.
 */
#include "freight_print/PrintFormats.h"

#include "platform/db/Variant.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <string>

namespace vx::freight {

namespace {

// The value's decimal digits as written with 15 significant digits (the
// precision a double carries), rounded half away from zero at `decimals`.
std::string fixed(double value, int decimals, bool& negative) {
    negative = value < 0;
    char buf[64];
    // The value is written as one digit, a point, 14 digits and an exponent. Example: 2.675 gives
    // "2.67500000000000e+00", so the mantissa is "267500000000000" and the exponent is 0.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    // buf: d.dddddddddddddde±XX, fifteen significant digits
    std::string mantissa;
    mantissa += buf[0];
    mantissa.append(buf + 2, 14);
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    // Digits before the point: exponent + 1.
    std::string intPart, fracPart;
    const int pointAt = exponent + 1;
    // Values below 1 get zeros ahead of the mantissa. Example: 0.05 has exponent -2, pointAt -1,
    // so fracPart becomes "0" followed by "5000…".
    if (pointAt <= 0) {
        intPart = "0";
        fracPart = std::string(static_cast<std::size_t>(-pointAt), '0') + mantissa;
    } else if (pointAt >= static_cast<int>(mantissa.size())) {
        intPart = mantissa + std::string(static_cast<std::size_t>(pointAt - static_cast<int>(mantissa.size())), '0');
    } else {
        intPart = mantissa.substr(0, static_cast<std::size_t>(pointAt));
        fracPart = mantissa.substr(static_cast<std::size_t>(pointAt));
    }
    // Pads so that position `decimals` exists as the rounding digit, even for decimals 0 or a
    // short fraction.
    fracPart.resize(std::max<std::size_t>(fracPart.size(), static_cast<std::size_t>(decimals) + 1), '0');
    // Example: 2.675 at 2 decimals has intPart "2" and fracPart "675…", so the digit at index 2 is
    // '5' and the result rounds up to "268", printed as 2.68.
    const bool roundUp = fracPart[static_cast<std::size_t>(decimals)] >= '5';
    std::string digits = intPart + fracPart.substr(0, static_cast<std::size_t>(decimals));
    if (roundUp) {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) digits.insert(digits.begin(), '1');
        else ++digits[static_cast<std::size_t>(i)];
    }
    const std::size_t intDigits = digits.size() - static_cast<std::size_t>(decimals);
    std::string out = digits.substr(0, intDigits);
    while (out.size() > 1 && out[0] == '0') out.erase(0, 1);
    if (decimals > 0) out += "." + digits.substr(intDigits);
    // A negative value that rounds to all zeros, such as -0.001 at 2 decimals, loses its sign.
    if (out.find_first_not_of("0.") == std::string::npos) negative = false;  // no "-0"
    return out;
}

}  // namespace

// Example: "000000" gives 6 minimum integer digits and 0 decimals, so 42 prints as "000042". "0.0"
// gives 1 integer digit and 1 decimal. The zero padding goes after the sign, so -5 with "000"
// prints "-005".
QString formatFloat(const QString& pattern, double value) {
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const int minInt = static_cast<int>(point < 0 ? pattern.size() : point);
    const int decimals = point < 0 ? 0 : static_cast<int>(pattern.size() - point - 1);
    bool negative = false;
    const std::string s = fixed(value, decimals, negative);
    const auto dot = s.find('.');
    QString intPart = QString::fromStdString(s.substr(0, dot));
    while (intPart.size() < minInt) intPart.prepend(QLatin1Char('0'));
    QString out = (negative ? QStringLiteral("-") : QString()) + intPart;
    if (dot != std::string::npos)
        out += vx::db::FormatSettings::current().decimalSeparator + QString::fromStdString(s.substr(dot + 1));
    return out;
}

// Code points up to 32 cover the blank and the control characters. Each inner CR and LF becomes
// its own blank, so "a\r\nb" becomes "a  b" with two blanks.
QString flattenLineBreaks(const QString& text) {
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= 32) ++b;
    while (e > b && text[e - 1].unicode() <= 32) --e;
    QString out = text.mid(b, e - b);
    for (QChar& c : out)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
    return out;
}

}  // namespace vx::freight
