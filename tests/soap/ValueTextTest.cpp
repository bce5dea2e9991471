// Exact decimals, dateTimes with their offsets, and the text forms of simple values.
#include "platform/soap/Decimal.h"
#include "platform/soap/DateTime.h"
#include "platform/soap/TypeInfo.h"
#include "platform/soap/ValueText.h"

#include <gtest/gtest.h>

using namespace vx::soap;

namespace {

// One row of the table: the builtin type, the input text, whether it must parse, and the text
// expected back; a null written means the round trip must give the input unchanged, as the test
// body checks.
struct TextCase {
    Builtin type;
    const char* text;
    bool valid;
    const char* written;  // the text written back; null: as read
};

// Found by GoogleTest through argument-dependent lookup, so a failing row is labelled by its type
// name and input text rather than by the raw bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* out) { *out << builtinName(c.type).toStdString() << " '" << c.text << "'"; }

class ValueTextCases : public ::testing::TestWithParam<TextCase> {};

// Parses the row's text as its builtin type; a rejected row must leave an error that quotes the
// input, and an accepted row must write back either the row's written text or the input itself.
TEST_P(ValueTextCases, ReadsAndWritesBack) {
    const TextCase& c = GetParam();
    QString error;
    const auto value = valueFromText(BuiltinType::of(c.type), QString::fromUtf8(c.text), &error);
    // ASSERT rather than EXPECT, so the dereference of value further down never runs on an empty
    // optional.
    ASSERT_EQ(value.has_value(), c.valid) << c.text << " " << error.toStdString();
    if (!c.valid) {
        // Only the first 20 characters of the input are looked for, so the error may shorten a
        // long input and still pass.
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.text).left(20))) << error.toStdString();
        return;
    }
    EXPECT_EQ(valueToText(BuiltinType::of(c.type), *value).toStdString(), c.written ? c.written : c.text);
}

// Most accepted rows must come back verbatim: "-0.50" keeps its trailing zero, the seven fraction
// digits and the +05:30 offset of the dateTime survive, and "1." and ".5" are not normalised.
// Three rows are rewritten: "+7" as "7", boolean "1" as "true", and base64 with a line break loses
// the break. Range rows sit at a bound and one past it, e.g. int 2147483647 is read and 2147483648
// is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, ValueTextCases,
    ::testing::Values(TextCase{Builtin::Decimal, "12", true, nullptr}, TextCase{Builtin::Decimal, "-0.50", true, nullptr},
                      TextCase{Builtin::Decimal, "123456789012345678901234567890.000000001", true, nullptr},
                      TextCase{Builtin::Decimal, ".5", true, nullptr}, TextCase{Builtin::Decimal, "1.", true, nullptr},
                      TextCase{Builtin::Decimal, "1e5", false, nullptr}, TextCase{Builtin::Decimal, "1,50", false, nullptr},
                      TextCase{Builtin::Decimal, "", false, nullptr}, TextCase{Builtin::Decimal, "-", false, nullptr},
                      TextCase{Builtin::DateTime, "2024-01-31T10:20:30-03:00", true, nullptr},
                      TextCase{Builtin::DateTime, "2024-01-31T10:20:30Z", true, nullptr},
                      TextCase{Builtin::DateTime, "2024-01-31T10:20:30.1234567+05:30", true, nullptr},
                      TextCase{Builtin::DateTime, "2024-01-31T10:20:30", true, nullptr},
                      TextCase{Builtin::DateTime, "2024-02-29T00:00:00", true, nullptr},
                      TextCase{Builtin::DateTime, "2023-02-29T00:00:00", false, nullptr},
                      TextCase{Builtin::DateTime, "2024-13-01T00:00:00", false, nullptr},
                      TextCase{Builtin::DateTime, "2024-01-31 10:20:30", false, nullptr},
                      TextCase{Builtin::DateTime, "2024-01-31T25:00:00", false, nullptr},
                      TextCase{Builtin::DateTime, "2024-01-31T10:20:30+15:00", false, nullptr},
                      TextCase{Builtin::DateTime, "31/01/2024", false, nullptr},
                      TextCase{Builtin::Int, "2147483647", true, nullptr}, TextCase{Builtin::Int, "2147483648", false, nullptr},
                      TextCase{Builtin::Int, "+7", true, "7"}, TextCase{Builtin::Int, "12a", false, nullptr},
                      TextCase{Builtin::Short, "-32768", true, nullptr}, TextCase{Builtin::Short, "40000", false, nullptr},
                      TextCase{Builtin::UnsignedByte, "255", true, nullptr},
                      TextCase{Builtin::UnsignedByte, "-1", false, nullptr},
                      TextCase{Builtin::Long, "-9223372036854775808", true, nullptr},
                      TextCase{Builtin::Boolean, "1", true, "true"}, TextCase{Builtin::Boolean, "false", true, nullptr},
                      TextCase{Builtin::Boolean, "yes", false, nullptr}, TextCase{Builtin::Double, "1.5", true, nullptr},
                      TextCase{Builtin::Double, "INF", true, nullptr}, TextCase{Builtin::Double, "1,5", false, nullptr},
                      TextCase{Builtin::Base64Binary, "c2FtcGxl", true, nullptr},
                      TextCase{Builtin::Base64Binary, "c2Ft\ncGxl", true, "c2FtcGxl"},
                      TextCase{Builtin::Base64Binary, "c2F*", false, nullptr},
                      TextCase{Builtin::String, " keeps  blanks ", true, nullptr}),
    [](const ::testing::TestParamInfo<TextCase>& info) {
                             // The row index keeps names unique where many rows share a type;
                             // every character other than a letter or digit becomes an underscore,
                             // and the cast to unsigned char keeps isalnum defined for bytes above
                             // 127.
                             std::string name = std::to_string(info.index) + "_" + builtinName(info.param.type).toStdString();
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// fromUnits(units, scale) gives units × 10^-scale: (150, 2) is 1.50 and (-5, 3) is -0.005, while
// scale 0 leaves a whole number. The last check shows that comparison goes by the digits as kept,
// so 0.10 and 0.1 are unequal.
TEST(DecimalTest, KeepsItsDigitsAndBuildsFromUnits) {
    EXPECT_EQ(Decimal::fromUnits(150, 2).text(), "1.50");
    EXPECT_EQ(Decimal::fromUnits(-5, 3).text(), "-0.005");
    EXPECT_EQ(Decimal::fromUnits(42, 0).text(), "42");
    EXPECT_EQ(Decimal().text(), "0");
    EXPECT_EQ(Decimal::fromText(u"0.10")->text(), "0.10");  // not 0.1
    EXPECT_NE(*Decimal::fromText(u"0.10"), *Decimal::fromText(u"0.1"));
}

// The -03:00 offset is held as -180 minutes and the fraction as its digit text "5". In QDateTime
// that is an offset of -10800 seconds, so 10:20 local is 13:20 UTC and .5 is 500 ms. Writing back
// from QDateTime gives three fraction digits (".500"), and a UTC QDateTime is written with "Z".
TEST(DateTimeTest, KeepsOffsetAndConvertsToQDateTime) {
    const DateTime d = *DateTime::fromText(u"2024-01-31T10:20:30.5-03:00");
    EXPECT_EQ(d.zone(), DateTime::Zone::Offset);
    EXPECT_EQ(d.offsetMinutes(), -180);
    EXPECT_EQ(d.fraction(), "5");
    const QDateTime q = d.toQDateTime();
    EXPECT_EQ(q.offsetFromUtc(), -3 * 3600);
    EXPECT_EQ(q.toUTC().time().hour(), 13);
    EXPECT_EQ(q.time().msec(), 500);
    EXPECT_EQ(DateTime::fromQDateTime(q).toText(), "2024-01-31T10:20:30.500-03:00");
    EXPECT_EQ(DateTime::fromQDateTime(QDateTime(QDate(2024, 5, 1), QTime(8, 0), Qt::UTC)).toText(), "2024-05-01T08:00:00Z");
}

}  // namespace
