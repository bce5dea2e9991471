/*
 * Converts text to PC850 bytes through two tables: kHighHalf gives the Unicode of each code from
 * 0x80 up, and kFromLatin1, built at compile time, maps Unicode 0 to 0xFF back to a code. Each
 * public function goes through forEachCode, so the bytes sent to the printer and the text shown in
 * the preview replace the same characters. printableText decodes each code again, giving what the
 * printer would print.
 */
#include "platform/dotmatrix/Pc850.h"

#include <array>
#include <cstdint>

namespace vx::dotmatrix {

namespace {

// Unicode of the PC850 codes 0x80 to 0xFF.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// Printed for every character that has no code; 0 in the reverse table means "use this".
constexpr char kReplacement = '?';

// PC850 code of each Unicode character 0 to 0xFF; 0 where there is none.
constexpr std::array<std::uint8_t, 256> makeLatin1Table() {
    // Zero-initialised, so the control characters 0x00 to 0x1F and 0x7F keep 0 and encode as the
    // replacement.
    std::array<std::uint8_t, 256> table{};
    for (int c = 0x20; c < 0x7F; ++c) table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c);
    // Only the high codes whose Unicode is below 0x100 fit the reverse table; the others are found
    // by the search in encode.
    for (std::size_t i = 0; i < kHighHalf.size(); ++i)
        if (kHighHalf[i] < 0x100) table[kHighHalf[i]] = static_cast<std::uint8_t>(0x80 + i);
    return table;
}

constexpr std::array<std::uint8_t, 256> kFromLatin1 = makeLatin1Table();

char encode(char16_t c) {
    if (c < 0x100) {
        const std::uint8_t code = kFromLatin1[c];
        // The code 0 never marks a real entry, because the printable range starts at 0x20.
        return code != 0 ? static_cast<char>(code) : kReplacement;
    }
    // A linear search over the 128 high codes, for characters above 0xFF.
    for (std::size_t i = 0; i < kHighHalf.size(); ++i)
        if (kHighHalf[i] == c) return static_cast<char>(0x80 + i);
    return kReplacement;
}

QChar decode(char byte) {
    const auto code = static_cast<std::uint8_t>(byte);
    // Takes only bytes that encode produced, so a code below 0x80 is the same character again.
    return code < 0x80 ? QChar(code) : QChar(kHighHalf[code - 0x80]);
}

// Calls sink with the code of each printed character of text.
template <typename Sink>
void forEachCode(QStringView text, Sink&& sink) {
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        // A surrogate pair is one character and yields a single replacement byte; an unpaired
        // surrogate goes through encode on its own.
        if (c.isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate()) {
            ++i;  // outside the code page: one replacement for the pair
            sink(kReplacement);
        } else {
            sink(encode(c.unicode()));
        }
    }
}

}  // namespace

char* writePc850(QStringView text, char* dst) {
    // Writes exactly one byte per code, and there is at most one code per UTF-16 unit, so dst
    // needs room for text.size() bytes.
    forEachCode(text, [&dst](char code) { *dst++ = code; });
    return dst;
}

void appendPc850(QByteArray& out, QStringView text) {
    const qsizetype start = out.size();
    // Grows the array to the worst case first, then cuts it to where writing ended. For example,
    // "a" followed by an emoji is 3 units but only 2 bytes.
    out.resize(start + text.size());
    char* const end = writePc850(text, out.data() + start);
    out.truncate(end - out.constData());
}

QByteArray toPc850(QStringView text) {
    QByteArray out;
    out.reserve(text.size());
    appendPc850(out, text);
    return out;
}

QString printableText(QStringView text) {
    QString out;
    out.reserve(text.size());
    forEachCode(text, [&out](char code) { out += decode(code); });
    return out;
}

}  // namespace vx::dotmatrix
