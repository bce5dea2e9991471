/*
 * Locale-free text and rounding helpers: foldAccents turns UTF-8 into ASCII, slug and upperAscii
 * build on it to keep only letters and digits in one case, zeroPad pads numbers, and round2/round4
 * round to fixed decimals.
 */
#include "dbserver/DemoText.h"

#include <cmath>

namespace vx::dbserver::demo {

// zeroPad(42, 5) gives "00042"; a value already as wide or wider, such as 123456 at width 3, comes
// back unchanged.
std::string zeroPad(long long value, int width)
{
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return s;
}

std::string foldAccents(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        // A 0xC3 lead byte takes its next byte as an offset into one of the two tables; a second
        // byte outside both ranges is consumed and yields nothing.
        if (c == 0xC3 && i + 1 < text.size()) {
            const auto d = static_cast<unsigned char>(text[++i]);
            constexpr std::string_view upper = "AAAAAAACEEEEIIIIDNOOOOO*OUUUUY";  // 0x80..0x9D
            constexpr std::string_view lower = "aaaaaaaceeeeiiiidnooooo/ouuuuy";  // 0xA0..0xBD
            if (d >= 0x80 && d < 0x80 + upper.size())
                out += upper[d - 0x80];
            else if (d >= 0xA0 && d < 0xA0 + lower.size())
                out += lower[d - 0xA0];
            continue;
        }
        // Skip the continuation bytes of any other character.
        while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80)
            ++i;
    }
    return out;
}

std::string slug(std::string_view text)
{
    std::string out;
    for (const char ch : foldAccents(text)) {
        if (ch >= 'A' && ch <= 'Z')
            out += static_cast<char>(ch - 'A' + 'a');
        else if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9'))
            out += ch;
    }
    return out;
}

std::string upperAscii(std::string_view text)
{
    std::string out;
    for (const char ch : slug(text))
        out += (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
    return out;
}

// round2(1.236): 123.6 rounds to 124, giving 1.24; std::round takes halves away from zero.
double round2(double v) { return std::round(v * 100.0) / 100.0; }
double round4(double v) { return std::round(v * 10000.0) / 10000.0; }

}  // namespace vx::dbserver::demo
