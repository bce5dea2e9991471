#pragma once
// Styles of the items printed on a character-grid form.
//
// A style is a set of flags: at most one pitch and any of bold, italic and
// underline. The empty set is the default style: the component's default pitch
// with its default flags. A style that names a pitch, or any flag, carries only
// its own flags; it never takes over the default ones.

#include <QString>

#include <cstdint>
#include <optional>

namespace vx::dotmatrix {

// Character pitches of the printer. P5 is expanded (double-width 10 cpi) and
// P17 is condensed 10 cpi, which the printer prints at 17.14 cpi.
enum class Pitch : std::uint8_t { P5, P10, P12, P15, P17, P20 };

enum class FontFlag : std::uint8_t { Bold = 1, Italic = 2, Underline = 4 };

// A set of font flags.
class FontFlags {
public:
    constexpr FontFlags() = default;
    constexpr FontFlags(FontFlag flag) : bits_(static_cast<std::uint8_t>(flag)) {}  // implicit: a set of one flag

    constexpr bool has(FontFlag flag) const { return (bits_ & static_cast<std::uint8_t>(flag)) != 0; }
    constexpr bool isEmpty() const { return bits_ == 0; }
    constexpr FontFlags operator|(FontFlags other) const { return FontFlags(bits_ | other.bits_); }
    constexpr bool operator==(const FontFlags&) const = default;

private:
    constexpr explicit FontFlags(int bits) : bits_(static_cast<std::uint8_t>(bits)) {}
    std::uint8_t bits_ = 0;
};

constexpr FontFlags operator|(FontFlag a, FontFlag b) { return FontFlags(a) | FontFlags(b); }

class Style {
public:
    // The default style (the empty set).
    constexpr Style() = default;
    constexpr explicit Style(Pitch pitch, FontFlags flags = {}) : pitch_(pitch), flags_(flags) {}
    // Flags without a pitch: the default pitch with these flags only.
    constexpr explicit Style(FontFlags flags) : flags_(flags) {}

    constexpr std::optional<Pitch> pitch() const { return pitch_; }
    constexpr FontFlags flags() const { return flags_; }
    constexpr bool isDefault() const { return !pitch_ && flags_.isEmpty(); }

    constexpr Style operator|(FontFlag flag) const {
        Style s = *this;
        s.flags_ = s.flags_ | flag;
        return s;
    }
    constexpr bool operator==(const Style&) const = default;

    // The style's code in the job listings: "default" or the pitch ("P5" … "P20"),
    // then "+B", "+I", "+U" for each flag ("P10+B", "default+U").
    QString code() const;

private:
    std::optional<Pitch> pitch_;
    FontFlags flags_;
};

inline constexpr Style P5{Pitch::P5};
inline constexpr Style P10{Pitch::P10};
inline constexpr Style P12{Pitch::P12};
inline constexpr Style P15{Pitch::P15};
inline constexpr Style P17{Pitch::P17};
inline constexpr Style P20{Pitch::P20};

// Characters per inch the printer really prints in a pitch (P17 is 120/7).
double printedCharactersPerInch(Pitch pitch);
// The pitch's nominal number: 5, 10, 12, 15, 17 or 20.
int nominalCharactersPerInch(Pitch pitch);

}  // namespace vx::dotmatrix
