/*
 * Implements the implicit number and date conversions of an Oracle session. Parsing rebuilds the
 * text in plain '.'-decimal form before strtod reads it, and refuses anything Oracle would not
 * read as a number. Printing and decimal rounding rest on decimalOf, plainDigits and roundedAt
 * from ExactNumbers.h, which work on the decimal value a double stands for rather than on its
 * binary expansion.
 */
#include "platform/db/sqlite/OracleValues.h"

#include "platform/db/Variant.h"
#include "platform/db/ExactNumbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vx::db::sqlite {

bool isDbDate(std::string_view s) {
    DateTime dt;
    // The length and separator checks reject most texts cheaply before fromDbText parses them.
    return s.size() == 19 && s[4] == '-' && s[10] == ' ' && fromDbText(s, dt);
}

std::optional<double> parseOracleNumber(std::string_view text, char decimal) {
    std::size_t b = 0, e = text.size();
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    // Empty or blank-only text is not a number, and neither is text longer than 200 characters
    // after trimming.
    if (b == e || e - b > 200) return std::nullopt;
    std::string plain;
    plain.reserve(e - b);
    std::size_t i = b;
    if (text[i] == '+' || text[i] == '-') plain += text[i++];
    bool digits = false;
    // Example with decimal ',': " -1,5 " becomes plain "-1.5" and gives -1.5. With the same
    // setting, "1.5" stops at '.' and fails the end check below.
    while (i < e && text[i] >= '0' && text[i] <= '9') {
        plain += text[i++];
        digits = true;
    }
    if (i < e && text[i] == decimal) {
        plain += '.';
        ++i;
        while (i < e && text[i] >= '0' && text[i] <= '9') {
            plain += text[i++];
            digits = true;
        }
    }
    // Digits on either side of the decimal character suffice, so ".5" and "5." parse, but "-" or
    // "," alone do not.
    if (!digits) return std::nullopt;
    if (i < e && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < e && (text[i] == '+' || text[i] == '-')) plain += text[i++];
        bool exponent = false;
        while (i < e && text[i] >= '0' && text[i] <= '9') {
            plain += text[i++];
            exponent = true;
        }
        // "1e" and "1e+" are refused rather than read as 1.
        if (!exponent) return std::nullopt;
    }
    // Any leftover character, e.g. "12a" or "1 000", makes the whole text not a number.
    if (i != e) return std::nullopt;
    // A number the layer cannot hold exactly is refused, never rounded.
    if (significantDigits(plain.substr(0, plain.find('e'))) > kExactDigits) numberBeyondExactDigits();
    const double v = std::strtod(plain.c_str(), nullptr);
    // Overflow such as "1e400" gives no number.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::string oracleNumberText(double v, char decimal) {
    // Zero and non-finite values both print as "0".
    if (v == 0 || !std::isfinite(v)) return "0";
    std::string s;
    if (std::fabs(v) >= 1e-30 && std::fabs(v) < 1e38) {
        // Oracle writes the digits out in full.
        s = (v < 0 ? "-" : "") + plainDigits(decimalOf(v));
    } else {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15g", v);
        s = buf;
    }
    // Drops the zero before the decimal point: "0.5" becomes ".5" and "-0.5" becomes "-.5"; with
    // decimal ',' the next step turns ".5" into ",5".
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
    if (decimal != '.') {
        for (char& c : s) {
            if (c == '.') c = decimal;
        }
    }
    return s;
}

double roundSignificant(double v) {
    // Integers below 1e15 are already exact and are returned untouched. Any other value is printed
    // with 15 significant digits and read back, e.g. 0.30000000000000004 becomes 0.3.
    if (!std::isfinite(v) || (std::floor(v) == v && std::fabs(v) < 1e15)) return v;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return std::strtod(buf, nullptr);
}

double roundDecimal(double v, int digits) {
    // Infinities and NaN are returned unchanged.
    if (!std::isfinite(v)) return v;
    // On the decimal the value stands for: 1.005 is 1.00499999... in binary, yet 1.01 on the server.
    return doubleOf(roundedAt(decimalOf(v), digits, false));
}

}  // namespace vx::db::sqlite
