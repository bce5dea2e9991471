// Number patterns and the flattening of remarks.
#include "freight_print/PrintFormats.h"
#include "platform/db/Variant.h"

#include <gtest/gtest.h>

namespace {

using vx::freight::flattenLineBreaks;
using vx::freight::formatFloat;

// A decimal separator for the life of the object.
class DecimalSeparator {
public:
    // The old separator is saved in the initialiser before it is overwritten, and the destructor
    // puts it back. Copying is deleted so that the restore happens only once.
    explicit DecimalSeparator(QChar separator) : saved_(vx::db::FormatSettings::current().decimalSeparator) {
        vx::db::FormatSettings::current().decimalSeparator = separator;
    }
    ~DecimalSeparator() { vx::db::FormatSettings::current().decimalSeparator = saved_; }
    DecimalSeparator(const DecimalSeparator&) = delete;
    DecimalSeparator& operator=(const DecimalSeparator&) = delete;

private:
    QChar saved_;
};

TEST(FormatFloat, PatternsUnderTheLocaleDecimalSeparator) {
    struct Case {
        char separator;
        const char* pattern;
        double value;
        const char* expected;
    };
    // "000000" pads to six digits but never cuts a wider number (1234567). Halves round away from
    // zero (2.5 to 3, -2.5 to -3), and 1.005 and 2.675 still round up to 1,01 and 2,68. A result
    // that rounds to zero loses its sign (-0.001 gives 0,00), and thousands are never grouped.
    const Case cases[] = {
        {',', "000000", 42, "000042"},
        {',', "000000", 0, "000000"},
        {',', "000000", 1234567, "1234567"},
        {',', "000000", 41.5, "000042"},
        {',', "0.00", 1234.5, "1234,50"},
        {',', "0.00", 0, "0,00"},
        {',', "0.00", 1.005, "1,01"},
        {',', "0.00", 2.675, "2,68"},
        {',', "0.00", 0.125, "0,13"},
        {',', "0.00", 0.004, "0,00"},
        {',', "0.00", 9.995, "10,00"},
        {',', "0.00", 0.565, "0,57"},
        {',', "0.00", 0.085, "0,09"},
        {',', "0.00", -1234.5, "-1234,50"},
        {',', "0.00", -1.005, "-1,01"},
        {',', "0.00", -0.001, "0,00"},
        {',', "0.00", 12345678901.25, "12345678901,25"},
        {',', "0.0", 12, "12,0"},
        {',', "0.0", 17.25, "17,3"},
        {',', "0.0", 0.05, "0,1"},
        {',', "0", 2.5, "3"},
        {',', "0", 3.5, "4"},
        {',', "0", 0.4, "0"},
        {',', "0", -2.5, "-3"},
        {',', "0", 1e15, "1000000000000000"},
        {'.', "0.00", 1234.5, "1234.50"},
        {'.', "0.0", -7.25, "-7.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + std::to_string(c.value) + " with '" + c.separator + "'");
        // Declared inside the loop, so each case gets its own separator and the old one is back
        // after each iteration.
        const DecimalSeparator separator{QLatin1Char(c.separator)};
        EXPECT_EQ(formatFloat(QString::fromLatin1(c.pattern), c.value).toStdString(), c.expected);
    }
}

TEST(FlattenLineBreaks, TrimsThenTurnsEachBreakIntoABlank) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Trimming comes first, so edge breaks and tabs vanish. After that, every \r and every \n
    // becomes one blank each, so "\r\n" gives two blanks. Inner tabs are kept.
    const Case cases[] = {
        {"A\r\nB", "A  B"},
        {"A\nB\rC", "A B C"},
        {"A\n\nB", "A  B"},
        {"  A\r\nB \r\n", "A  B"},
        {"\r\n\tA", "A"},
        {"A\tB", "A\tB"},
        {"Sem quebra", "Sem quebra"},
        {"\r\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(flattenLineBreaks(QString::fromLatin1(c.text)).toStdString(), c.expected);
    }
}

}  // namespace
