// Numbers as exact as the dialect holds them, and texts meeting numbers read
// as numbers, on a fresh database with the sales fixture, on either engine.
#include "db/Fixture.h"
#include "db/StatementOutcome.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using vx::test::outcome;
using vx::test::SalesFixture;
using vx::test::TestDatabase;

namespace {

// A PL/SQL block run as an ordinary setup statement. The two decimal-comma cases depend on it:
// after it '1,5' * 2 gives 3 and '1.5' is refused as no number.
const char* kNls = "BEGIN VOREX.SET_NLS_PARAMETERS; END;";
// Compared whole with the message, so a change in the engine's wording must be made here too. The
// cases expect it wherever a result needs more than fifteen significant digits, instead of a
// rounded result.
const char* kOverflow = "ORA-01426: numeric overflow (more than 15 significant digits)";

// Statements run in order on one session; the last one's rows (fields joined
// by "|", rows by ";") or its error must be `expected`; `onServer` is the
// server's answer where it holds more than the embedded engine does.
struct NumberCase {
    // Also the test's name, after caseName turns every character that is not a letter or digit
    // into '_', so names must stay unique within a suite in that form.
    const char* name;
    // Must hold at least one statement, since the test calls back(). Every statement but the last
    // is run only for its effect on the session; only the last one's outcome is checked.
    std::vector<const char*> statements;
    // Text from outcome(): the rows as the struct comment describes, an empty string for a
    // statement with no rows, or the error message.
    const char* expected;
    // Streamed into the failure message only, so a failing case says why its answer is expected.
    const char* reason;
    // Left null when both engines must give `expected`. The first exactness case sets it to "1",
    // the exact difference the server's numeric holds.
    const char* onServer = nullptr;
};

// gtest prints a parameter through this overload when a case fails, so the report shows the
// statement that was checked and not the struct's raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.statements.back(); }

// Each case is a single statement. A result either fits fifteen significant digits, or must end in
// kOverflow instead of coming back silently rounded. For example, 99999999 * 99999999 =
// 9999999800000001 has sixteen digits, so it is refused, while 9999999 * 9999999 = 99999980000001
// passes.
std::vector<NumberCase> exactnessCases() {
    return {
        {"difference of two twenty digit numbers",
         {"select 12345678901234567890 - 12345678901234567889 from dual"}, kOverflow,
         "the embedded engine refuses a literal it would round; the server's numeric holds it", "1"},
        {"sum that needs a sixteenth digit", {"select 123456789012345 + 0.1 from dual"}, kOverflow,
         "123456789012345.1 would come back as 123456789012345"},
        {"decimal sum has no binary leftovers", {"select 0.1 + 0.2 from dual"}, ".3", "0.1 and 0.2 are decimals"},
        {"product beyond fifteen digits", {"select 99999999 * 99999999 from dual"}, kOverflow,
         "9999999800000001 has sixteen digits"},
        {"product within fifteen digits", {"select 9999999 * 9999999 from dual"}, "99999980000001",
         "fourteen digits, exact"},
        {"text times a number", {"select '2.5' * 4 from dual"}, "10", "the text is read as a number"},
        {"quotient that never ends", {"select 1 / 3 from dual"}, ".333333333333333",
         "rounded to fifteen significant digits on both engines"},
        {"quotient that ends", {"select 1 / 1024 from dual"}, ".0009765625", "exact"},
        {"quotient that ends beyond fifteen digits", {"select 999999999999999 / 2 from dual"}, kOverflow,
         "499999999999999.5 would come back rounded"},
        {"round at twenty decimals", {"select round(123.456, 20) from dual"}, "123.456",
         "more decimals than the value has change nothing"},
        {"round to thousands", {"select round(123456, -3) from dual"}, "123000", "negative decimals"},
        {"round far left of the point", {"select round(1.5e30, -30) from dual"}, "2000000000000000000000000000000",
         "rounded on the decimal digits, not on a scaled double"},
        {"round half away from zero", {"select round(1.005, 2), round(-2.5) from dual"}, "1.01|-3",
         "1.005 is 1.00499999... in binary"},
        {"trunc at eighteen decimals", {"select trunc(1.23456789, 18) from dual"}, "1.23456789",
         "more decimals than the value has"},
        {"trunc to tens", {"select trunc(-129.9, -1) from dual"}, "-120", "toward zero"},
        {"sum that stays exact", {"select sum(v) from (select 999999999999999 v from dual union all select 1 from dual)"},
         "1000000000000000", "one significant digit"},
        {"sum beyond fifteen digits",
         {"select sum(v) from (select 999999999999999 v from dual union all select 0.5 from dual)"}, kOverflow,
         "999999999999999.5 would come back rounded"},
        {"average that never ends",
         {"select avg(v) from (select 1 v from dual union all select 2 from dual union all select 2 from dual)"},
         "1.66666666666667", "a quotient: fifteen significant digits"},
        {"average that ends", {"select avg(v) from (select 1 v from dual union all select 2 from dual)"}, "1.5", "exact"},
        {"power of two beyond fifteen digits", {"select power(2, 60) from dual"}, kOverflow,
         "1152921504606846976 would come back as a double's 1152921504606850000"},
        {"power within fifteen digits", {"select power(2, 40), power(1.5, 3) from dual"}, "1099511627776|3.375",
         "exact for a whole exponent"},
        {"power with a fraction", {"select power(2, 0.5) from dual"}, "1.4142135623731",
         "rounded to fifteen significant digits"},
        {"literal with many decimals", {"select 0.1234567890123456789 from dual"}, kOverflow,
         "nineteen significant digits"},
        {"literal with many zeros", {"select 100000000000000000000 from dual"}, "100000000000000000000",
         "one significant digit"},
        {"to_char of a large number", {"select to_char(123456789012345 * 1000000) from dual"}, "123456789012345000000",
         "its digits, not a double's binary expansion"},
        {"to_char of a long text number", {"select to_char(to_number('0.000000000000000000012345')) from dual"},
         ".000000000000000000012345", "five significant digits"},
        {"long numeric text", {"select to_number('12345678901234567') from dual"}, kOverflow,
         "seventeen significant digits"},
        {"long numeric text in arithmetic", {"select '12345678901234567' + 0 from dual"}, kOverflow,
         "the text is converted before the sum"},
        {"numeric text of fifteen digits", {"select to_number('123456789012345') + 0 from dual"}, "123456789012345",
         "exact"},
    };
}

// Text meeting a number is read as a number in comparisons, IN lists, BETWEEN and arithmetic, and
// a text that is no number gives ORA-01722. DECODE compares by the type of its first search value,
// and a simple CASE converts nothing. The column cases rely on the sales fixture's rows.
std::vector<NumberCase> textAndNumberCases() {
    return {
        {"number greater than text", {"select case when 10 > '9' then 'y' else 'n' end from dual"}, "y",
         "10 > 9, not '10' > '9'"},
        {"text less than number", {"select case when '10' < 9 then 'y' else 'n' end from dual"}, "n", "10 < 9"},
        {"number equal to text with a point", {"select case when 5 = '5.0' then 'y' else 'n' end from dual"}, "y",
         "5.0 is 5"},
        {"number column equal to text with zeros",
         {"select count(*) from vorex_ven.equipe_venda where id_equipe_venda = '001'"}, "1", "'001' is 1"},
        {"text column greater than a number", {"select count(*) from vorex_fin.representante where fone > 9999"}, "0",
         "'1111' is 1111"},
        {"text column in a list of numbers",
         {"select count(*) from vorex_fin.representante where fone in (1111, 2222)"}, "1", "read as numbers"},
        {"number in a list of texts", {"select case when 5 in ('5.0', '6') then 'y' else 'n' end from dual"}, "y",
         "the texts are read as numbers"},
        {"number between texts", {"select case when 10 between '9' and '11' then 'y' else 'n' end from dual"}, "y",
         "as texts '10' is before '9'"},
        {"text between numbers", {"select case when '10' between 9 and 11 then 'y' else 'n' end from dual"}, "y",
         "the text is read as a number"},
        {"number compared with a word", {"select count(*) from dual where 5 = 'abc'"}, "ORA-01722: invalid number",
         "no number"},
        {"text column compared with a number", {"select count(*) from vorex.usuario where nome = 5"},
         "ORA-01722: invalid number", "a name is no number"},
        {"decode of a number by texts", {"select decode(10, '010', 'y', 'n') from dual"}, "n",
         "compared as texts: the first search value is one"},
        {"decode of a text by numbers", {"select decode('010', 10, 'y', 'n') from dual"}, "y",
         "compared as numbers: the first search value is one"},
        {"simple case of a number by texts", {"select case 5 when '5' then 1 end from dual"},
         "ORA-00932: inconsistent datatypes: expected NUMBER got CHAR", "a simple CASE converts nothing"},
        {"text plus number", {"select '3' + 4 from dual"}, "7", "the text is read as a number"},
        {"text with a decimal comma in a product", {kNls, "select '1,5' * 2 from dual"}, "3",
         "the session's decimal character"},
        {"text with a point under a decimal comma", {kNls, "select '1.5' * 2 from dual"}, "ORA-01722: invalid number",
         "the point is no decimal character there"},
        {"word in a sum", {"select 'abc' + 1 from dual"}, "ORA-01722: invalid number", "no number"},
    };
}

class Numbers : public ::testing::TestWithParam<NumberCase> {};

// One test body serves every case of both suites below.
TEST_P(Numbers, GiveTheServersAnswerOrRefuse) {
    const NumberCase& c = GetParam();
    // A fresh fixture for each case, so setup statements such as kNls never carry over into the
    // next case.
    SalesFixture fx;
    auto& connection = fx.connection();
    // Runs every statement but the last. Writing the bound as i + 1 < size keeps the loop empty
    // for a one-statement case.
    for (std::size_t i = 0; i + 1 < c.statements.size(); ++i) connection.execute(c.statements[i]);
    // Takes the server's answer only when the case has one and the database is the server.
    // Otherwise, for example for the first case on the embedded engine, kOverflow is expected.
    const char* expected = c.onServer && TestDatabase::onServer() ? c.onServer : c.expected;
    EXPECT_EQ(outcome(connection, c.statements.back()), expected) << c.reason;
}

// gtest accepts only letters, digits and '_' in test names, so "text plus number" becomes
// "text_plus_number". The cast to unsigned char keeps isalnum defined for bytes above 127.
std::string caseName(const ::testing::TestParamInfo<NumberCase>& info) {
    std::string n;
    for (const char ch : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return n;
}

// The suite names prefix the case names, so each case is reported as Exactness/<name> or
// TextsMeetingNumbers/<name>.
INSTANTIATE_TEST_SUITE_P(Exactness, Numbers, ::testing::ValuesIn(exactnessCases()), caseName);
INSTANTIATE_TEST_SUITE_P(TextsMeetingNumbers, Numbers, ::testing::ValuesIn(textAndNumberCases()), caseName);

}  // namespace
