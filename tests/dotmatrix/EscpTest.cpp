// ESC/P bytes of closed jobs: the whole stream of a small job, the pitch and
// flag commands per style and between styles, form length, and PC850 text.

#include "DotMatrixSupport.h"
#include "platform/dotmatrix/EscpWriter.h"
#include "platform/dotmatrix/Pc850.h"

#include <gtest/gtest.h>

namespace vx::dotmatrix {
namespace {

using vx::test::esc;

// Builds from an explicit size, because a literal holding NUL bytes such as "\x00" would be cut
// short by the plain const char* constructor.
QByteArray bytes(const char* data, int size) {
    return QByteArray(data, size);
}

// The job header for a form of n lines at 6 lines per inch.
QByteArray header(char formLength) {
    // Every job starts with this fixed prefix, then ESC C with the form length as a single byte,
    // which only works up to 127 lines (see the form-length cases).
    return esc("@", 1) + esc("(t\x03\x00\x01\x03\x00", 7) + esc("t\x01", 2) + esc("6", 1) + esc("2", 1) +
           esc("C", 1) + QByteArray(1, formLength);
}

// The page set-up of the freight bill: 36 lines, 140 columns, 17 cpi by default; the flags are
// left at their defaults.
PageSetup freightSetup() {
    PageSetup setup;
    setup.lines = 36;
    setup.columns = 140;
    setup.defaultSize = FontSize::S17cpp;
    return setup;
}

TEST(DotMatrixEscp, SmallJobGivesTheExpectedCommandSequence) {
    JobComposer composer(freightSetup(), QStringLiteral("t"));
    composer.place(8, 12, QStringLiteral("Açúcar"), P10 | FontFlag::Bold);
    composer.place(3, 120, QStringLiteral("000042"), Style());
    composer.place(2, 120, QStringLiteral("5.352"), Style());
    composer.newPage();
    composer.place(1, 1, QStringLiteral("X"), P17 | FontFlag::Underline);
    // finish is called on an rvalue, so the composer is not used after it.
    const QByteArray actual = escpBytes(std::move(composer).finish());

    // Column 120 on the 17-cpi grid: 119 × 60 / 17 = 420 sixtieths (0x01A4);
    // column 12: 11 × 60 / 17 = 38.8 → 39.
    const QByteArray expected =
        header(36) +
        // page 1, line 2: the first item states the whole printer state
        "\r\n" + esc("$\xA4\x01", 3) + esc("P", 1) + bytes("\x0F", 1) + esc("W\x00", 2) + esc("F", 1) +
        esc("5", 1) + esc("-\x00", 2) + "5.352" +
        // line 3: same style, nothing to change
        "\r\n" + esc("$\xA4\x01", 3) + "000042" +
        // line 8: P10 bold, from condensed 10 cpi: cancel condensed, bold on
        "\r\n\r\n\r\n\r\n\r\n" + esc("$\x27\x00", 3) + bytes("\x12", 1) + esc("E", 1) + bytes("A\x87\xA3" "car", 6) +
        bytes("\x0C", 1) +
        // page 2, line 1: P17 underlined
        esc("$\x00\x00", 3) + bytes("\x0F", 1) + esc("F", 1) + esc("-\x01", 2) + "X" + bytes("\x0C", 1);
    // Comparing hex with spaces makes a failure show the differing bytes, where raw bytes would be
    // unreadable.
    EXPECT_EQ(actual.toHex(' '), expected.toHex(' '));
}

// Style() inherits both the default 12 cpi and the default flags (bold, italic), so "a" turns them
// on. P12 names a pitch and so carries no flags, so "b" turns bold and italic off but sends no
// pitch command.
TEST(DotMatrixEscp, DefaultStyleUsesTheDefaultPitchAndFlags) {
    PageSetup setup = freightSetup();
    setup.defaultSize = FontSize::S12cpp;
    setup.defaultFlags = FontFlag::Bold | FontFlag::Italic;
    JobComposer composer(setup, QString());
    composer.place(1, 11, QStringLiteral("a"), Style());
    composer.place(1, 31, QStringLiteral("b"), P12);  // names a pitch: no default flags
    // Positions use the 12-cpi grid here: column 11 is 10 × 60 / 12 = 50 (0x32), and column 31 is
    // 30 × 60 / 12 = 150 (0x96).
    const QByteArray actual = escpBytes(std::move(composer).finish());
    // 12-cpi grid: column 11 is 50/60 inch, column 31 is 150/60.
    const QByteArray expected = header(36) + esc("$\x32\x00", 3) + esc("M", 1) + bytes("\x12", 1) + esc("W\x00", 2) +
                                esc("E", 1) + esc("4", 1) + esc("-\x00", 2) + "a" + esc("$\x96\x00", 3) + esc("F", 1) +
                                esc("5", 1) + "b" + bytes("\x0C", 1);
    EXPECT_EQ(actual.toHex(' '), expected.toHex(' '));
}

struct StyleCommandsCase {
    const char* name;
    Style style;
    QByteArray commands;  // after ESC $ of the job's only item
};

class DotMatrixEscpFirstStyle : public ::testing::TestWithParam<StyleCommandsCase> {};

// With no earlier state to compare against, the only item sends the base pitch, condensed on or
// off, expanded on or off, and each of the three flags, including those that are off.
TEST_P(DotMatrixEscpFirstStyle, FirstItemStatesPitchAndEveryFlag) {
    const StyleCommandsCase& c = GetParam();
    JobComposer composer(freightSetup(), QString());
    composer.place(1, 1, QStringLiteral("T"), c.style);
    const QByteArray expected = header(36) + esc("$\x00\x00", 3) + c.commands + "T" + bytes("\x0C", 1);
    EXPECT_EQ(escpBytes(std::move(composer).finish()).toHex(' '), expected.toHex(' '));
}

// The off commands for bold, italic and underline, in the order the first item sends them.
const QByteArray kFlagsOff = esc("F", 1) + esc("5", 1) + esc("-\x00", 2);

INSTANTIATE_TEST_SUITE_P(
    Cases, DotMatrixEscpFirstStyle,
    ::testing::Values(
        StyleCommandsCase{"P10", P10, esc("P", 1) + bytes("\x12", 1) + esc("W\x00", 2) + kFlagsOff},
        StyleCommandsCase{"P12", P12, esc("M", 1) + bytes("\x12", 1) + esc("W\x00", 2) + kFlagsOff},
        StyleCommandsCase{"P15", P15, esc("g", 1) + bytes("\x12", 1) + esc("W\x00", 2) + kFlagsOff},
        StyleCommandsCase{"P17", P17, esc("P", 1) + bytes("\x0F", 1) + esc("W\x00", 2) + kFlagsOff},
        StyleCommandsCase{"P20", P20, esc("M", 1) + bytes("\x0F", 1) + esc("W\x00", 2) + kFlagsOff},
        StyleCommandsCase{"P5", P5, esc("P", 1) + bytes("\x12", 1) + esc("W\x01", 2) + kFlagsOff},
        StyleCommandsCase{"P10_bold_italic_underline", P10 | FontFlag::Bold | FontFlag::Italic | FontFlag::Underline,
                          esc("P", 1) + bytes("\x12", 1) + esc("W\x00", 2) + esc("E", 1) + esc("4", 1) +
                              esc("-\x01", 2)}),
    [](const ::testing::TestParamInfo<StyleCommandsCase>& info) { return std::string(info.param.name); });

struct TransitionCase {
    const char* name;
    Style from;
    Style to;
    QByteArray commands;  // between the second ESC $ and the second text
};

class DotMatrixEscpTransition : public ::testing::TestWithParam<TransitionCase> {};

// The horizontal position uses the page's default 17-cpi grid, not the item's style: column 18
// gives 17 × 60 / 17 = 60 (0x3C), so the marker finds the second item's ESC $ whatever the two
// styles are.
TEST_P(DotMatrixEscpTransition, OnlyWhatChangesIsSent) {
    const TransitionCase& c = GetParam();
    JobComposer composer(freightSetup(), QString());
    composer.place(1, 1, QStringLiteral("a"), c.from);
    composer.place(1, 18, QStringLiteral("b"), c.to);  // column 18: one inch, 60/60
    const QByteArray job = escpBytes(std::move(composer).finish());
    const QByteArray marker = esc("$\x3C\x00", 3);
    const qsizetype at = job.indexOf(marker);
    ASSERT_GE(at, 0);
    // Takes everything after the marker except the last two bytes, which are "b" and the closing
    // form feed.
    const QByteArray between = job.mid(at + marker.size(), job.size() - at - marker.size() - 2);  // less "b" FF
    EXPECT_EQ(between.toHex(' '), c.commands.toHex(' '));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DotMatrixEscpTransition,
    ::testing::Values(TransitionCase{"same_style", P10, P10, QByteArray()},
                      TransitionCase{"condensed_to_pica", P17, P10, bytes("\x12", 1)},
                      TransitionCase{"pica_to_condensed", P10, P17, bytes("\x0F", 1)},
                      // a new base pitch restates condensed and expanded
                      TransitionCase{"pica_to_elite", P10, P12, esc("M", 1) + bytes("\x12", 1) + esc("W\x00", 2)},
                      TransitionCase{"condensed_to_20", P17, P20, esc("M", 1) + bytes("\x0F", 1) + esc("W\x00", 2)},
                      TransitionCase{"elite_to_15", P12, P15, esc("g", 1) + bytes("\x12", 1) + esc("W\x00", 2)},
                      TransitionCase{"pica_to_expanded", P10, P5, esc("W\x01", 2)},
                      TransitionCase{"expanded_to_condensed", P5, P17, bytes("\x0F", 1) + esc("W\x00", 2)},
                      TransitionCase{"bold_on", P10, P10 | FontFlag::Bold, esc("E", 1)},
                      TransitionCase{"italic_off_underline_on", P10 | FontFlag::Italic, P10 | FontFlag::Underline,
                                     esc("5", 1) + esc("-\x01", 2)}),
    [](const ::testing::TestParamInfo<TransitionCase>& info) { return std::string(info.param.name); });

struct FormLengthCase {
    const char* name;
    int lines;
    LinesPerInch spacing;
    QByteArray commands;
};

class DotMatrixEscpFormLength : public ::testing::TestWithParam<FormLengthCase> {};

// An empty job isolates the header. The prefix here leaves out the spacing and length commands,
// which are what each case varies.
TEST_P(DotMatrixEscpFormLength, SpacingThenLength) {
    const FormLengthCase& c = GetParam();
    PageSetup setup = freightSetup();
    setup.lines = c.lines;
    setup.lineSpacing = c.spacing;
    JobComposer composer(setup, QString());
    const QByteArray job = escpBytes(std::move(composer).finish());
    const QByteArray prefix = esc("@", 1) + esc("(t\x03\x00\x01\x03\x00", 7) + esc("t\x01", 2) + esc("6", 1);
    // an empty page is a form feed
    EXPECT_EQ(job.toHex(' '), (prefix + c.commands + bytes("\x0C", 1)).toHex(' '));
}

// Worked lengths: 36 = 0x24, 48 = 0x30, 88 = 0x58, and 127 = 0x7F is the largest one-byte count.
// 132 lines at 6 lpi is exactly 22 inches (0x16); 129 lines at 8 lpi is 16.125 inches, rounded up
// to 17 (0x11).
INSTANTIATE_TEST_SUITE_P(
    Cases, DotMatrixEscpFormLength,
    ::testing::Values(FormLengthCase{"castelvo_form", 36, LinesPerInch::Seis, esc("2", 1) + esc("C\x24", 2)},
                      FormLengthCase{"dunmora_form", 48, LinesPerInch::Seis, esc("2", 1) + esc("C\x30", 2)},
                      FormLengthCase{"eight_per_inch", 88, LinesPerInch::Oito, esc("0", 1) + esc("C\x58", 2)},
                      FormLengthCase{"longest_in_lines", 127, LinesPerInch::Seis, esc("2", 1) + esc("C\x7F", 2)},
                      // past 127 lines the length goes in whole inches
                      FormLengthCase{"in_inches", 132, LinesPerInch::Seis, esc("2", 1) + esc("C\x00\x16", 3)},
                      FormLengthCase{"in_inches_rounded_up", 129, LinesPerInch::Oito,
                                     esc("0", 1) + esc("C\x00\x11", 3)}),
    [](const ::testing::TestParamInfo<FormLengthCase>& info) { return std::string(info.param.name); });

TEST(DotMatrixEscp, LinesBelowTheFormAreReachedByLineFeeds) {
    PageSetup setup = freightSetup();
    setup.lines = 3;
    JobComposer composer(setup, QString());
    composer.place(5, 1, QStringLiteral("z"), P10);
    const QByteArray job = escpBytes(std::move(composer).finish());
    EXPECT_EQ(job.count("\r\n"), 4);
    EXPECT_TRUE(job.endsWith("z\x0C"));
}

struct Pc850Case {
    const char* name;
    QString text;
    QByteArray encoded;
};

class DotMatrixPc850 : public ::testing::TestWithParam<Pc850Case> {};

// Each character, even one outside the BMP, maps to exactly one byte, so the preview's length
// matches the printed length.
TEST_P(DotMatrixPc850, EncodesPortugueseAndReplacesTheRest) {
    const Pc850Case& c = GetParam();
    EXPECT_EQ(toPc850(c.text).toHex(' '), c.encoded.toHex(' '));
    // What the preview shows has one character per printed byte.
    EXPECT_EQ(printableText(c.text).size(), c.encoded.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DotMatrixPc850,
    ::testing::Values(
        Pc850Case{"ascii", QStringLiteral("CTRC 000042 R$ 1,50"), QByteArray("CTRC 000042 R$ 1,50")},
        Pc850Case{"lower_accents", QStringLiteral("çãõáéíóúâêôà"),
                  bytes("\x87\xC6\xE4\xA0\x82\xA1\xA2\xA3\x83\x88\x93\x85", 12)},
        Pc850Case{"upper_accents", QStringLiteral("ÇÃÕÁÉÍÓÚÂÊÔÀ"),
                  bytes("\x80\xC7\xE5\xB5\x90\xD6\xE0\xE9\xB6\xD2\xE2\xB7", 12)},
        Pc850Case{"ordinals_and_degree", QStringLiteral("nº 1ª 30°"), bytes("n\xA7 1\xA6 30\xF8", 9)},
        Pc850Case{"euro_and_quotes_lacking", QStringLiteral("€ “x”"), QByteArray("? ?x?")},
        Pc850Case{"control_characters_never_reach_the_printer", QStringLiteral("a\x1b" "b\tc\x0c"),
                  QByteArray("a?b?c?")},
        Pc850Case{"box_drawing_kept", QStringLiteral("─│"), bytes("\xC4\xB3", 2)},
        Pc850Case{"astral_character_is_one_replacement", QString::fromUtf8("a\xF0\x9F\x98\x80" "b"),
                  QByteArray("a?b")},
        Pc850Case{"lone_surrogate", QString(QChar(0xD800)) + QStringLiteral("x"), QByteArray("?x")}),
    [](const ::testing::TestParamInfo<Pc850Case>& info) { return std::string(info.param.name); });

// ESC and FF inside the text become "?", so the only ESC bytes are those of the header, the ESC $
// and five state commands, and the only FF is the one that ends the page.
TEST(DotMatrixEscp, TextWithEscapeCharactersCannotInjectCommands) {
    JobComposer composer(freightSetup(), QString());
    composer.place(1, 1, QStringLiteral("x\x1B@\x0C"), P10);
    const QByteArray job = escpBytes(std::move(composer).finish());
    EXPECT_EQ(job.count('\x1B'), header(36).count('\x1B') + 6);  // ESC $ and five state commands (DC2 is no ESC)
    EXPECT_EQ(job.count('\x0C'), 1);
    EXPECT_TRUE(job.endsWith("x?@?\x0C"));
}

}  // namespace
}  // namespace vx::dotmatrix
