/*
 * Computes the start column of right-aligned text entirely in whole ten-thousandths of a grid
 * cell. cellWidthFactor gives a style's width per character. rightAlignedWidth multiplies that by
 * the character count, takes off 0.49 for two or more characters, and rounds half to even.
 * rightAlignedStart subtracts the result from the end column and clamps it at 1.
 */
#include "platform/dotmatrix/RightAlignment.h"

#include <algorithm>
#include <cmath>

namespace vx::dotmatrix {

namespace {

constexpr long long kScale = 10000;

// Rounds value / kScale to the nearest whole number, halves to even.
long long roundScaledHalfEven(long long value) {
    // This is floor division for negatives too: -5000 gives floorQ -1 and rest 5000, a tie, and
    // odd -1 rounds up to 0.
    const long long floorQ = (value >= 0 ? value : value - (kScale - 1)) / kScale;
    const long long rest = value - floorQ * kScale;  // 0 <= rest < kScale
    if (rest * 2 < kScale) return floorQ;
    if (rest * 2 > kScale) return floorQ + 1;
    return (floorQ % 2 == 0) ? floorQ : floorQ + 1;
}

// The pitch a style counts with in the width rule.
double alignmentPitch(Pitch pitch) {
    return pitch == Pitch::P17 ? 17.1 : nominalCharactersPerInch(pitch);
}

}  // namespace

int cellWidthFactor(const Style& style, FontSize defaultSize) {
    const auto pitch = style.pitch();
    if (!pitch) return static_cast<int>(kScale);
    if (*pitch == Pitch::P5) return static_cast<int>(2 * kScale);
    const double defaultCpi = nominalCharactersPerInch(pitchOf(defaultSize));
    // With a default of 10 cpi and a P12 style, this gives 10/12·10000 = 8333.
    return static_cast<int>(std::lround(defaultCpi / alignmentPitch(*pitch) * kScale));
}

int rightAlignedWidth(int factor, int characters) {
    long long scaled = static_cast<long long>(factor) * characters;
    // Factor 8333 and 3 characters give 24999 − 4900 = 20099, which rounds to 2 cells.
    if (characters >= 2) scaled -= 4900;
    return static_cast<int>(roundScaledHalfEven(scaled));
}

int rightAlignedStart(int column, int characters, const Style& style, FontSize defaultSize) {
    const int width = rightAlignedWidth(cellWidthFactor(style, defaultSize), characters);
    return std::max(1, column - width);
}

}  // namespace vx::dotmatrix
