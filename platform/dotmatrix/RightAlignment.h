#pragma once
// Where a right-aligned text starts on the grid.
//
// A text of n characters in a style ends just before column c: it starts at
// max(1, c − w), w being its width in grid cells. The width comes from the
// style's cell width F in grid cells, rounded to four decimals, and is rounded
// the way the forms were laid out: w = round(F·n − 0.49) for n ≥ 2 and
// w = round(F·n) for n ≤ 1, halves going to the even neighbour. All of it is
// done in ten-thousandths, so that no binary fraction decides a half.

#include "platform/dotmatrix/PageSetup.h"

namespace vx::dotmatrix {

// F in ten-thousandths of a grid cell: 10000 for a style without a pitch;
// otherwise the default pitch divided by the style's, pitch 17 counting as 17.1
// and expanded as a fixed 2 (20000).
int cellWidthFactor(const Style& style, FontSize defaultSize);

// w for n characters and a factor in ten-thousandths.
int rightAlignedWidth(int factor, int characters);

// Start column of a text of n characters ending before column c.
int rightAlignedStart(int column, int characters, const Style& style, FontSize defaultSize);

}  // namespace vx::dotmatrix
