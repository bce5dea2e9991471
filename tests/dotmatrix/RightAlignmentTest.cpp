// Right alignment on the character grid: width factor, width rounding and the
// start column, with the numbers the freight-bill forms rely on.

#include "platform/dotmatrix/RightAlignment.h"
#include "DotMatrixSupport.h"

#include <gtest/gtest.h>

namespace vx::dotmatrix {
namespace {

struct AlignCase {
    const char* name;
    FontSize defaultSize;
    Style style;
    int characters;
    int column;
    int factor;  // ten-thousandths of a cell
    int width;
    int start;
};

class RightAlignmentTable : public ::testing::TestWithParam<AlignCase> {};

TEST_P(RightAlignmentTable, FactorWidthAndStart) {
    const AlignCase& c = GetParam();
    EXPECT_EQ(cellWidthFactor(c.style, c.defaultSize), c.factor);
    EXPECT_EQ(rightAlignedWidth(c.factor, c.characters), c.width);
    EXPECT_EQ(rightAlignedStart(c.column, c.characters, c.style, c.defaultSize), c.start);
}

constexpr Style kBoldOnly{FontFlags(FontFlag::Bold)};

INSTANTIATE_TEST_SUITE_P(
    Cases, RightAlignmentTable,
    ::testing::Values(
        // 1234,50 in P17 before column 16 on the 17-cpi grid: 6 cells, from column 10.
        AlignCase{"P17_on_17_money", FontSize::S17cpp, P17, 7, 16, 9942, 6, 10},
        // The same text in P10 before column 35: 11 cells, from column 24.
        AlignCase{"P10_on_17_money", FontSize::S17cpp, P10, 7, 35, 17000, 11, 24},
        // Default style fills the n cells left of the column: 1234,50 in 87..93.
        AlignCase{"default_money", FontSize::S17cpp, Style(), 7, 94, 10000, 7, 87},
        AlignCase{"default_fixed_zero", FontSize::S17cpp, Style(), 4, 43, 10000, 4, 39},
        AlignCase{"default_one_char", FontSize::S17cpp, Style(), 1, 30, 10000, 1, 29},
        // A flag without a pitch keeps the default pitch's cells.
        AlignCase{"flags_only", FontSize::S17cpp, kBoldOnly, 3, 20, 10000, 3, 17},
        // One character takes round(F): 1.7 → 2.
        AlignCase{"P10_one_char", FontSize::S17cpp, P10, 1, 20, 17000, 2, 18},
        AlignCase{"P10_rate", FontSize::S17cpp, P10, 3, 119, 17000, 5, 114},
        AlignCase{"expanded_fixed_two", FontSize::S17cpp, P5, 3, 30, 20000, 6, 24},
        AlignCase{"expanded_on_10", FontSize::S10cpp, P5, 3, 30, 20000, 6, 24},
        AlignCase{"P12_on_17", FontSize::S17cpp, P12, 4, 40, 14167, 5, 35},
        AlignCase{"P15_on_17", FontSize::S17cpp, P15, 6, 40, 11333, 6, 34},
        AlignCase{"P20_on_17", FontSize::S17cpp, P20, 10, 50, 8500, 8, 42},
        AlignCase{"P10_on_10", FontSize::S10cpp, P10, 5, 50, 10000, 5, 45},
        AlignCase{"P17_on_10", FontSize::S10cpp, P17, 10, 50, 5848, 5, 45},
        // Halves go to the even neighbour: 1.5 → 2 and 0.5 → 0.
        AlignCase{"half_up_to_even", FontSize::S15cpp, P10, 1, 10, 15000, 2, 8},
        AlignCase{"half_down_to_even", FontSize::S05cpp, P10, 1, 10, 5000, 0, 10},
        // Never left of column 1.
        AlignCase{"clamped_to_first_column", FontSize::S17cpp, P10, 20, 5, 17000, 34, 1}),
    [](const ::testing::TestParamInfo<AlignCase>& info) { return std::string(info.param.name); });

struct WidthCase {
    int factor;
    int characters;
    int width;
};

class RightAlignedWidthRounding : public ::testing::TestWithParam<WidthCase> {};

TEST_P(RightAlignedWidthRounding, HalvesToEvenAfterTheOffset) {
    const WidthCase& c = GetParam();
    EXPECT_EQ(rightAlignedWidth(c.factor, c.characters), c.width)
        << "factor " << c.factor << ", " << c.characters << " characters";
}

INSTANTIATE_TEST_SUITE_P(Cases, RightAlignedWidthRounding,
                         ::testing::Values(WidthCase{9950, 2, 2},    // 1.99 − 0.49 = 1.5 → 2
                                           WidthCase{14950, 2, 2},   // 2.5 → 2
                                           WidthCase{14951, 2, 3},   // just above the half
                                           WidthCase{7450, 2, 1},    // 1.0 exactly
                                           WidthCase{25000, 1, 2},   // n ≤ 1: no offset, 2.5 → 2
                                           WidthCase{35000, 1, 4},   // 3.5 → 4
                                           WidthCase{17000, 0, 0},   // empty text
                                           WidthCase{10000, 10, 10}  // 9.51 → 10
                                           ));

}  // namespace
}  // namespace vx::dotmatrix
