// Oracle's regular-expression functions and LISTAGG, each statement with the
// answer (or the error) Oracle gives, on a fresh database with the sales fixture.
#include "db/Fixture.h"
#include "db/StatementOutcome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vx::test::outcome;
using vx::test::SalesFixture;

namespace {

// One statement, the text it should produce through outcome(), and a reason. The reason names the
// test and is printed when the expectation fails.
struct RegexCase {
    std::string statement;
    std::string expected;  // rows ("|" between fields, ";" between rows) or the error message
    // Plain words. They repeat across functions, so the test name adds the row's index.
    std::string reason;
};

// Prints the statement for a failing parameter instead of the struct's bytes.
void PrintTo(const RegexCase& c, std::ostream* os) { *os << c.statement; }

// Wraps an expression so it yields one row with one value. For example,
// one("regexp_count('banana', 'a')") gives "select regexp_count('banana', 'a') from dual".
std::string one(const std::string& expression) { return "select " + expression + " from dual"; }
// Counts DUAL's single row only when the condition is true. "1" means true, and "0" means false or
// unknown. That is why both regexp_like(null, 'a') and its NOT expect 0: the pair shows a null
// result that is neither true nor false.
std::string matches(const std::string& condition) { return "select count(*) from dual where " + condition; }

// Shared error texts for position, occurrence, subexpression and return-option arguments that are
// zero or negative.
const char* kOutOfRange0 = "ORA-01428: argument '0' is out of range";
const char* kOutOfRangeMinus1 = "ORA-01428: argument '-1' is out of range";
// Expected from the LISTAGG row that pads each of three names to 2500 characters. Joined, they
// pass the 4000-byte limit the reason names.
const char* kTooLong = "ORA-01489: result of string concatenation is too long";

// Built once and handed to ValuesIn. Each test's name carries its position in this list, so
// inserting a row renames every later test.
std::vector<RegexCase> cases() {
    // Spliced between two quoted literals to put a line feed into the source text. For example,
    // "'a'" + nl + "'b'" becomes 'a' || chr(10) || 'b'.
    const std::string nl = " || chr(10) || ";
    // The too-long pattern row builds std::string(513, 'a'), one byte over the 512 the reason
    // states. Rows without a function's optional arguments test its defaults.
    return {
        // REGEXP_LIKE as a condition
        {matches("regexp_like('Água Clara', '^Á')"), "1", "like anchors at the start of multi-byte text"},
        {matches("regexp_like('ABC', 'abc')"), "0", "like is case-sensitive by default"},
        {matches("regexp_like('ABC', 'abc', 'i')"), "1", "match parameter i ignores case"},
        {matches("regexp_like('SÃO PAULO', 'são paulo', 'i')"), "1", "i ignores the case of accented letters"},
        {matches("regexp_like('ABC', 'abc', 'ic')"), "0", "the last of i and c wins c"},
        {matches("regexp_like('ABC', 'abc', 'ci')"), "1", "the last of i and c wins i"},
        {matches("regexp_like('a'" + nl + "'b', 'a.b')"), "0", "dot does not match a newline by default"},
        {matches("regexp_like('a'" + nl + "'b', 'a.b', 'n')"), "1", "match parameter n lets dot match a newline"},
        {matches("regexp_like('a'" + nl + "'b', 'a[^x]b')"), "1", "a negated bracket matches a newline"},
        {matches("regexp_like('x'" + nl + "'abc', '^abc$')"), "0", "caret and dollar anchor the whole text by default"},
        {matches("regexp_like('x'" + nl + "'abc'" + nl + "'y', '^abc$', 'm')"), "1", "match parameter m anchors at lines"},
        {matches("regexp_like('abc'" + nl + "'', 'abc$')"), "0", "dollar is the end of the text, not before a newline"},
        {matches("regexp_like('abc', 'a b c', 'x')"), "1", "match parameter x ignores blanks in the pattern"},
        {matches("regexp_like('abc', 'a b c')"), "0", "blanks match themselves without x"},
        {matches("regexp_like('a', 'a', 'z')"), "ORA-01760: illegal argument for function", "unknown match parameter"},
        {matches("regexp_like(null, 'a')"), "0", "null source is not true"},
        {matches("not regexp_like(null, 'a')"), "0", "null source is not false either"},
        {matches("regexp_like('', 'a')"), "0", "empty source is null"},
        {matches("regexp_like('abc', '')"), "0", "empty pattern is null"},
        {matches("not regexp_like('abc', null)"), "0", "null pattern is neither true nor false"},
        {"select razao_social from vorex_fis.empresa where regexp_like(razao_social, 'ltda$', 'i')",
         "Transportes Água Clara Ltda", "like filters a column"},
        // POSIX classes and Oracle's escapes
        {matches("regexp_like('12345', '^[[:digit:]]+$')"), "1", "digit class"},
        {matches("regexp_like('Abc', '^[[:upper:]][[:lower:]]+$')"), "1", "upper and lower classes"},
        {one("regexp_count('a b  c', '[[:space:]]')"), "3", "space class"},
        {one("regexp_replace('a,b;c.', '[[:punct:]]')"), "abc", "punct class"},
        {one("regexp_substr('x-12ab', '[[:alnum:]]+', 3)"), "12ab", "alnum class from a position"},
        {matches("regexp_like('Ação', '^[[:alpha:]]+$')"), "1", "accented letters are alpha"},
        {matches("regexp_like('ÉLIO', '^[[:upper:]]+$')"), "1", "accented capitals are upper"},
        {one("regexp_substr('Sr. João!', '\\w+', 1, 2)"), "João", "accented letters are word characters"},
        {one("regexp_substr('Pedido 123 ok', '\\d+')"), "123", "backslash d is a digit"},
        {one("regexp_replace('a b', '\\s', '_')"), "a_b", "backslash s is a blank"},
        {one("regexp_substr('--abc_1--', '\\w+')"), "abc_1", "backslash w is a word character"},
        {one("regexp_replace('a.b.c', '\\.', '-')"), "a-b-c", "an escaped dot is a dot"},
        {one("regexp_replace('a.b', '[.]', '-')"), "a-b", "a dot in brackets is a dot"},
        {one("regexp_substr('x+y', '[+]')"), "+", "plus in brackets is itself"},
        {one("regexp_count('aXbXc', '[a-c]')"), "3", "range in brackets"},
        // quantifiers
        {one("regexp_substr('<a><b>', '<.+?>')"), "<a>", "non-greedy quantifier takes the shortest"},
        {one("regexp_substr('<a><b>', '<.+>')"), "<a><b>", "greedy quantifier takes the longest"},
        {one("regexp_substr('aaaa', 'a{2,3}')"), "aaa", "interval"},
        {one("regexp_substr('aaaa', 'a{2}')"), "aa", "exact interval"},
        {one("regexp_substr('abcd', 'a|ab')"), "ab", "the longest alternative wins at the leftmost position"},
        {one("regexp_substr('xab', 'a?(ab)?')"), "<null>", "an empty match at the first position"},
        {one("regexp_substr('ab', 'a?(ab)?')"), "ab", "the longest way of matching at a position"},
        // back references
        {one("regexp_substr('abcabc xyz', '(abc)\\1')"), "abcabc", "back reference in the pattern"},
        {matches("regexp_like('aa', '^(a)\\1$')"), "1", "back reference anchored"},
        {one("regexp_replace('Silva, Joao', '(\\w+), (\\w+)', '\\2 \\1')"), "Joao Silva", "back references in the replacement"},
        {one("regexp_replace('abc', '(b)', '[\\1\\\\]')"), "a[b\\]c", "double backslash in the replacement is one backslash"},
        {one("regexp_replace('abc', 'b', '\\&')"), "a\\&c", "backslash ampersand in the replacement is itself"},
        // REGEXP_REPLACE
        {one("regexp_replace('a1b2c3', '[0-9]')"), "abc", "without a replacement the matches go"},
        {one("regexp_replace('a1b2', '[0-9]', null)"), "ab", "null replacement deletes the matches"},
        {one("regexp_replace('a.b.c', '\\.', '-', 1, 2)"), "a.b-c", "only the given occurrence is replaced"},
        {one("regexp_replace('aaa', 'a', 'b', 1, 0)"), "bbb", "occurrence 0 replaces all"},
        {one("regexp_replace('aaa', 'a', 'b', 2)"), "abb", "replacing from a position"},
        {one("regexp_replace('ação', 'ç', 'c', 2)"), "acão", "position counts characters"},
        {one("regexp_replace('aaa', 'a', 'b', 9)"), "aaa", "position beyond the end changes nothing"},
        {one("regexp_replace('abc', 'x*', '-')"), "-a-b-c-", "empty matches are replaced between characters"},
        {one("regexp_replace('aaa', 'a')"), "<null>", "an empty result is null"},
        {one("regexp_replace('abc', 'a', 'b', 0)"), kOutOfRange0, "position 0 is out of range"},
        {one("regexp_replace('abc', 'a', 'b', 1, -1)"), kOutOfRangeMinus1, "negative occurrence is out of range"},
        {one("regexp_replace(null, 'a', 'b')"), "<null>", "null source gives null"},
        {one("regexp_replace('abc', null, 'x')"), "abc", "null pattern leaves the text as it is"},
        {one("regexp_replace('abc', 'b', 'x', null)"), "<null>", "null position gives null"},
        {one("regexp_replace('abc', 'B', 'x', 1, 0, 'i')"), "axc", "match parameter of replace"},
        // REGEXP_SUBSTR
        {one("regexp_substr('500 Oracle Parkway, Redwood Shores, CA', ',[^,]+,')"), ", Redwood Shores,",
         "substr of a bracket expression"},
        {one("regexp_substr('1234567890', '(123)(4(56)(78))', 1, 1, 'i', 4)"), "78", "subexpression 4"},
        {one("regexp_substr('1234567890', '(123)(4(56)(78))', 1, 1, 'i', 0)"), "12345678", "subexpression 0 is the match"},
        {one("regexp_substr('abc', '(b)', 1, 1, null, 5)"), "<null>", "subexpression beyond the groups"},
        {one("regexp_substr('abc', 'b', 1, 1, null, -1)"), kOutOfRangeMinus1, "negative subexpression"},
        {one("regexp_substr('São Paulo', '[^ ]+', 1, 2)"), "Paulo", "second occurrence"},
        {one("regexp_substr('abc', 'x')"), "<null>", "no match gives null"},
        {one("regexp_substr('abc', 'b', 0)"), kOutOfRange0, "position 0 is out of range"},
        {one("regexp_substr('abc', 'b', -1)"), kOutOfRangeMinus1, "negative position is out of range"},
        {one("regexp_substr('abc', 'b', 1, 0)"), kOutOfRange0, "occurrence 0 is out of range"},
        {one("regexp_substr('abc', 'b', 5)"), "<null>", "position beyond the end"},
        {one("regexp_substr('abc', 'b', 1.9)"), "b", "a position is truncated"},
        {one("regexp_substr(null, 'b')"), "<null>", "null source"},
        {one("regexp_substr('', 'b')"), "<null>", "empty source is null"},
        {one("regexp_substr('abc', '')"), "<null>", "empty pattern is null"},
        {one("regexp_substr(12345, '3.')"), "34", "a number is read as its text"},
        // REGEXP_INSTR
        {one("regexp_instr('500 Oracle Parkway, Redwood Shores, CA', '[^ ]+', 1, 6)"), "37", "sixth word"},
        {one("regexp_instr('500 Oracle Parkway, Redwood Shores, CA', '[s|r|p][[:alpha:]]{6}', 3, 2, 1, 'i')"), "28",
         "end of the second match, ignoring case"},
        {one("regexp_instr('1234567890', '(123)(4(56)(78))', 1, 1, 0, 'i', 4)"), "7", "start of subexpression 4"},
        {one("regexp_instr('ação é boa', 'é')"), "6", "instr counts characters"},
        {one("regexp_instr('Água Clara', 'a', 1, 2)"), "8", "second occurrence in multi-byte text"},
        {one("regexp_instr('Água Clara', 'á', 1, 1, 0, 'i')"), "1", "i folds an accented capital"},
        {one("regexp_instr('ação', 'çã', 1, 1, 1)"), "4", "return option 1 gives the position after the match"},
        {one("regexp_instr('abc', 'x')"), "0", "no match gives 0"},
        {one("regexp_instr('abc', 'b', 0)"), kOutOfRange0, "position 0 is out of range"},
        {one("regexp_instr('abc', 'b', 1, 0)"), kOutOfRange0, "occurrence 0 is out of range"},
        {one("regexp_instr('abc', 'b', 1, 1, -1)"), kOutOfRangeMinus1, "negative return option"},
        {one("regexp_instr('abc', 'b', 7)"), "0", "position beyond the end"},
        {one("regexp_instr(null, 'b')"), "<null>", "null source"},
        {one("regexp_instr('abc', 'b', null)"), "<null>", "null position"},
        // REGEXP_COUNT
        {one("regexp_count('123123123123123', '(12)3', 1, 'i')"), "5", "count with a group"},
        {one("regexp_count('123123123123', '123', 3, 'i')"), "3", "count from a position"},
        {one("regexp_count('banana', 'a')"), "3", "count"},
        {one("regexp_count('BANANA', 'a', 1, 'i')"), "3", "count ignoring case"},
        {one("regexp_count('ááá', 'á', 2)"), "2", "count from a character position"},
        {one("regexp_count('abc', 'b', 9)"), "0", "position beyond the end counts nothing"},
        {one("regexp_count('abc', 'b', 0)"), kOutOfRange0, "position 0 is out of range"},
        {one("regexp_count('', 'b')"), "<null>", "empty source is null"},
        {one("regexp_count('abc', null)"), "<null>", "null pattern"},
        // bad patterns
        {one("regexp_substr('abc', '(abc')"), "ORA-12725: unmatched parentheses in regular expression",
         "open parenthesis"},
        {one("regexp_substr('abc', 'abc)')"), "ORA-12725: unmatched parentheses in regular expression",
         "close parenthesis"},
        {one("regexp_substr('abc', '[abc')"), "ORA-12726: unmatched bracket in regular expression", "open bracket"},
        {one("regexp_substr('abc', '(a)\\2')"), "ORA-12727: invalid back reference in regular expression",
         "back reference to a missing group"},
        {one("regexp_substr('abc', '[z-a]')"), "ORA-12728: invalid range in regular expression", "reversed range"},
        {one("regexp_substr('abc', '[[:nothing:]]')"), "ORA-12729: invalid character class in regular expression",
         "unknown class"},
        {one("regexp_substr('abc', 'a{3,2}')"), "ORA-12732: invalid interval value in regular expression",
         "reversed interval"},
        {one("regexp_substr('abc', '" + std::string(513, 'a') + "')"), "ORA-12733: regular expression too long",
         "pattern over 512 bytes"},
        {matches("regexp_like('abc', '(')"), "ORA-12725: unmatched parentheses in regular expression",
         "bad pattern in a condition"},
        // LISTAGG
        {"select listagg(nome, ', ') within group (order by nome) from vorex_rh.funcionario",
         "Ana Souza, Eduardo Lima, Motorista Sem Login", "listagg in order"},
        {"select listagg(nome, ', ') within group (order by nome desc) from vorex_rh.funcionario",
         "Motorista Sem Login, Eduardo Lima, Ana Souza", "listagg in descending order"},
        {"select listagg(username, ',') within group (order by id_funcionario) from vorex_rh.funcionario", "ANA,EDU",
         "listagg skips nulls"},
        {"select listagg(nome, ',') within group (order by username nulls first) from vorex_rh.funcionario",
         "Motorista Sem Login,Ana Souza,Eduardo Lima", "listagg orders null keys first when told"},
        {"select listagg(nome, ',') within group (order by username) from vorex_rh.funcionario",
         "Ana Souza,Eduardo Lima,Motorista Sem Login", "listagg orders null keys last ascending"},
        {"select listagg(username, ',') within group (order by username), count(*), max(nome) "
         "from vorex_rh.funcionario",
         "ANA,EDU|3|Motorista Sem Login", "listagg beside other columns of the select list"},
        {"select listagg(username) within group (order by username) from vorex_rh.funcionario", "ANAEDU",
         "listagg without a delimiter"},
        {"select listagg(codigo_representante, ',') within group (order by codigo_representante desc) "
         "from vorex_fin.representante",
         "31,30,21,20,11,10", "listagg of numbers"},
        {"select id_equipe_venda, listagg(username, ',') within group (order by username) "
         "from vorex_ven.equipe_venda_usuario group by id_equipe_venda order by id_equipe_venda",
         "1|ANA,BRUNO,CARLA;2|DANI", "listagg per group"},
        {"select distinct id_equipe_venda, listagg(username, ',') within group (order by username) "
         "over (partition by id_equipe_venda) from vorex_ven.equipe_venda_usuario order by id_equipe_venda",
         "1|ANA,BRUNO,CARLA;2|DANI", "listagg over a partition"},
        {"select listagg(username, ',') within group (order by username) from vorex_rh.funcionario "
         "where username is null",
         "<null>", "listagg of nulls only"},
        {"select listagg(distinct username, ',') within group (order by username) from vorex_rh.funcionario",
         "ORA-03001: unimplemented feature: LISTAGG (DISTINCT ...)", "listagg of distinct values is not supported"},
        {"select listagg(username, ',' on overflow truncate) within group (order by username) from vorex_rh.funcionario",
         "ORA-03001: unimplemented feature: LISTAGG ... ON OVERFLOW", "listagg on overflow is not supported"},
        {"select listagg(rpad(nome, 2500, '.'), ',') within group (order by nome) from vorex_rh.funcionario", kTooLong,
         "listagg over 4000 bytes"},
    };
}

// Holds no state. Each row gets a new SalesFixture.
class OracleRegex : public ::testing::TestWithParam<RegexCase> {};

// A fresh fixture per row means no row depends on another's side effects.
TEST_P(OracleRegex, GivesOraclesAnswer) {
    SalesFixture fx;
    // The statement's outcome text must equal expected. The reason is streamed into the failure
    // message so a mismatch says which rule broke.
    EXPECT_EQ(outcome(fx.connection(), GetParam().statement), GetParam().expected) << GetParam().reason;
}

// Prefixes the row's index, then keeps letters and digits and turns everything else into '_'. Row
// 0 becomes "row0_like_anchors_at_the_start_of_multi_byte_text".
std::string caseName(const ::testing::TestParamInfo<RegexCase>& info) {
    // Reasons repeat across functions: the row's number keeps names apart.
    std::string n = "row" + std::to_string(info.index) + "_";
    // The cast to unsigned char keeps std::isalnum defined for bytes of non-ASCII text.
    for (const char ch : info.param.reason) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Functions, OracleRegex, ::testing::ValuesIn(cases()), caseName);

// What the server reads when it translates a statement: the pattern must be
// a literal (a parameter is refused before anything runs), and it must not
// mix greedy and non-greedy quantifiers, which the server cannot match as
// Oracle does. The embedded engine reads patterns when the statement runs.
TEST(OracleRegexEngines, PatternsTheServerCannotRead) {
    // A fresh fixture, shared by all the statements below through the lambda's capture.
    SalesFixture fx;
    // Runs a statement with :p bound to the given pattern and returns one string: the first row's
    // first value as shown text, or the error message. This lets success and refusal be compared
    // the same way.
    const auto run = [&fx](const char* sql, const char* pattern) {
        try {
            // The parameter is bound for both statements. In the mixed one it is only concatenated
            // to the result, not used as a pattern.
            const auto rs = fx.connection().execute(sql, {{"p", vx::db::Variant(pattern)}});
            return vx::test::shown(rs.rows.at(0).at(0));
        } catch (const vx::EDatabaseError& e) {
            return e.message().toStdString();
        }
    };
    // The pattern arrives as the bound :p, so it is not a literal in the statement text.
    const char* bound = "select regexp_substr('Pedido 123', :p) from dual";
    // x.*?y is non-greedy and the trailing .* is greedy, the mix the server branch expects to be
    // refused. The empty :p is only appended to the result.
    const char* mixed = "select regexp_substr('xaybyc', 'x.*?y.*') || :p from dual";
    // The two engines answer differently, so each branch expects its own engine's behaviour.
    if (vx::test::TestDatabase::onServer()) {
        EXPECT_EQ(run(bound, "[0-9]+"),
                  "ORA-03001: unimplemented feature: a regular expression that is not a literal, on the database server");
        EXPECT_EQ(run(mixed, ""), "ORA-03001: unimplemented feature: greedy and non-greedy quantifiers in one regular "
                                  "expression, on the database server");
    } else {
        // Here the bound pattern works like a literal. "[0-9]+" finds the digits of "Pedido 123".
        EXPECT_EQ(run(bound, "[0-9]+"), "123");
        // The malformed pattern passes through the bind and fails only when the statement runs,
        // with the same error a literal would give.
        EXPECT_EQ(run(bound, "[0-9"), "ORA-12726: unmatched bracket in regular expression");
        // x.*?y stops at the first y ("xay") and the greedy .* then takes "byc", giving "xaybyc".
        // Appending the empty :p leaves it unchanged.
        EXPECT_EQ(run(mixed, ""), "xaybyc");
    }
}

}  // namespace
