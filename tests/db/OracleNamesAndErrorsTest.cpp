// The server's errors for statements SQLite alone would run differently, the
// column names the server gives to expressions, and a table's own name as the
// qualifier of its columns, on a fresh database with the sales fixture.
#include "db/Fixture.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

using namespace vx::db;
using vx::test::SalesFixture;

namespace {

template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string n;
    // Every character that is not a letter or digit becomes '_', so "select without list" gives
    // "select_without_list". Two names that differ only in punctuation or blanks would give the
    // same test name. The cast to unsigned char keeps std::isalnum defined for the bytes of
    // accented letters, whose plain char value can be negative.
    for (const char ch : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return n;
}

// A statement the server refuses, its message, and (optionally) a query whose
// single value shows that nothing changed.
struct RefusedCase {
    // Test name source. Fed through caseName, so it may hold blanks and punctuation.
    const char* name;
    // Run as it stands through the fixture's connection. It must raise vx::EDatabaseError for the
    // case to pass.
    const char* sql;
    // Expected text of the error. It is used on the embedded database, and also on the server when
    // messageOnServer is null.
    const char* message;
    // Optional query run after the refused statement. It must yield exactly one row, whose first
    // value shows the data the statement tried to change.
    const char* check = nullptr;
    // Compared as a std::string with the check query's first value converted to text. It has to be
    // set whenever check is.
    const char* checkValue = nullptr;
    // The server names the violated constraint, as Oracle does; the embedded file cannot.
    const char* messageOnServer = nullptr;
};

// Lets gtest print the SQL text when it reports a failing parameter, instead of the raw bytes of
// the struct.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.sql; }

// Holds no state. Each case builds its own SalesFixture inside the test body.
class RefusedLikeTheServer : public ::testing::TestWithParam<RefusedCase> {};

// Passes only if execute throws vx::EDatabaseError with the expected text. FAIL() is a fatal
// failure that returns from the test, so when nothing is thrown the check query never runs.
// Exceptions of any other type are not caught here and reach gtest as a failure.
TEST_P(RefusedLikeTheServer, WithItsMessageAndNothingChanged) {
    const RefusedCase& c = GetParam();
    // A fresh fixture per case keeps one case's changes from reaching another. The check query
    // therefore sees only what this statement left behind.
    SalesFixture fx;
    try {
        fx.connection().execute(c.sql);
        FAIL() << "no error for " << c.sql;
    } catch (const vx::EDatabaseError& e) {
        // The server text is chosen only when both hold: the run is on the server, and the case
        // gives a server message. For "updating a parent key that has children" the server expects
        // the text with the constraint name, which the embedded run expects without.
        EXPECT_EQ(e.message().toStdString(),
                  vx::test::TestDatabase::onServer() && c.messageOnServer ? c.messageOnServer : c.message);
    }
    // Cases without a check, such as the plain SELECT errors, stop after the message comparison.
    if (c.check) {
        const auto rs = fx.connection().execute(c.check);
        // The ASSERT ends the test before rows[0] is indexed if the check query returned no row.
        ASSERT_EQ(rs.rows.size(), 1u);
        EXPECT_EQ(rs.rows[0][0].toString().toStdString(), c.checkValue);
    }
}

const char* kMissing = "ORA-00936: missing expression";
const char* kSeveralRows = "ORA-01427: single-row subquery returns more than one row";
// Used only as a server message: it carries the constraint name that the embedded messages leave
// out.
const char* kMembersOfTeam =
    "ORA-02292: integrity constraint (VOREX_VEN.EQUIPE_VENDA_MEMBRO_ID_EQUIPE_VENDA_FKEY) violated - child record found";
// Description and id are joined so one value catches a change to either column. For team 100 the
// unchanged value is "EQUIPE SUL/1", and the parent-key updates try to change both columns.
const char* kTeamOne = "select descricao || '/' || id_equipe_venda from vorex_ven.equipe_venda where codigo_equipe_venda = 100";

// Each case becomes a test named by caseName from its name field. For the last case, check and
// checkValue are null, so only the message is compared there.
INSTANTIATE_TEST_SUITE_P(
    Errors, RefusedLikeTheServer,
    ::testing::Values(
        RefusedCase{"select without list", "SELECT FROM DUAL", kMissing},
        RefusedCase{"operator without operand", "SELECT 1 + FROM DUAL", kMissing},
        RefusedCase{"condition without operand", "select * from vorex_ven.equipe_venda where descricao = ", kMissing},
        RefusedCase{"scalar subquery with several rows",
                    "select (select codigo_representante from vorex_ven.equipe_venda_membro where id_equipe_venda = 1) "
                    "from dual",
                    kSeveralRows},
        RefusedCase{"correlated subquery with several rows for one team",
                    "select e.codigo_equipe_venda, (select m.codigo_representante from vorex_ven.equipe_venda_membro m "
                    "where m.id_equipe_venda = e.id_equipe_venda) from vorex_ven.equipe_venda e",
                    kSeveralRows},
        RefusedCase{"subquery in a condition with several rows",
                    "select count(*) from vorex_ven.equipe_venda where id_equipe_venda = "
                    "(select id_equipe_venda from vorex_ven.equipe_venda_membro)",
                    kSeveralRows},
        RefusedCase{"grouped subquery with several rows",
                    "select (select id_equipe_venda from vorex_ven.equipe_venda_membro group by id_equipe_venda) "
                    "from dual",
                    kSeveralRows},
        RefusedCase{"update from a subquery with several rows",
                    "update vorex_ven.equipe_venda set descricao = (select username from vorex_ven.equipe_venda_usuario "
                    "where id_equipe_venda = 1) where id_equipe_venda = 1",
                    kSeveralRows, kTeamOne, "EQUIPE SUL/1"},
        RefusedCase{"aggregate beside a plain column", "select descricao, count(*) from vorex_ven.equipe_venda",
                    "ORA-00937: not a single-group group function"},
        RefusedCase{"column outside the groups",
                    "select descricao, count(*) from vorex_ven.equipe_venda group by codigo_equipe_venda",
                    "ORA-00979: not a GROUP BY expression"},
        RefusedCase{"outer join inside OR",
                    "select e.descricao from vorex_ven.equipe_venda e, vorex_fin.grupo_regiao_venda g "
                    "where e.id_grupo_regiao_venda = g.id_grupo_regiao_venda (+) or e.id_equipe_venda = 1",
                    "ORA-01719: outer join operator (+) not allowed in operand of OR or IN"},
        RefusedCase{"outer-joined column compared with IN",
                    "select e.descricao from vorex_ven.equipe_venda e, vorex_fin.grupo_regiao_venda g "
                    "where e.id_grupo_regiao_venda = g.id_grupo_regiao_venda (+) and g.descricao (+) in ('Sul', 'Norte')",
                    "ORA-01719: outer join operator (+) not allowed in operand of OR or IN"},
        RefusedCase{"updating a parent key that has children",
                    "update vorex_ven.equipe_venda set id_equipe_venda = 9 where id_equipe_venda = 1",
                    "ORA-02292: integrity constraint violated - child record found", kTeamOne, "EQUIPE SUL/1", kMembersOfTeam},
        RefusedCase{"updating a parent key with the other columns",
                    "update vorex_ven.equipe_venda set id_equipe_venda = 9, codigo_equipe_venda = 900, descricao = 'X' "
                    "where id_equipe_venda = 1",
                    "ORA-02292: integrity constraint violated - child record found", kTeamOne, "EQUIPE SUL/1", kMembersOfTeam},
        RefusedCase{"updating a reference to a missing parent",
                    "update vorex_ven.equipe_venda set id_grupo_regiao_venda = 99 where id_equipe_venda = 1",
                    "ORA-02291: integrity constraint violated - parent key not found", kTeamOne, "EQUIPE SUL/1",
                    "ORA-02291: integrity constraint (VOREX_VEN.EQUIPE_VENDA_ID_GRUPO_REGIAO_VENDA_FKEY) violated - parent key "
                    "not found"},
        RefusedCase{"moving a member to a missing team",
                    "update vorex_ven.equipe_venda_membro set id_equipe_venda = 99 where id_equipe_venda_membro = 101",
                    "ORA-02291: integrity constraint violated - parent key not found", nullptr, nullptr,
                    "ORA-02291: integrity constraint (VOREX_VEN.EQUIPE_VENDA_MEMBRO_ID_EQUIPE_VENDA_FKEY) violated - parent key "
                    "not found"}),
    caseName<RefusedCase>);

// A query, its column names as the dataset shows them, and its rows (fields
// joined by "|", null as "<null>").
struct QueryCase {
    // Test name source, passed through caseName.
    const char* name;
    // Statement as separate lines, handed to the fixture's query as they are. PrintTo joins them
    // with spaces for display.
    QStringList sql;
    // Expected field names in order, compared exactly against what the opened dataset reports.
    QStringList columns;
    // Expected rows, each formatted as fields joined by "|" with null written as "<null>". An
    // empty list skips the row check, as for SYSDATE, whose value changes from run to run.
    QStringList rows;
};

// Joins the lines with single spaces so a failing parameter prints as one statement.
void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.sql.join(' ').toStdString(); }

// Holds no state. Each case opens its query on a fresh SalesFixture.
class AnswersLikeTheServer : public ::testing::TestWithParam<QueryCase> {};

// Opens the query and walks it from first() until eof(). Each row is built by reading every field
// by index. The field names are compared after the walk, and the rows only when the case lists
// some.
TEST_P(AnswersLikeTheServer, WithItsColumnNamesAndRows) {
    const QueryCase& c = GetParam();
    SalesFixture fx;
    auto q = fx.query(c.sql);
    q->open();
    QStringList rows;
    // first() positions on the first row before the eof() test. An empty result leaves rows empty.
    for (q->first(); !q->eof(); q->next()) {
        QStringList values;
        for (int i = 0; i < q->fieldCount(); ++i)
            values << (q->field(i).isNull() ? QStringLiteral("<null>") : q->field(i).asString());
        rows << values.join('|');
    }
    EXPECT_EQ(q->fieldNames(), c.columns);
    // Guards the rows comparison. With no expected rows, even a query that returns rows passes on
    // its names alone.
    if (!c.rows.isEmpty()) {
        EXPECT_EQ(rows, c.rows);
    }
}

// The NEXTVAL case expects "1" because each case starts on a new fixture. Cases with a line break
// in sql are joined only for display, not for the query.
INSTANTIATE_TEST_SUITE_P(
    NamesAndRows, AnswersLikeTheServer,
    ::testing::Values(
        // Column names of expressions
        QueryCase{"sysdate", {"SELECT SYSDATE FROM DUAL"}, {"SYSDATE"}, {}},
        QueryCase{"next value of a sequence", {"SELECT VOREX_VEN.SQ_EQUIPE_VENDA.NEXTVAL FROM DUAL"}, {"NEXTVAL"}, {"1"}},
        QueryCase{"expressions, columns and aliases",
                  {"select nvl(id_grupo_regiao_venda, 0), e.descricao, codigo_equipe_venda codigo,",
                   "       'Equipe ' || codigo_equipe_venda, user",
                   "  from vorex_ven.equipe_venda e where id_equipe_venda < 3 order by 2"},
                  {"NVL(ID_GRUPO_REGIAO_VENDA,0)", "DESCRICAO", "CODIGO", "'EQUIPE '||CODIGO_EQUIPE_VENDA", "USER"},
                  {"1|EQUIPE SUL|100|Equipe 100|DEMO", "0|SÓ VENDEDORES|200|Equipe 200|DEMO"}},
        QueryCase{"star keeps the table's names",
                  {"select * from vorex_ven.equipe_venda where id_equipe_venda = 3"},
                  {"ID_EQUIPE_VENDA", "CODIGO_EQUIPE_VENDA", "DESCRICAO", "AGENDA_CARREGAMENTO", "ID_GRUPO_REGIAO_VENDA"},
                  {"3|300|SEM MEMBROS|<null>|<null>"}},
        QueryCase{"inline view read by the names of its expressions",
                  {"SELECT * FROM (", "select codigo_equipe_venda, nvl(agenda_carregamento, '-') from vorex_ven.equipe_venda",
                   ")", "/* Clausula WHERE */", "WHERE \"NVL(AGENDA_CARREGAMENTO,'-')\" = '-'", "/* Clausula ORDER BY */",
                   "ORDER BY \"CODIGO_EQUIPE_VENDA\" DESC /* ORDER DESC */"},
                  {"CODIGO_EQUIPE_VENDA", "NVL(AGENDA_CARREGAMENTO,'-')"},
                  {"300|-", "200|-"}},
        // A table's own name as qualifier
        QueryCase{"own table name in list, condition and order",
                  {"SELECT EQUIPE_VENDA.DESCRICAO FROM VOREX_VEN.EQUIPE_VENDA",
                   " WHERE EQUIPE_VENDA.ID_EQUIPE_VENDA < 3 ORDER BY EQUIPE_VENDA.DESCRICAO DESC"},
                  {"DESCRICAO"},
                  {"SÓ VENDEDORES", "EQUIPE SUL"}},
        QueryCase{"schema, table and column",
                  {"select vorex_ven.equipe_venda.codigo_equipe_venda from vorex_ven.equipe_venda",
                   " order by vorex_ven.equipe_venda.codigo_equipe_venda desc"},
                  {"CODIGO_EQUIPE_VENDA"},
                  {"300", "200", "100"}},
        QueryCase{"own table names in an outer join and a correlated subquery",
                  {"select equipe_venda.id_equipe_venda, grupo_regiao_venda.descricao,",
                   "       (select count(*) from vorex_ven.equipe_venda_membro",
                   "         where equipe_venda_membro.id_equipe_venda = equipe_venda.id_equipe_venda) membros",
                   "  from vorex_ven.equipe_venda, vorex_fin.grupo_regiao_venda",
                   " where equipe_venda.id_grupo_regiao_venda = grupo_regiao_venda.id_grupo_regiao_venda (+)",
                   " order by 1"},
                  {"ID_EQUIPE_VENDA", "DESCRICAO", "MEMBROS"},
                  {"1|Sul|2", "2|<null>|1", "3|<null>|0"}},
        // Queries the server runs
        QueryCase{"scalar subquery with one row or none",
                  {"select e.id_equipe_venda, (select m.codigo_representante from vorex_ven.equipe_venda_membro m",
                   " where m.id_equipe_venda = e.id_equipe_venda and m.codigo_representante > 11) repr",
                   "  from vorex_ven.equipe_venda e order by 1"},
                  {"ID_EQUIPE_VENDA", "REPR"},
                  {"1|20", "2|21", "3|<null>"}},
        QueryCase{"distinct scalar subquery of one value",
                  {"select (select distinct id_equipe_venda from vorex_ven.equipe_venda_membro where id_equipe_venda = 1) "
                   "equipe from dual"},
                  {"EQUIPE"},
                  {"1"}},
        QueryCase{"grouped by a column and an expression",
                  {"select e.descricao, upper(e.agenda_carregamento) agenda, count(*) n, nvl(max(m.codigo_representante), 0) + 1 m",
                   "  from vorex_ven.equipe_venda e, vorex_ven.equipe_venda_membro m",
                   " where m.id_equipe_venda = e.id_equipe_venda",
                   " group by e.descricao, upper(e.agenda_carregamento) having count(*) > 0 order by 1"},
                  {"DESCRICAO", "AGENDA", "N", "M"},
                  {"EQUIPE SUL|SEG-QUA|2|21", "SÓ VENDEDORES|<null>|1|22"}},
        QueryCase{"grouped by a quoted column beside constants and an analytic count",
                  {"select \"DESCRICAO\", 'x' k, count(*) over () total, count(*) n",
                   "  from vorex_ven.equipe_venda e group by e.\"DESCRICAO\" order by 1"},
                  {"DESCRICAO", "K", "TOTAL", "N"},
                  {"EQUIPE SUL|x|3|1", "SEM MEMBROS|x|3|1", "SÓ VENDEDORES|x|3|1"}}),
    caseName<QueryCase>);

}  // namespace
