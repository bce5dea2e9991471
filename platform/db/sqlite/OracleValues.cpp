#include "platform/db/sqlite/OracleValues.h"

#include "platform/db/Variant.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vx::db::sqlite {

bool isDbDate(std::string_view s) {
    DateTime dt;
    return s.size() == 19 && s[4] == '-' && s[10] == ' ' && fromDbText(s, dt);
}

std::optional<double> parseOracleNumber(std::string_view text, char decimal) {
    std::size_t b = 0, e = text.size();
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    if (b == e || e - b > 200) return std::nullopt;
    std::string plain;
    plain.reserve(e - b);
    std::size_t i = b;
    if (text[i] == '+' || text[i] == '-') plain += text[i++];
    bool digits = false;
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
        if (!exponent) return std::nullopt;
    }
    if (i != e) return std::nullopt;
    const double v = std::strtod(plain.c_str(), nullptr);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::string oracleNumberText(double v, char decimal) {
    if (v == 0 || !std::isfinite(v)) return "0";
    char buf[512];
    if (std::fabs(v) >= 1e15 && std::fabs(v) < 1e38 && std::floor(v) == v) {
        std::snprintf(buf, sizeof buf, "%.0f", v);
        return buf;
    }
    std::snprintf(buf, sizeof buf, "%.15g", v);
    std::string s = buf;
    if (s.find('e') != std::string::npos && std::fabs(v) >= 1e-30) {
        // Oracle writes the digits out in full.
        std::snprintf(buf, sizeof buf, "%.*f", 45, v);
        s = buf;
        if (s.find('.') != std::string::npos) {
            while (!s.empty() && s.back() == '0') s.pop_back();
            if (!s.empty() && s.back() == '.') s.pop_back();
        }
        // keep 15 significant digits
        std::size_t firstDigit = s.find_first_of("123456789");
        std::size_t count = 0;
        for (std::size_t k = firstDigit; k < s.size(); ++k) {
            if (s[k] >= '0' && s[k] <= '9' && ++count > 15) s[k] = '0';
        }
        while (s.find('.') != std::string::npos && (s.back() == '0' || s.back() == '.')) {
            const bool dot = s.back() == '.';
            s.pop_back();
            if (dot) break;
        }
    }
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
    if (!std::isfinite(v) || (std::floor(v) == v && std::fabs(v) < 1e15)) return v;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return std::strtod(buf, nullptr);
}

double roundDecimal(double v, int digits) {
    if (!std::isfinite(v)) return v;
    if (digits > 30) return v;
    if (digits < -30) return 0;
    // Keys and counts: an integer of up to 15 digits is already rounded at any
    // number of decimals.
    if (digits >= 0 && std::fabs(v) < 1e15 && v == std::trunc(v)) return v;
    // Through the decimal text: 1.005 is 1.00499999... in binary, yet 1.01 on the server.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    const double exact = std::strtod(buf, nullptr);
    const double scale = std::pow(10.0, digits);
    const double scaled = exact * scale;
    char sbuf[64];
    std::snprintf(sbuf, sizeof sbuf, "%.15g", scaled);
    const double s = std::strtod(sbuf, nullptr);
    const double r = s < 0 ? -std::floor(-s + 0.5) : std::floor(s + 0.5);
    return roundSignificant(r / scale);
}

}  // namespace vx::db::sqlite
