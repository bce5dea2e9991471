// The dialect's conversions, row limits, row locks and PL/SQL blocks, each as
// the application's server gives them, on a fresh database with the sales fixture.
#include "db/Fixture.h"
#include "db/StatementOutcome.h"

#include "platform/Exception.h"
#include "platform/db/sqlite/OracleValues.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace vx::db;
using vx::test::SalesFixture;
using vx::test::outcome;
using vx::test::shown;

namespace {

// A PL/SQL block run as a setup statement. The cases after it read dates as day/month/year
// ('10/04/2024') and numbers with a decimal comma ('100,5', '12,345').
const char* kNls = "BEGIN VOREX.SET_NLS_PARAMETERS; END;";

// Three INSERTs in one raw string. Because it holds ';' and does not begin with "BEGIN", the test
// runs it through fx.db.exec. Two titles of values 10 and 20 fall due on 2024-04-05 and
// 2024-05-05, so a date comparison can count either one of them.
const char* kTitles = R"SQL(
INSERT INTO VOREX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, TIPO, DESCRICAO) VALUES (2, 'CO', 'Cobrança');
INSERT INTO VOREX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, ID_ESPECIE_COBRANCA, VALOR, DATA_VENCIMENTO) VALUES (1, 1, 2, 10, '2024-04-05 00:00:00');
INSERT INTO VOREX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, ID_ESPECIE_COBRANCA, VALOR, DATA_VENCIMENTO) VALUES (2, 1, 2, 20, '2024-05-05 00:00:00');
)SQL";

// Statements run in order on one session; the last one's rows (fields joined
// by "|", rows by ";") or its error message must be `expected`.
struct FeatureCase {
    // Also the test's name after caseName replaces every character that is not a letter or digit
    // with '_'; names must stay unique within a suite in that form.
    const char* name;
    // At least one statement, since the test uses back(). The ones before the last set up the
    // session or the data, and only the last is compared.
    std::vector<const char*> statements;
    // What outcome() gives for the last statement: joined rows, an empty string when there are no
    // rows, or the error message.
    const char* expected;
};

// Used by gtest to print a failing parameter, so the report shows the checked statement and not
// the struct's bytes.
void PrintTo(const FeatureCase& c, std::ostream* os) { *os << c.statements.back(); }

// A text against a NUMBER column is read as a number, and a text against a DATE column is read in
// the session format after kNls. Example: '> 10/04/2024' leaves out the title due 05/04 and counts
// the one due 05/05, giving 1. Bad texts fail with the matching date error: '31/04/2024' is
// ORA-01839, '05/13/2024' is ORA-01843 and 'lixo' is ORA-01858. The insert-select cases show a
// SELECT list converted as a VALUES list would be: '12,345' is read back as 12,35.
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
        {"date column between texts",
         {kTitles, kNls,
          "select count(*) from vorex_fin.titulo_receber where data_vencimento between '01/04/2024' and '30/04/2024'"},
         "1"},
        {"number column not between texts",
         {"select count(*) from vorex_ven.equipe_venda where id_equipe_venda not between '1' and '2'"}, "1"},
        {"date column between a bad date",
         {kTitles, kNls,
          "select count(*) from vorex_fin.titulo_receber where data_vencimento between '01/04/2024' and '31/04/2024'"},
         "ORA-01839: date not valid for month specified"},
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

// The fixture's representante table has six rows, coded 10, 11, 20, 21, 30 and 31. So offset 2
// with fetch next 2 gives "20;21", and offset 4 gives "30;31". ROWNUM = 2 gives no row, because
// the first candidate row would be number 1, fails the test, and so no row ever becomes number 2.
// ROWNUM inside an OR and FETCH ... WITH TIES are refused with ORA-03001.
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
        // The table named with its schema and no alias: its rows are still named by its own name.
        {"rownum counts before grouping a table without alias",
         {"select count(*) from vorex_fin.representante where rownum < 3"}, "2"},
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
        {"rownum with an order and for update",
         {"select codigo_representante from vorex_fin.representante where rownum <= 1 order by 1 for update"}, "10"},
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
        {"a column named offset is no clause", {"select offset from (select 7 offset from dual)"}, "7"},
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

// The blocks write what they found into a user's name, read back by the last statement.
const char* kNameOf = "select nome from vorex.usuario where username = 'PLSQL'";

// Builds a block that picks a word from n: above 3 gives grande, above 1 gives medio, and anything
// else pearns pequeno. For example, 5 gives grande, 2 gives medio and 0 gives pequeno. The block
// stores the word as the name of user PLSQL, which kNameOf then reads.
std::string grading(int n) {
    return "DECLARE v_n NUMBER := " + std::to_string(n) +
           "; v_t VARCHAR2(10) := 'nada'; BEGIN IF v_n > 3 THEN v_t := 'grande'; ELSIF v_n > 1 THEN v_t := 'medio'; "
           "ELSIF v_n IS NULL THEN v_t := 'nulo'; ELSE v_t := 'pequeno'; END IF; "
           "INSERT INTO VOREX.USUARIO (USERNAME, NOME) VALUES ('PLSQL', v_t); END;";
}

// Each block writes what it found into user PLSQL's name, and kNameOf reads it back, or the
// block's own error is the expected outcome. Stored procedures and functions are created in one
// statement and then called by a later one. The last five cases check that constructs outside the
// subset fail with ORA-06550 and the position of the construct.
std::vector<FeatureCase> plsqlCases() {
    // Static because FeatureCase keeps only const char*. The strings must outlive this function
    // and every test that copies the cases, or the c_str() pointers would point at freed memory.
    static const std::string big = grading(5), middle = grading(2), small = grading(0);
    return {
        {"if takes the first true branch", {big.c_str(), kNameOf}, "grande"},
        {"elsif takes its branch", {middle.c_str(), kNameOf}, "medio"},
        {"else when no condition holds", {small.c_str(), kNameOf}, "pequeno"},
        {"a null condition is not true",
         {"DECLARE v NUMBER; t VARCHAR2(10) := 'x'; BEGIN IF v > 1 THEN t := 'sim'; ELSE t := 'nao'; END IF; "
          "INSERT INTO VOREX.USUARIO (USERNAME, NOME) VALUES ('PLSQL', t); END;",
          kNameOf},
         "nao"},
        {"date variables and date arithmetic",
         {"DECLARE d DATE := DATE '2024-02-28'; n NUMBER := 2; BEGIN d := d + n; "
          "INSERT INTO VOREX.USUARIO (USERNAME, NOME, DATA_CADASTRO) VALUES ('PLSQL', TO_CHAR(d, 'DD/MM/YYYY'), d); END;",
          "select nome || ' ' || to_char(data_cadastro, 'YYYY-MM-DD') from vorex.usuario where username = 'PLSQL'"},
         "01/03/2024 2024-03-01"},
        {"a number variable keeps its scale",
         {"DECLARE v NUMBER(5,2) := 1.005; BEGIN INSERT INTO VOREX.USUARIO (USERNAME, NOME) VALUES ('PLSQL', v); END;",
          kNameOf},
         "1.01"},
        {"select into a variable",
         {"DECLARE v VARCHAR2(100); BEGIN SELECT RAZAO_SOCIAL INTO v FROM VOREX_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2; "
          "INSERT INTO VOREX.USUARIO (USERNAME, NOME) VALUES ('PLSQL', UPPER(v)); END;",
          kNameOf},
         "DISTRIBUIDORA SÃO JOÃO"},
        {"too long a text for the variable",
         {"DECLARE v VARCHAR2(3); BEGIN v := 'abcd'; END;"},
         "ORA-06502: PL/SQL: numeric or value error: character string buffer too small"},
        {"a text that is no number for a number variable",
         {"DECLARE v NUMBER := 'dez'; BEGIN NULL; END;"},
         "ORA-06502: PL/SQL: numeric or value error: character to number conversion error"},
        {"raise_application_error in a branch",
         {"DECLARE n NUMBER; BEGIN SELECT COUNT(*) INTO n FROM VOREX_VEN.EQUIPE_VENDA; IF n > 2 THEN "
          "RAISE_APPLICATION_ERROR(-20010, 'Equipes demais: ' || n); END IF; END;"},
         "ORA-20010: Equipes demais: 3"},
        {"others handler sees sqlerrm and sqlcode",
         {"BEGIN RAISE_APPLICATION_ERROR(-20001, 'Bloqueada'); EXCEPTION WHEN OTHERS THEN "
          "INSERT INTO VOREX.USUARIO (USERNAME, NOME) VALUES ('PLSQL', SQLCODE || ' ' || SQLERRM); END;",
          kNameOf},
         "-20001 ORA-20001: Bloqueada"},
        {"no_data_found handler",
         {"DECLARE v NUMBER; BEGIN SELECT 1 INTO v FROM DUAL WHERE 1 = 0; EXCEPTION WHEN NO_DATA_FOUND THEN "
          "INSERT INTO VOREX.USUARIO (USERNAME, NOME) VALUES ('PLSQL', 'sem dados ' || SQLCODE); END;",
          kNameOf},
         "sem dados 100"},
        {"too_many_rows without a handler",
         {"DECLARE v NUMBER; BEGIN SELECT ID_EQUIPE_VENDA INTO v FROM VOREX_VEN.EQUIPE_VENDA; END;"},
         "ORA-01422: exact fetch returns more than requested number of rows"},
        {"a handler of another exception lets it through",
         {"DECLARE v NUMBER; BEGIN v := 1 / 0; EXCEPTION WHEN NO_DATA_FOUND THEN NULL; END;"},
         "ORA-01476: divisor is equal to zero"},
        {"zero_divide handler", {"DECLARE v NUMBER; BEGIN v := 1 / 0; EXCEPTION WHEN ZERO_DIVIDE OR VALUE_ERROR THEN "
                                 "INSERT INTO VOREX.USUARIO (USERNAME, NOME) VALUES ('PLSQL', 'divisao'); END;",
                                 kNameOf},
         "divisao"},
        {"raise in a handler raises again",
         {"BEGIN RAISE_APPLICATION_ERROR(-20002, 'De novo'); EXCEPTION WHEN OTHERS THEN RAISE; END;"},
         "ORA-20002: De novo"},
        {"raise of a predefined exception", {"BEGIN RAISE NO_DATA_FOUND; END;"}, "ORA-01403: no data found"},
        {"a handled exception keeps the work done before it",
         {"BEGIN INSERT INTO VOREX.USUARIO (USERNAME, NOME) VALUES ('PLSQL', 'antes'); "
          "RAISE_APPLICATION_ERROR(-20003, 'x'); EXCEPTION WHEN OTHERS THEN NULL; END;",
          kNameOf},
         "antes"},
        {"an inner block handles its own exception",
         {"DECLARE t VARCHAR2(20) := 'inicio'; BEGIN BEGIN t := 'dentro'; RAISE_APPLICATION_ERROR(-20004, 'x'); "
          "EXCEPTION WHEN OTHERS THEN t := t || '+tratado'; END; "
          "INSERT INTO VOREX.USUARIO (USERNAME, NOME) VALUES ('PLSQL', t); END;",
          kNameOf},
         "dentro+tratado"},
        {"a stored procedure with declarations",
         {"CREATE OR REPLACE PROCEDURE VOREX.CONTA_EQUIPES (p_minimo NUMBER) AS v_total NUMBER := 0; "
          "v_texto VARCHAR2(30); BEGIN SELECT COUNT(*) INTO v_total FROM VOREX_VEN.EQUIPE_VENDA; "
          "IF v_total < p_minimo THEN RAISE_APPLICATION_ERROR(-20020, 'Poucas equipes'); ELSE "
          "v_texto := v_total || ' equipes'; END IF; "
          "INSERT INTO VOREX.USUARIO (USERNAME, NOME) VALUES ('PLSQL', v_texto); END;",
          "BEGIN VOREX.CONTA_EQUIPES(2); END;", kNameOf},
         "3 equipes"},
        {"a stored procedure raises from its body",
         {"CREATE OR REPLACE PROCEDURE VOREX.CONTA_EQUIPES (p_minimo NUMBER) AS v_total NUMBER; BEGIN "
          "SELECT COUNT(*) INTO v_total FROM VOREX_VEN.EQUIPE_VENDA; IF v_total < :p_minimo THEN "
          "RAISE_APPLICATION_ERROR(-20020, 'Poucas equipes: ' || v_total); END IF; END;",
          "BEGIN VOREX.CONTA_EQUIPES(10); END;"},
         "ORA-20020: Poucas equipes: 3"},
        {"a stored procedure's parameters by name, with and without a colon",
         {"CREATE OR REPLACE PROCEDURE VOREX.GRAVA_NOME (p_nome IN VARCHAR2, p_data DATE DEFAULT NULL) IS "
          "BEGIN INSERT INTO VOREX.USUARIO (USERNAME, NOME, DATA_CADASTRO) VALUES ('PLSQL', p_nome || '/' || :p_nome, "
          "p_data); END;",
          kNls, "BEGIN VOREX.GRAVA_NOME('Ana', '05/03/2024'); END;",
          "select nome || ' ' || to_char(data_cadastro, 'YYYY-MM-DD') from vorex.usuario where username = 'PLSQL'"},
         "Ana/Ana 2024-03-05"},
        {"a stored function returns from its block",
         {"CREATE OR REPLACE FUNCTION VOREX.DOBRO (p NUMBER) RETURN NUMBER AS v NUMBER; BEGIN "
          "IF :p IS NULL THEN RETURN -1; END IF; v := :p * 2; RETURN v; END;",
          "select vorex.dobro(21) || ' ' || vorex.dobro(null) from dual"},
         "42 -1"},
        {"a stored function that ends without a value",
         {"CREATE OR REPLACE FUNCTION VOREX.NADA RETURN NUMBER AS BEGIN NULL; END;", "select vorex.nada from dual"},
         "ORA-06503: PL/SQL: Function returned without value"},
        {"return leaves a procedure and keeps its work",
         {"CREATE OR REPLACE PROCEDURE VOREX.GRAVA AS BEGIN "
          "INSERT INTO VOREX.USUARIO (USERNAME, NOME) VALUES ('PLSQL', 'gravado'); RETURN; "
          "INSERT INTO VOREX.USUARIO (USERNAME, NOME) VALUES ('OUTRO', 'nunca'); END;",
          "BEGIN VOREX.GRAVA; END;",
          "select count(*) || ' ' || min(nome) from vorex.usuario where username in ('PLSQL', 'OUTRO')"},
         "1 gravado"},
        {"sql%rowcount and sql%notfound after an update",
         {"DECLARE t VARCHAR2(30); BEGIN UPDATE VOREX_VEN.EQUIPE_VENDA SET DESCRICAO = DESCRICAO WHERE ID_EQUIPE_VENDA < 3; "
          "t := SQL%ROWCOUNT; UPDATE VOREX_VEN.EQUIPE_VENDA SET DESCRICAO = 'X' WHERE ID_EQUIPE_VENDA = 99; "
          "IF SQL%NOTFOUND THEN t := t || ' nenhuma'; END IF; IF SQL%FOUND THEN t := t || ' errado'; END IF; "
          "INSERT INTO VOREX.USUARIO (USERNAME, NOME) VALUES ('PLSQL', t); END;",
          kNameOf},
         "2 nenhuma"},
        // Beyond the subset: a clear error naming the construct
        {"loops are outside the subset", {"BEGIN WHILE 1 = 1 LOOP NULL; END LOOP; END;"},
         "ORA-06550: line 1, column 7:\nPLS-00103: WHILE is outside the supported PL/SQL subset"},
        {"user-defined exceptions are outside the subset", {"DECLARE e EXCEPTION; BEGIN NULL; END;"},
         "ORA-06550: line 1, column 11:\nPLS-00103: a user-defined exception is outside the supported PL/SQL subset"},
        {"column types of variables are outside the subset",
         {"DECLARE v VOREX.USUARIO.NOME%TYPE; BEGIN NULL; END;"},
         "ORA-06550: line 1, column 16:\nPLS-00103: %TYPE is outside the supported PL/SQL subset"},
        {"row types of variables are outside the subset", {"DECLARE r VOREX.USUARIO%ROWTYPE; BEGIN NULL; END;"},
         "ORA-06550: line 1, column 16:\nPLS-00103: %ROWTYPE is outside the supported PL/SQL subset"},
        {"assignment to an undeclared name", {"BEGIN\n  total := 1;\nEND;"},
         "ORA-06550: line 2, column 3:\nPLS-00201: identifier 'TOTAL' must be declared"},
    };
}

// The error case gives uf a maximum of 2 characters. So 'P' is stored padded as 'P ' with length
// 2, and it still equals 'P', 'P   ' and the 'P' in an IN list, while 'PR' differs and 'PRX' is
// refused.
std::vector<FeatureCase> charCases() {
    // A string literal, so the pointer stays valid after this function returns, unlike a pointer
    // into a local std::string.
    const char* city = "insert into vorex_fin.cidade (id_cidade, descricao, uf) values (1, 'Cidade', 'P')";
    return {
        {"char columns are padded to their length",
         {city, "select '[' || uf || ']' || length(uf) from vorex_fin.cidade"}, "[P ]2"},
        {"char columns compare with padded literals", {city, "select count(*) from vorex_fin.cidade where uf = 'P'"},
         "1"},
        {"char columns compare with literals with trailing blanks",
         {city, "select count(*) from vorex_fin.cidade where 'P   ' = uf"}, "1"},
        {"char columns in a list of literals",
         {city, "select count(*) from vorex_fin.cidade where uf in ('SP', 'P')"}, "1"},
        {"char columns differ from other texts", {city, "select count(*) from vorex_fin.cidade where uf = 'PR'"}, "0"},
        {"char columns refuse longer texts",
         {"insert into vorex_fin.cidade (id_cidade, descricao, uf) values (1, 'Cidade', 'PRX')"},
         "ORA-12899: value too large for column \"VOREX_FIN\".\"CIDADE\".\"UF\" (actual: 3, maximum: 2)"},
        {"char variables are padded",
         {"DECLARE c CHAR(3) := 'a'; BEGIN INSERT INTO VOREX.USUARIO (USERNAME, NOME) VALUES ('PLSQL', '[' || c || ']'); "
          "END;",
          "select nome from vorex.usuario where username = 'PLSQL'"},
         "[a  ]"},
    };
}

class OracleFeatures : public ::testing::TestWithParam<FeatureCase> {};

// One body runs every case of the four suites below.
TEST_P(OracleFeatures, GiveTheServersAnswer) {
    const FeatureCase& c = GetParam();
    // A fresh database per case, so inserts, created procedures and kNls never reach another case.
    SalesFixture fx;
    auto& connection = fx.connection();
    // Every statement but the last; a one-statement case skips the loop.
    for (std::size_t i = 0; i + 1 < c.statements.size(); ++i) {
        const std::string s = c.statements[i];
        // Routing by text alone. A statement with a ';' that does not begin with the exact prefix
        // "BEGIN" goes to fx.db.exec. That covers kTitles, but also DECLARE blocks and CREATE OR
        // REPLACE statements. Statements without ';' and BEGIN blocks go to connection.execute. A
        // lowercase "begin" block would therefore take the first path.
        if (s.find(';') != std::string::npos && s.rfind("BEGIN", 0) != 0) fx.db.exec(s);
        else connection.execute(s);
    }
    // Only the last statement is checked. Errors from the setup statements are not caught here and
    // end the test.
    EXPECT_EQ(outcome(connection, c.statements.back()), c.expected);
}

// Same rule as NumbersTest: any character that is not a letter or digit becomes '_', since gtest
// accepts nothing else in a name. The cast keeps isalnum defined for bytes above 127.
std::string caseName(const ::testing::TestParamInfo<FeatureCase>& info) {
    std::string n;
    for (const char ch : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return n;
}

// Each suite's name prefixes its cases' names in reports, for example Plsql/<name>.
INSTANTIATE_TEST_SUITE_P(Conversions, OracleFeatures, ::testing::ValuesIn(conversionCases()), caseName);
INSTANTIATE_TEST_SUITE_P(RowsAndForms, OracleFeatures, ::testing::ValuesIn(rowAndFormCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Plsql, OracleFeatures, ::testing::ValuesIn(plsqlCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Char, OracleFeatures, ::testing::ValuesIn(charCases()), caseName);

// A block whose exception no handler takes leaves nothing of its work behind.
TEST(Plsql, AnUnhandledExceptionUndoesTheWholeBlock) {
    SalesFixture fx;
    auto& c = fx.connection();
    // The inner handler takes only NO_DATA_FOUND, so ORA-20009 leaves both blocks unhandled and
    // outcome() returns its message.
    EXPECT_EQ(outcome(c, "BEGIN INSERT INTO VOREX.USUARIO (USERNAME, NOME) VALUES ('PLSQL', 'x'); "
                         "BEGIN RAISE_APPLICATION_ERROR(-20009, 'Falhou'); EXCEPTION WHEN NO_DATA_FOUND THEN NULL; END; "
                         "END;"),
              "ORA-20009: Falhou");
    // The earlier INSERT left no row. By contrast, the case "a handled exception keeps the work
    // done before it" keeps its row.
    EXPECT_EQ(outcome(c, "select count(*) from vorex.usuario where username = 'PLSQL'"), "0");
}

// A bound text compared with a NUMBER column is read as a number, as a literal is.
TEST(OracleConversions, BoundTextAgainstANumberColumn) {
    SalesFixture fx;
    // Binds the text as parameter :c and returns the count or the error message, so both results
    // compare as strings.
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
    // "200" is read as the number 200 and matches one team's codigo_equipe_venda.
    EXPECT_EQ(count("200"), "1");
    // "2OO" holds the letter O twice, so it is no number at all: it fails with ORA-01722 rather
    // than simply matching no row.
    EXPECT_EQ(count("2OO"), "ORA-01722: invalid number");
}

// SELECT ... FOR UPDATE: the session holds the rows it selected until COMMIT or
// ROLLBACK; another session asking for one of them with NOWAIT is refused,
// rows nobody holds are free, and without NOWAIT the other session waits.
const char* kBusy = "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired";

TEST(RowLocks, ASessionHoldsTheRowsItSelectedForUpdateUntilItCommits) {
    SalesFixture fx;
    auto& first = fx.connection();
    // A second session on the same database, held through a pointer so that tests can end it early
    // with reset().
    auto second = fx.db.openAnother();
    // Nothing holds row 1, so the first session takes it without NOWAIT and returns at once.
    EXPECT_EQ(outcome(first, "select descricao from vorex_ven.equipe_venda where id_equipe_venda = 1 for update"),
              "EQUIPE SUL");
    const char* row1 = "select descricao from vorex_ven.equipe_venda where id_equipe_venda = 1 for update nowait";
    const char* row2 = "select descricao from vorex_ven.equipe_venda where id_equipe_venda = 2 for update nowait";
    // Held by the first session, so NOWAIT refuses at once instead of waiting.
    EXPECT_EQ(outcome(*second, row1), kBusy);
    // Row 2 is free, so the second session now holds it.
    EXPECT_EQ(outcome(*second, row2), "SÓ VENDEDORES");
    // The lock goes both ways: the first session is refused the row the second one holds.
    EXPECT_EQ(outcome(first, row2), kBusy);
    // Its own rows a session may select for update again.
    EXPECT_EQ(outcome(first, row1), "EQUIPE SUL");
    // A COMMIT statement ends the first session's locks, so the second session can take row 1.
    first.execute("COMMIT");
    EXPECT_EQ(outcome(*second, row1), "EQUIPE SUL");
    // The second session's rollback ends its locks on rows 1 and 2, so the first session can take
    // row 1 again.
    second->rollback();
    EXPECT_EQ(outcome(first, row1), "EQUIPE SUL");
}

TEST(RowLocks, ClosingTheSessionAndARollbackInABlockEndItsLocks) {
    SalesFixture fx;
    auto& first = fx.connection();
    auto second = fx.db.openAnother();
    // A join with FOR UPDATE locks the selected rows of both tables: member 102, and representante
    // 20 too.
    EXPECT_EQ(outcome(*second, "select id_equipe_venda_membro from vorex_ven.equipe_venda_membro m, "
                               "vorex_fin.representante r where m.codigo_representante = r.codigo_representante "
                               "and r.codigo_representante = 20 for update nowait"),
              "102");
    // Both tables of a join are locked.
    EXPECT_EQ(outcome(first, "select 1 from vorex_fin.representante where codigo_representante = 20 for update nowait"),
              kBusy);
    // Representante 21 was not among the selected rows, so it is free.
    EXPECT_EQ(outcome(first, "select 1 from vorex_fin.representante where codigo_representante = 21 for update nowait"),
              "1");
    // Destroying the second session ends its locks, so representante 20 becomes free.
    second.reset();
    EXPECT_EQ(outcome(first, "select 1 from vorex_fin.representante where codigo_representante = 20 for update nowait"),
              "1");
    // A ROLLBACK inside a PL/SQL block also ends the session's locks. A third session proves it by
    // taking row 20.
    first.execute("BEGIN ROLLBACK; END;");
    auto third = fx.db.openAnother();
    EXPECT_EQ(outcome(*third, "select 1 from vorex_fin.representante where codigo_representante = 20 for update nowait"),
              "1");
}

TEST(RowLocks, WithoutNowaitTheOtherSessionWaitsForTheRow) {
    SalesFixture fx;
    auto& first = fx.connection();
    auto second = fx.db.openAnother();
    // Row 3 is free, so this returns at once and the first session holds the row.
    first.execute("select 1 from vorex_ven.equipe_venda where id_equipe_venda = 3 for update");
    // After 300 ms, commits the first session from another thread while the main thread is blocked
    // in the second session. The reference capture stays valid because join() comes before `first`
    // is used again.
    std::thread releaser([&first] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        first.commit();
    });
    // Without NOWAIT this blocks until the commit, then returns the row instead of kBusy.
    const std::string waited =
        outcome(*second, "select descricao from vorex_ven.equipe_venda where id_equipe_venda = 3 for update");
    // Joined before `first` is used again on this thread.
    releaser.join();
    EXPECT_EQ(waited, "SEM MEMBROS");
    // The second session never committed, so it still holds row 3. WAIT 1 gives up after the wait
    // with ORA-30006, not with the NOWAIT error.
    EXPECT_EQ(outcome(first, "select 1 from vorex_ven.equipe_venda where id_equipe_venda = 3 for update wait 1"),
              "ORA-30006: resource busy; acquire with WAIT timeout expired");
}

// An UPDATE or DELETE waits for the rows another session selected for update,
// and while row locks are in use holds the rows it changed until its COMMIT.
TEST(RowLocks, ChangesWaitForTheRowsAnotherSessionHolds) {
    SalesFixture fx;
    auto& first = fx.connection();
    auto second = fx.db.openAnother();
    // The first session holds row 1 until the rollback below.
    first.execute("select 1 from vorex_ven.equipe_venda where id_equipe_venda = 1 for update nowait");
    std::thread releaser([&first] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Rolls back from another thread after 300 ms, which ends the lock the UPDATE is waiting
        // for.
        first.rollback();
    });
    // Blocks until the rollback. An UPDATE has no rows, so its outcome is the empty string.
    const std::string updated =
        outcome(*second, "update vorex_ven.equipe_venda set descricao = 'ALTERADA' where id_equipe_venda = 1");
    releaser.join();
    EXPECT_EQ(updated, "");
    // The change is visible to the first session without any explicit commit by the second.
    EXPECT_EQ(outcome(first, "select descricao from vorex_ven.equipe_venda where id_equipe_venda = 1"), "ALTERADA");
    // Autocommit: the update's own locks ended with it.
    EXPECT_EQ(outcome(first, "select 1 from vorex_ven.equipe_venda where id_equipe_venda = 1 for update nowait"), "1");
    // In a transaction the changed rows stay locked until it ends.
    second->startTransaction();
    // Inside the transaction started above, the changed row stays locked after the UPDATE returns.
    EXPECT_EQ(outcome(*second, "update vorex_ven.equipe_venda set descricao = 'DE NOVO' where id_equipe_venda = 2"),
              "");
    // Row 2 is held by the second session's open transaction.
    EXPECT_EQ(outcome(first, "select 1 from vorex_ven.equipe_venda where id_equipe_venda = 2 for update nowait"),
              kBusy);
    // The commit ends that lock and makes the change visible, so the next line both takes the row
    // and reads 'DE NOVO'.
    second->commit();
    EXPECT_EQ(outcome(first, "select descricao from vorex_ven.equipe_venda where id_equipe_venda = 2 for update nowait"),
              "DE NOVO");
}

TEST(RowLocks, QueriesWhoseRowsAreNoTableRowsAreRefused) {
    SalesFixture fx;
    // DISTINCT, an aggregate and a UNION give rows that match no single table row, so there is
    // nothing to lock and each is refused with ORA-01786.
    for (const char* sql : {"select distinct tipo_agente from vorex_fin.representante for update",
                            "select count(*) from vorex_fin.representante for update",
                            "select 1 from dual union select 2 from dual for update"}) {
        EXPECT_EQ(outcome(fx.connection(), sql), "ORA-01786: FOR UPDATE of this query expression is not allowed") << sql;
    }
    // SKIP LOCKED is refused as unimplemented, not silently treated as plain FOR UPDATE.
    EXPECT_EQ(outcome(fx.connection(), "select 1 from dual for update skip locked"),
              "ORA-03001: unimplemented feature: FOR UPDATE SKIP LOCKED");
}

// Blocks and IF statements nested beyond reason fail with an error, never exhaust the stack.
TEST(Plsql, DeepNestingFailsWithAnOracleError) {
    SalesFixture fx;
    std::string blocks, ifs;
    // 14000 nested blocks, each closed by an END, in one text.
    for (int i = 0; i < 14000; ++i) blocks += "BEGIN ";
    for (int i = 0; i < 14000; ++i) blocks += "END; ";
    // The 14000 nested IFs sit inside one outer block, so only the IF nesting is deep.
    ifs = "BEGIN ";
    for (int i = 0; i < 14000; ++i) ifs += "IF 1 = 1 THEN ";
    for (int i = 0; i < 14000; ++i) ifs += "END IF; ";
    ifs += "END;";
    for (const std::string& sql : {blocks, ifs}) {
        const std::string result = outcome(fx.connection(), sql);
        // Only the code is compared, and the full message is printed on failure. substr on a
        // shorter result returns just what is there, so the comparison still fails cleanly.
        EXPECT_EQ(result.substr(0, 9), "ORA-03001") << result;
    }
    // Fifty nested IFs stay within the limits. The empty outcome means the block ran without error
    // and returned no rows.
    std::string fine = "BEGIN ";
    for (int i = 0; i < 50; ++i) fine += "IF 1 = 1 THEN ";
    fine += "NULL; ";
    for (int i = 0; i < 50; ++i) fine += "END IF; ";
    EXPECT_EQ(outcome(fx.connection(), fine + "END;"), "");
}

}  // namespace
