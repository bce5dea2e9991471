// The dialect's conversions, row limits, row locks and PL/SQL blocks, each as
// the application's server gives them, on a fresh database with the sales fixture.
#include "db/Fixture.h"

#include "platform/Exception.h"
#include "platform/db/sqlite/OracleValues.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace vx::db;
using vx::test::SalesFixture;

namespace {

const char* kNls = "BEGIN VOREX.SET_NLS_PARAMETERS; END;";

const char* kTitles = R"SQL(
INSERT INTO VOREX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, TIPO, DESCRICAO) VALUES (2, 'CO', 'Cobrança');
INSERT INTO VOREX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, ID_ESPECIE_COBRANCA, VALOR, DATA_VENCIMENTO) VALUES (1, 1, 2, 10, '2024-04-05 00:00:00');
INSERT INTO VOREX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, ID_ESPECIE_COBRANCA, VALOR, DATA_VENCIMENTO) VALUES (2, 1, 2, 20, '2024-05-05 00:00:00');
)SQL";

// A value in the text form the server's client shows: numbers as TO_CHAR
// writes them without a format, dates as YYYY-MM-DD HH:MM:SS, null as <null>.
std::string shown(const Variant& v) {
    if (v.kind() == Variant::Kind::Null) return "<null>";
    if (v.kind() == Variant::Kind::Number) return vx::db::sqlite::oracleNumberText(v.number(), '.');
    if (v.kind() == Variant::Kind::Date) return toDbText(v.date());
    return v.toUtf8();
}

// Statements run in order on one session; the last one's rows (fields joined
// by "|", rows by ";") or its error message must be `expected`.
struct FeatureCase {
    const char* name;
    std::vector<const char*> statements;
    const char* expected;
};

void PrintTo(const FeatureCase& c, std::ostream* os) { *os << c.statements.back(); }

std::string outcome(vx::db::sqlite::Connection& c, const std::string& sql) {
    try {
        const auto rs = c.execute(sql);
        std::string out;
        for (const auto& row : rs.rows) {
            if (!out.empty()) out += ';';
            for (std::size_t i = 0; i < row.size(); ++i) out += (i ? "|" : "") + shown(row[i]);
        }
        return out;
    } catch (const vx::EDatabaseError& e) {
        return e.message().toStdString();
    }
}

std::vector<FeatureCase> conversionCases() {
    return {
        {"number column equals numeric text", {"select count(*) from vorex_ven.equipe_venda where id_equipe_venda = '1'"},
         "1"},
        {"numeric text on the left", {"select count(*) from vorex_ven.equipe_venda e where '2' = e.id_equipe_venda"}, "1"},
        {"number column against other text",
         {"select count(*) from vorex_ven.equipe_venda where id_equipe_venda = 'abc'"}, "ORA-01722: invalid number"},
        {"number column in a list of texts",
         {"select count(*) from vorex_ven.equipe_venda where id_equipe_venda in ('1', '3')"}, "2"},
        {"number column against text with decimal comma",
         {kNls, "select count(*) from vorex_ven.equipe_venda where codigo_equipe_venda < '100,5'"}, "1"},
        {"number column in a correlated sub-query",
         {"select count(*) from vorex_ven.equipe_venda e where exists (select 1 from dual where e.id_equipe_venda = '1')"},
         "1"},
        {"text column against a number reads the text as a number",
         {"select count(*) from vorex_fin.representante where fone = 1111"}, "1"},
        {"date column against text in the session format",
         {kTitles, kNls, "select count(*) from vorex_fin.titulo_receber where data_vencimento > '10/04/2024'"}, "1"},
        {"date column against text in a list",
         {kTitles, kNls, "select count(*) from vorex_fin.titulo_receber where data_vencimento in ('05/05/2024')"}, "1"},
        {"date column against words",
         {kTitles, kNls, "select count(*) from vorex_fin.titulo_receber where data_vencimento = 'lixo'"},
         "ORA-01858: a non-numeric character was found where a numeric was expected"},
        {"date column against a bad month",
         {kTitles, kNls, "select count(*) from vorex_fin.titulo_receber where data_vencimento = '05/13/2024'"},
         "ORA-01843: not a valid month"},
        {"date column against a bad day",
         {kTitles, kNls, "select count(*) from vorex_fin.titulo_receber where data_vencimento = '32/01/2024'"},
         "ORA-01847: day of month must be between 1 and last day of month"},
        {"date column against a day not in the month",
         {kTitles, kNls, "select count(*) from vorex_fin.titulo_receber where data_vencimento = '30/02/2024'"},
         "ORA-01839: date not valid for month specified"},
        {"date column against a number",
         {kTitles, "select count(*) from vorex_fin.titulo_receber where data_vencimento = 5"},
         "ORA-00932: inconsistent datatypes: expected DATE got NUMBER"},
        {"insert select converts texts as a values list does",
         {kTitles, kNls,
          "insert into vorex_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, id_especie_cobranca, valor, "
          "data_vencimento) select 3, '1', 2, '12,345', '10/06/2024' from dual",
          "select valor || ' ' || to_char(data_vencimento, 'YYYY-MM-DD') from vorex_fin.titulo_receber "
          "where sequencial_titulo_receber = 3"},
         "12,35 2024-06-10"},
        {"insert select with aliases and a union",
         {kTitles, kNls,
          "insert into vorex_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, id_especie_cobranca, valor, "
          "data_vencimento) select 3 s, 1, 2, '1,5' v, '10/06/2024' d from dual union all "
          "select 4, 1, 2, '2,5', '11/06/2024' from dual",
          "select sum(valor) from vorex_fin.titulo_receber where sequencial_titulo_receber > 2"},
         "4"},
        {"insert select of text that is no date fails and stores nothing",
         {kTitles, kNls,
          "insert into vorex_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, id_especie_cobranca, valor, "
          "data_vencimento) select 3, 1, 2, 1, 'lixo' from dual"},
         "ORA-01858: a non-numeric character was found where a numeric was expected"},
        {"insert select of text that is no number",
         {kTitles,
          "insert into vorex_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, id_especie_cobranca, valor, "
          "data_vencimento) select 3, 1, 2, 'dez', sysdate from dual"},
         "ORA-01722: invalid number"},
    };
}

std::vector<FeatureCase> rowAndFormCases() {
    return {
        {"rownum limits the rows", {"select count(*) from (select 1 from vorex_fin.representante where rownum <= 4)"},
         "4"},
        {"rownum below a bound", {"select count(*) from (select 1 from vorex_fin.representante where rownum < 3)"}, "2"},
        {"rownum equal to one", {"select codigo_representante from vorex_fin.representante where tipo_agente = 'V' "
                                 "and rownum = 1 order by 1"},
         "20"},
        {"rownum equal to two gives no row",
         {"select count(*) from (select 1 from vorex_fin.representante where rownum = 2)"}, "0"},
        {"rownum above zero keeps every row",
         {"select count(*) from (select 1 from vorex_fin.representante where rownum > 0)"}, "6"},
        {"rownum counts before grouping",
         {"select count(*) from vorex_fin.representante r where r.tipo_agente <> 'G' and rownum <= 2"}, "2"},
        {"rownum with a bound after between",
         {"select count(*) from (select 1 from vorex_fin.representante where codigo_representante between 10 and 30 "
          "and rownum <= 3)"},
         "3"},
        {"top rows of a sorted sub-query",
         {"select codigo_representante from (select * from vorex_fin.representante order by codigo_representante desc) "
          "where rownum <= 2"},
         "31;30"},
        {"rownum in the select list numbers the rows",
         {"select rownum, codigo_representante from vorex_fin.representante where tipo_agente in ('G', 'S') order by 2"},
         "1|10;2|11"},
        {"rownum in an OR is refused",
         {"select 1 from vorex_fin.representante where rownum <= 2 or tipo_agente = 'G'"},
         "ORA-03001: unimplemented feature: ROWNUM in a condition with OR"},
        {"fetch first rows", {"select codigo_representante from vorex_fin.representante order by 1 fetch first 2 rows only"},
         "10;11"},
        {"fetch first row", {"select codigo_representante from vorex_fin.representante order by 1 desc fetch first row only"},
         "31"},
        {"offset and fetch next",
         {"select codigo_representante from vorex_fin.representante order by 1 offset 2 rows fetch next 2 rows only"},
         "20;21"},
        {"offset alone", {"select codigo_representante from vorex_fin.representante order by 1 offset 4 rows"}, "30;31"},
        {"fetch with ties is refused",
         {"select 1 from vorex_fin.representante order by 1 fetch first 2 rows with ties"},
         "ORA-03001: unimplemented feature: FETCH ... WITH TIES"},
        {"extract year month and day",
         {"select extract(year from date '2024-03-05') || '/' || extract(month from date '2024-03-05') || '/' || "
          "extract(day from date '2024-03-05') from dual"},
         "2024/3/5"},
        {"extract of a null date", {"select nvl(to_char(extract(year from to_date(''))), 'nulo') from dual"}, "nulo"},
        {"extract hour of a date is refused", {"select extract(hour from sysdate) from dual"},
         "ORA-30076: invalid extract field for extract source"},
        {"trim leading", {"select trim(leading 'x' from 'xxaxx') from dual"}, "axx"},
        {"trim trailing", {"select trim(trailing 'x' from 'xxaxx') from dual"}, "xxa"},
        {"trim both", {"select trim(both 'x' from 'xxaxx') from dual"}, "a"},
        {"trim a character", {"select trim('0' from '00120') from dual"}, "12"},
        {"trim leading blanks", {"select trim(leading from '  a ') || '|' from dual"}, "a |"},
        {"trim to nothing is null", {"select nvl(trim(both 'x' from 'xxx'), 'nulo') from dual"}, "nulo"},
        {"trim set of two characters is refused", {"select trim(leading 'xy' from 'xya') from dual"},
         "ORA-30001: trim set should have only one character"},
    };
}

class OracleFeatures : public ::testing::TestWithParam<FeatureCase> {};

TEST_P(OracleFeatures, GiveTheServersAnswer) {
    const FeatureCase& c = GetParam();
    SalesFixture fx;
    auto& connection = fx.connection();
    for (std::size_t i = 0; i + 1 < c.statements.size(); ++i) {
        const std::string s = c.statements[i];
        if (s.find(';') != std::string::npos && s.rfind("BEGIN", 0) != 0) fx.db.exec(s);
        else connection.execute(s);
    }
    EXPECT_EQ(outcome(connection, c.statements.back()), c.expected);
}

std::string caseName(const ::testing::TestParamInfo<FeatureCase>& info) {
    std::string n;
    for (const char ch : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Conversions, OracleFeatures, ::testing::ValuesIn(conversionCases()), caseName);
INSTANTIATE_TEST_SUITE_P(RowsAndForms, OracleFeatures, ::testing::ValuesIn(rowAndFormCases()), caseName);

// A bound text compared with a NUMBER column is read as a number, as a literal is.
TEST(OracleConversions, BoundTextAgainstANumberColumn) {
    SalesFixture fx;
    const auto count = [&fx](const char* value) {
        try {
            return shown(fx.connection()
                             .execute("select count(*) from vorex_ven.equipe_venda where codigo_equipe_venda = :c",
                                      {{"c", Variant(value)}})
                             .rows.at(0)[0]);
        } catch (const vx::EDatabaseError& e) {
            return e.message().toStdString();
        }
    };
    EXPECT_EQ(count("200"), "1");
    EXPECT_EQ(count("2OO"), "ORA-01722: invalid number");
}

// SELECT ... FOR UPDATE: the session holds the rows it selected until COMMIT or
// ROLLBACK; another session asking for one of them with NOWAIT is refused,
// rows nobody holds are free, and without NOWAIT the other session waits.
const char* kBusy = "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired";

TEST(RowLocks, ASessionHoldsTheRowsItSelectedForUpdateUntilItCommits) {
    SalesFixture fx;
    auto& first = fx.connection();
    auto second = fx.db.openAnother();
    EXPECT_EQ(outcome(first, "select descricao from vorex_ven.equipe_venda where id_equipe_venda = 1 for update"),
              "EQUIPE SUL");
    const char* row1 = "select descricao from vorex_ven.equipe_venda where id_equipe_venda = 1 for update nowait";
    const char* row2 = "select descricao from vorex_ven.equipe_venda where id_equipe_venda = 2 for update nowait";
    EXPECT_EQ(outcome(*second, row1), kBusy);
    EXPECT_EQ(outcome(*second, row2), "SÓ VENDEDORES");
    EXPECT_EQ(outcome(first, row2), kBusy);
    // Its own rows a session may select for update again.
    EXPECT_EQ(outcome(first, row1), "EQUIPE SUL");
    first.execute("COMMIT");
    EXPECT_EQ(outcome(*second, row1), "EQUIPE SUL");
    second->rollback();
    EXPECT_EQ(outcome(first, row1), "EQUIPE SUL");
}

TEST(RowLocks, ClosingTheSessionAndARollbackInABlockEndItsLocks) {
    SalesFixture fx;
    auto& first = fx.connection();
    auto second = fx.db.openAnother();
    EXPECT_EQ(outcome(*second, "select id_equipe_venda_membro from vorex_ven.equipe_venda_membro m, "
                               "vorex_fin.representante r where m.codigo_representante = r.codigo_representante "
                               "and r.codigo_representante = 20 for update nowait"),
              "102");
    // Both tables of a join are locked.
    EXPECT_EQ(outcome(first, "select 1 from vorex_fin.representante where codigo_representante = 20 for update nowait"),
              kBusy);
    EXPECT_EQ(outcome(first, "select 1 from vorex_fin.representante where codigo_representante = 21 for update nowait"),
              "1");
    second.reset();
    EXPECT_EQ(outcome(first, "select 1 from vorex_fin.representante where codigo_representante = 20 for update nowait"),
              "1");
    first.execute("BEGIN ROLLBACK; END;");
    auto third = fx.db.openAnother();
    EXPECT_EQ(outcome(*third, "select 1 from vorex_fin.representante where codigo_representante = 20 for update nowait"),
              "1");
}

TEST(RowLocks, WithoutNowaitTheOtherSessionWaitsForTheRow) {
    SalesFixture fx;
    auto& first = fx.connection();
    auto second = fx.db.openAnother();
    first.execute("select 1 from vorex_ven.equipe_venda where id_equipe_venda = 3 for update");
    std::thread releaser([&first] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        first.commit();
    });
    const std::string waited =
        outcome(*second, "select descricao from vorex_ven.equipe_venda where id_equipe_venda = 3 for update");
    releaser.join();
    EXPECT_EQ(waited, "SEM MEMBROS");
    EXPECT_EQ(outcome(first, "select 1 from vorex_ven.equipe_venda where id_equipe_venda = 3 for update wait 1"),
              "ORA-30006: resource busy; acquire with WAIT timeout expired");
}

TEST(RowLocks, QueriesWhoseRowsAreNoTableRowsAreRefused) {
    SalesFixture fx;
    for (const char* sql : {"select distinct tipo_agente from vorex_fin.representante for update",
                            "select count(*) from vorex_fin.representante for update",
                            "select 1 from dual union select 2 from dual for update"}) {
        EXPECT_EQ(outcome(fx.connection(), sql), "ORA-01786: FOR UPDATE of this query expression is not allowed") << sql;
    }
    EXPECT_EQ(outcome(fx.connection(), "select 1 from dual for update skip locked"),
              "ORA-03001: unimplemented feature: FOR UPDATE SKIP LOCKED");
}

}  // namespace
