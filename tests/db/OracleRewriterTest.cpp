// Text-in/text-out checks of the Oracle-dialect rewriter.

#include "platform/db/sqlite/OracleRewriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace vx::db::sqlite {
namespace {

using Kind = Translation::Kind;
using Names = std::vector<std::string>;

// The stored routines the statements below may call.
class RoutineSet final : public Catalog {
public:
    // Lookup is exact and case-sensitive against the upper-case dotted names held in names_. A
    // dotted name not held here, such as VOREX.PKG_X.F in the ServerObjects cases, is expected to
    // stay an ordinary dotted reference instead of becoming a VX_CALL.
    bool isRoutine(const std::string& qualifiedName) const override { return names_.count(qualifiedName) > 0; }

private:
    // Holds both three-part names (schema, package, routine) and one two-part name
    // (VOREX.SET_NLS_PARAMETERS), so the cases cover both call shapes. A statement or block naming
    // any other routine gets no VX_CALL rewrite; inside a block that is an error, as
    // BlockCallingUnknownRoutine expects.
    std::set<std::string> names_{
        "VOREX.PKG_ERRO.MENSAGEM_ERRO", "VOREX.PKG_VOREX.GET_NO_INSERT",
        "VOREX.PKG_VOREX.GET_EMPRESA",  "VOREX.PKG_VOREX.SET_EMPRESA",
        "VOREX.SET_NLS_PARAMETERS",     "VOREX_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA",
    };
};

// Builds a fresh catalog for every call, so no test depends on another. The default origin is
// User; only ReadsRoutineDefinition passes TextOrigin::Layer.
Translation run(const std::string& text, TextOrigin origin = TextOrigin::User) {
    const RoutineSet catalog;
    return translate(text, catalog, origin);
}

// gtest parameter names allow only letters, digits and '_'.
template <typename Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
    // The case's own name becomes the test-name suffix, so names within one instantiation must be
    // distinct as well as limited to the allowed characters.
    return info.param.name;
}

// ---------------------------------------------------------------------------
// Statements translated to SQLite text

struct SqlCase {
    // Test-name suffix handed to caseName.
    const char* name;
    // Input text as a client would send it.
    std::string oracle;
    // Expected output, compared character for character, so spacing, comments and the added AS
    // "..." headers must match exactly.
    std::string sqlite;
    // Expected parameter names, one per distinct name in order of first appearance and spelled as
    // first seen; entry i is bound to ?(i+1).
    Names params;
};

class TranslatesStatement : public testing::TestWithParam<SqlCase> {};

// One check per SqlCase: translate the statement, then compare both the SQLite text and the
// parameter list.
TEST_P(TranslatesStatement, ToSqliteText) {
    const SqlCase& c = GetParam();
    const Translation t = run(c.oracle);
    // Exact equality: any change to spacing, case or comment placement breaks these cases.
    EXPECT_EQ(t.sql, c.sqlite);
    EXPECT_EQ(t.params, c.params);
}

// Schema-qualified tables become SCHEMA__TABLE (VOREX_VEN.EQUIPE_VENDA_USUARIO becomes
// VOREX_VEN__EQUIPE_VENDA_USUARIO). A schema.table.column reference drops the schema, and the
// table gets its own name as alias (VOREX_FIN__CIDADE CIDADE). SYS and quoted names are kept, and
// only ASCII letters outside strings and comments are upper-cased. A trailing semicolon and the
// comment after it are dropped, and a bare literal in the select list gains the header AS "1".
INSTANTIATE_TEST_SUITE_P(
    Identifiers, TranslatesStatement,
    testing::Values(SqlCase{"QualifiedTableAndAliasStar",
                            "select equ.* from vorex_ven.equipe_venda_usuario equ",
                            "SELECT EQU.* FROM VOREX_VEN__EQUIPE_VENDA_USUARIO EQU",
                            {}},
                    SqlCase{"SchemaTableColumnAndMixedCaseSchema",
                            "select Vorex_Fin.Cidade.descricao, c.uf from vorex_fin.cidade, VOREX_rh.funcionario c",
                            "SELECT CIDADE.DESCRICAO, C.UF FROM VOREX_FIN__CIDADE CIDADE, VOREX_RH__FUNCIONARIO C",
                            {}},
                    SqlCase{"OtherSchemasAndQuotedNamesStay",
                            "select \"Mixed\".\"Col\", sys.dual.dummy, \"vorex\".t from \"vorex\".t",
                            "SELECT \"Mixed\".\"Col\", SYS.DUAL.DUMMY, \"vorex\".T FROM \"vorex\".T",
                            {}},
                    SqlCase{"StringsAndCommentsKeptAsWritten",
                            "/*PRG #4387*/ select 'vorex.t '' sysdate' x -- vorex.t :p\nfrom dual /* :q decode( */",
                            "/*PRG #4387*/ SELECT 'vorex.t '' sysdate' X -- vorex.t :p\nFROM DUAL /* :q decode( */",
                            {}},
                    SqlCase{
                        "OnlyAsciiLettersUpperCased", "select área$1, nº#x from t", "SELECT áREA$1, Nº#X FROM T", {}},
                    SqlCase{"WhitespaceKept", "select\ta ,\n\n  b\r\nfrom   t", "SELECT\tA ,\n\n  B\r\nFROM   T", {}},
                    SqlCase{"TrailingSemicolonDropped", "select 1 from dual ; -- done\n", "SELECT 1 AS \"1\" FROM DUAL ", {}}),
    caseName<SqlCase>);

// Parameters are numbered case-insensitively by first appearance. In the first case :B gives ?1,
// :a gives ?2, :b reuses ?1, :A reuses ?2 and :c gives ?3, so the names are {"B","a","c"}.
// Select-list items also get headers showing the upper-cased parameter text, such as AS ":B".
// Neither a double colon nor a colon inside a string literal starts a parameter.
INSTANTIATE_TEST_SUITE_P(
    Parameters, TranslatesStatement,
    testing::Values(SqlCase{"NumberedByFirstAppearanceIgnoringCase",
                            "select :B, :a, :b from dual where c = :A and d = :c",
                            "SELECT ?1 AS \":B\", ?2 AS \":A\", ?1 AS \":B\" FROM DUAL WHERE C = ?2 AND D = ?3",
                            {"B", "a", "c"}},
                    SqlCase{
                        "DigitNamesAreNames", "select :2, :1, :2 from dual", "SELECT ?1 AS \":2\", ?2 AS \":1\", ?1 AS \":2\" FROM DUAL",
                        {"2", "1"}},
                    SqlCase{"DoubleColonIsNoParameter",
                            "select x::text, :p_1$ from t where y = ':z'",
                            "SELECT X::TEXT AS \"X::TEXT\", ?1 AS \":P_1$\" FROM T WHERE Y = ':z'",
                            {"p_1$"}}),
    caseName<SqlCase>);

INSTANTIATE_TEST_SUITE_P(
    ServerObjects, TranslatesStatement,
    testing::Values(
        SqlCase{"FunctionWithArguments",
                "select vorex.pkg_erro.mensagem_erro(:1) mensagem from dual",
                "SELECT VX_CALL('VOREX.PKG_ERRO.MENSAGEM_ERRO', ?1) MENSAGEM FROM DUAL",
                {"1"}},
        SqlCase{"FunctionWithoutParenthesesInsideNvl",
                "select NVL(vorex.pkg_vorex.get_NO_INSERT,0) from dual",
                "SELECT NVL(VX_CALL('VOREX.PKG_VOREX.GET_NO_INSERT'),0) AS \"NVL(VOREX.PKG_VOREX.GET_NO_INSERT,0)\" FROM DUAL",
                {}},
        SqlCase{"TwoPartRoutineWithEmptyArguments",
                "select vorex.set_nls_parameters( ) from dual",
                "SELECT VX_CALL('VOREX.SET_NLS_PARAMETERS') AS \"VOREX.SET_NLS_PARAMETERS()\" FROM DUAL",
                {}},
        SqlCase{"NestedRoutineArgumentsRewritten",
                "select vorex.pkg_erro.mensagem_erro(vorex.pkg_vorex.get_empresa || :x || sysdate) from dual",
                "SELECT VX_CALL('VOREX.PKG_ERRO.MENSAGEM_ERRO', VX_CONCAT(VX_CALL('VOREX.PKG_VOREX.GET_EMPRESA'), ?1, "
                "VX_SYSDATE())) AS \"VOREX.PKG_ERRO.MENSAGEM_ERRO(VOREX.PKG_VOREX.GET_EMPRESA||:X||SYSDATE)\" FROM DUAL",
                {"x"}},
        SqlCase{"UnknownDottedCallUntouched",
                "select vorex.pkg_x.f(1) from dual",
                "SELECT VOREX__PKG_X.F(1) AS \"VOREX.PKG_X.F(1)\" FROM DUAL",
                {}},
        SqlCase{"QualifiedSequenceAnyCase",
                "insert into t (id) values (vorex_Ven.Sq_Equipe_Venda_Membro.Nextval)",
                "INSERT INTO T (ID) VALUES (VX_NEXTVAL('VOREX_VEN.SQ_EQUIPE_VENDA_MEMBRO'))",
                {}},
        SqlCase{
            "UnqualifiedSequenceCurrval", "select sq_x.currval from dual", "SELECT VX_CURRVAL('SQ_X') AS \"CURRVAL\" FROM DUAL", {}},
        SqlCase{"SysdateAndBareUser",
                "select sysdate, user, u.user, trunc(sysdate) from vorex.usuario u where username = user",
                "SELECT VX_SYSDATE() AS \"SYSDATE\", VX_USER() AS \"USER\", U.USER, TRUNC(VX_SYSDATE()) AS \"TRUNC(SYSDATE)\" "
                "FROM VOREX__USUARIO U "
                "WHERE USERNAME = VX_USER()",
                {}},
        SqlCase{"ColumnDefaultsParenthesised",
                "create table vorex.t (d date default sysdate, u varchar2(30) default user)",
                "CREATE TABLE VOREX__T (D DATE DEFAULT (VX_SYSDATE()) CHECK (VX_CHECK_DATE(D)), U VARCHAR2(30) "
                "DEFAULT (VX_USER()) CHECK (VX_CHECK_TEXT(U, 30, 'VOREX.T.U')))",
                {}}),
    caseName<SqlCase>);

// DECODE becomes a CASE whose tests use IS, so that DECODE(:x, NULL, ...) matches a null. Every
// operand is parenthesised, the default becomes ELSE, and a missing default leaves no ELSE.
// Headers strip whitespace and upper-case string literals as well, giving 'ALPHA'. A DELETE
// without FROM gains it, and MINUS becomes EXCEPT. Ascending ORDER BY terms, including those
// inside OVER, get NULLS LAST, DESC terms get NULLS FIRST, and an explicit NULLS clause is kept.
// Parenthesised compound members become SELECT * FROM (...).
INSTANTIATE_TEST_SUITE_P(
    Expressions, TranslatesStatement,
    testing::Values(
        SqlCase{"DecodeWithDefault",
                "select decode(a.tipo, 'A', 'Alpha', 'B', 'Beta', 'Other') from t a",
                "SELECT (CASE WHEN (A.TIPO) IS ('A') THEN ('Alpha') WHEN (A.TIPO) IS ('B') THEN ('Beta') "
                "ELSE ('Other') END) AS \"DECODE(A.TIPO,'A','ALPHA','B','BETA','OTHER')\" FROM T A",
                {}},
        SqlCase{"DecodeNestedWithParametersAndNull",
                "select decode(:x, null, 0, decode(:y, 1, nvl(:x, 2))) v from dual",
                "SELECT (CASE WHEN (?1) IS (NULL) THEN (0) ELSE (CASE WHEN (?2) IS (1) THEN (NVL(?1, 2)) END) "
                "END) V FROM DUAL",
                {"x", "y"}},
        SqlCase{"DecodeArgumentHoldingSubqueryAndCommas",
                "select decode((select max(id) from vorex.t), substr(:s, 1, 2), 'x') from dual",
                "SELECT (CASE WHEN (SELECT MAX(ID) FROM VOREX__T T) IS (SUBSTR(?1, 1, 2)) THEN ('x') END) "
                "AS \"DECODE((SELECTMAX(ID)FROMVOREX.T),SUBSTR(:S,1,2),'X')\" FROM DUAL",
                {"s"}},
        SqlCase{"DeleteWithoutFrom",
                "delete vorex.vorex_session where name like '*BDE*%'",
                "DELETE FROM VOREX__VOREX_SESSION WHERE NAME LIKE '*BDE*%'",
                {}},
        SqlCase{"DeleteWithFromKept", "delete /* all */ from vorex.t", "DELETE /* all */ FROM VOREX__T", {}},
        SqlCase{"MinusBecomesExcept",
                "select a from x minus select a from y",
                "SELECT A FROM X EXCEPT SELECT A FROM Y",
                {}},
        SqlCase{"OrderByGetsOracleNullPlacement",
                "select row_number() over (partition by a order by b desc) r from t\n"
                "order by a, \"B\" DESC /* x */, c nulls first, case when d = 1 then 0 end asc limit 5",
                "SELECT ROW_NUMBER() OVER (PARTITION BY A ORDER BY B DESC NULLS FIRST) R FROM T\n"
                "ORDER BY A NULLS LAST, \"B\" DESC NULLS FIRST /* x */, C NULLS FIRST, "
                "CASE WHEN D = 1 THEN 0 END ASC NULLS LAST LIMIT 5",
                {}},
        SqlCase{"ParenthesisedCompoundMembers",
                "(select a from x) union all (select b from y) order by 1",
                "SELECT * FROM (SELECT A FROM X) UNION ALL SELECT * FROM (SELECT B FROM Y) ORDER BY 1 NULLS LAST",
                {}}),
    caseName<SqlCase>);

// Comma-joined tables linked by (+) terms become LEFT JOINs, with the marked table as the optional
// side. Each optional table's terms are parenthesised, joined by AND into its ON clause, and
// removed from WHERE; WHERE disappears when nothing is left. The tables are reordered so that each
// optional table follows the one it depends on: FROM b, c, a becomes A LEFT JOIN B LEFT JOIN C. A
// space before (+) leaves a space inside ON, and a marker on a single-table query is simply
// dropped.
INSTANTIATE_TEST_SUITE_P(
    OuterJoins, TranslatesStatement,
    testing::Values(
        SqlCase{"SingleOptionalTableBeforeOrderBy",
                "SELECT E.*, G.DESCRICAO GRUPO FROM VOREX_VEN.EQUIPE_VENDA E, VOREX_FIN.GRUPO_REGIAO_VENDA G "
                "WHERE E.ID_GRUPO_REGIAO_VENDA = G.ID_GRUPO_REGIAO_VENDA (+) ORDER BY ID_EQUIPE_VENDA",
                "SELECT E.*, G.DESCRICAO GRUPO FROM VOREX_VEN__EQUIPE_VENDA E LEFT JOIN "
                "VOREX_FIN__GRUPO_REGIAO_VENDA G ON (E.ID_GRUPO_REGIAO_VENDA = G.ID_GRUPO_REGIAO_VENDA ) "
                "ORDER BY ID_EQUIPE_VENDA NULLS LAST",
                {}},
        SqlCase{"ChainMarkerEitherSideConstantAndInnerTerm",
                "select fu.nome from vorex_rh.funcionario fu, vorex.frota fr, vorex.entidade efu, vorex.b b\n"
                "where fu.id = fr.id_motorista (+) and efu.id_entidade (+) = fu.id_entidade\n"
                "  and b.tipo(+) = 'X' and b.id(+) = fr.id_b and fu.ativo = :ativo\ngroup by fu.nome",
                "SELECT FU.NOME FROM VOREX_RH__FUNCIONARIO FU LEFT JOIN VOREX__FROTA FR ON (FU.ID = FR.ID_MOTORISTA ) "
                "LEFT JOIN VOREX__ENTIDADE EFU ON (EFU.ID_ENTIDADE  = FU.ID_ENTIDADE) LEFT JOIN VOREX__B B ON "
                "(B.TIPO = 'X') AND (B.ID = FR.ID_B)\nWHERE FU.ATIVO = ?1\nGROUP BY FU.NOME",
                {"ativo"}},
        SqlCase{"OptionalTableListedBeforeTheOneItDependsOn",
                "select * from b, c, a where a.x = b.x(+) and b.y = c.y(+)",
                "SELECT * FROM A LEFT JOIN B ON (A.X = B.X) LEFT JOIN C ON (B.Y = C.Y)",
                {}},
        SqlCase{"InlineViewAndSubqueriesRewrittenToo",
                "select a.id, (select count(*) from c, d where c.id = d.id(+) and c.a = a.id) n\n"
                "from a, (select * from e, f where e.id = f.id (+)) v where a.id = v.id(+) and nvl(v.k(+), 0) = 0",
                "SELECT A.ID, (SELECT COUNT(*) FROM C LEFT JOIN D ON (C.ID = D.ID) WHERE C.A = A.ID) N\n"
                "FROM A LEFT JOIN (SELECT * FROM E LEFT JOIN F ON (E.ID = F.ID )) V ON (A.ID = V.ID) AND "
                "(NVL(V.K, 0) = 0)",
                {}},
        SqlCase{"TopLevelOrKeepsClauseTogetherAndBetweenIsOneTerm",
                "select * from a, b where a.id = b.id(+) and a.d between :d1 and :d2 and (a.x = 1 or a.y = 2) "
                "union select * from a, b where a.id = b.id(+)",
                "SELECT * FROM A LEFT JOIN B ON (A.ID = B.ID) WHERE A.D BETWEEN ?1 AND ?2 AND (A.X = 1 OR A.Y = 2) "
                "UNION SELECT * FROM A LEFT JOIN B ON (A.ID = B.ID)",
                {"d1", "d2"}},
        SqlCase{"LineCommentInsideMovedTermKeepsItsLineBreak",
                "select a.id from a, b where a.id = b.id(+) -- join\nand b.x(+) = 3",
                "SELECT A.ID FROM A LEFT JOIN B ON (A.ID = B.ID -- join\n) AND (B.X = 3)",
                {}},
        SqlCase{"SingleTableMarkersIgnored", "select * from a where a.x(+) = 1", "SELECT * FROM A WHERE A.X = 1", {}}),
    caseName<SqlCase>);

// Each || chain becomes one VX_CONCAT over all its operands. An alias, AS, a comparison, LIKE,
// BETWEEN bounds, IS or an IN list ends an operand. Inside a chain, * and / bind tighter and
// become VX_MUL and VX_DIV. + and - share a level with || and group left to right: a - b || c - d
// || e becomes VX_CONCAT(VX_SUB(VX_CONCAT(VX_SUB(A, B), C), D), E). CASE expressions, calls,
// subqueries and windows are whole operands, and comments stay attached to the operand they
// follow.
INSTANTIATE_TEST_SUITE_P(
    Concatenation, TranslatesStatement,
    testing::Values(
        SqlCase{"ChainsBecomeOneCallAndAliasesEndThem",
                "SELECT ER.ENDERECO || ' ' || ER.NUMERO END_REMETENTE, DECODE(TR.ID, NULL, NULL, TR.ENDERECO || ' ' "
                "|| TR.NUMERO) E FROM T ER, T TR",
                "SELECT VX_CONCAT(ER.ENDERECO, ' ', ER.NUMERO) END_REMETENTE, (CASE WHEN (TR.ID) IS (NULL) THEN "
                "(NULL) ELSE (VX_CONCAT(TR.ENDERECO, ' ', TR.NUMERO)) END) E FROM T ER, T TR",
                {}},
        SqlCase{"QuotedAliasAndAsEndTheChain",
                "select pr.Endereco||' '||pr.NUMERO \"Endereco\", 'a' || null as x from vorex_pec.propriedade_rural pr",
                "SELECT VX_CONCAT(PR.ENDERECO, ' ', PR.NUMERO) \"Endereco\", VX_CONCAT('a', NULL) AS X FROM "
                "VOREX_PEC__PROPRIEDADE_RURAL PR",
                {}},
        SqlCase{"ComparisonsAndConditionsEndOperands",
                "select * from t where a || b = c || :p and e not like f || '%' or g between h || 1 and 2 "
                "and i || j is not null and k || l in (m || n, 'o')",
                "SELECT * FROM T WHERE VX_CONCAT(A, B) = VX_CONCAT(C, ?1) AND E NOT LIKE VX_CONCAT(F, '%') OR G "
                "BETWEEN VX_CONCAT(H, 1) AND 2 AND VX_CONCAT(I, J) IS NOT NULL AND VX_CONCAT(K, L) IN (VX_CONCAT(M, "
                "N), 'o')",
                {"p"}},
        SqlCase{"ProductsAndSignsBindTighter",
                "select 2 * a || b / 2, -a || -1, - (b) || c * d from t",
                "SELECT VX_CONCAT(VX_MUL(2, A), VX_DIV(B, 2)) AS \"2*A||B/2\", VX_CONCAT(-A, -1) AS \"-A||-1\", "
                "VX_CONCAT(- (B), VX_MUL(C, D)) AS \"-(B)||C*D\" FROM T",
                {}},
        SqlCase{"LeftToRightWithPlusAndMinus",
                "select a + b || c, a || b + c, a - b || c - d || e from t",
                "SELECT VX_CONCAT(VX_ADD(A, B), C) AS \"A+B||C\", VX_ADD(VX_CONCAT(A, B), C) AS \"A||B+C\", "
                "VX_CONCAT(VX_SUB(VX_CONCAT(VX_SUB(A, B), C), D), E) AS \"A-B||C-D||E\" FROM T",
                {}},
        SqlCase{"CaseBranchesAndCaseAsOperand",
                "select case when a = 1 then b || c else d end || e x, case f || g when 'h' then 1 end from t",
                "SELECT VX_CONCAT(CASE WHEN A = 1 THEN VX_CONCAT(B, C) ELSE D END, E) X, CASE VX_CONCAT(F, G) WHEN "
                "'h' THEN 1 END AS \"CASEF||GWHEN'H'THEN1END\" FROM T",
                {}},
        SqlCase{"CallsSubqueriesAndWindowsAsOperands",
                "select nvl(a || b, c) || substr(d || e, 1, 2), (select f || g from u) || h, "
                "row_number() over (order by i) || 'j', distinct_x || sysdate from t",
                "SELECT VX_CONCAT(NVL(VX_CONCAT(A, B), C), SUBSTR(VX_CONCAT(D, E), 1, 2)) AS \"NVL(A||B,C)||SUBSTR(D||E,1,2)\", "
                "VX_CONCAT((SELECT VX_ONE_ROW(VX_CONCAT(F, G)) FROM U), H) AS \"(SELECTF||GFROMU)||H\", "
                "VX_CONCAT(ROW_NUMBER() OVER (ORDER BY I NULLS LAST), 'j') AS \"ROW_NUMBER()OVER(ORDERBYI)||'J'\", "
                "VX_CONCAT(DISTINCT_X, VX_SYSDATE()) AS \"DISTINCT_X||SYSDATE\" FROM T",
                {}},
        SqlCase{"CommentsStayWithTheirOperand",
                "select a /* x */ || b -- y\n  || c from t",
                "SELECT VX_CONCAT(A /* x */, B -- y\n, C) AS \"A||B||C\" FROM T",
                {}},
        SqlCase{"UpdateSetWhereAndAggregateArgument",
                "update t set a = b || :p where c || d = (select max(e || f) from u) ",
                "UPDATE T SET A = VX_CONCAT(B, ?1) WHERE VX_CONCAT(C, D) = (SELECT MAX(VX_CONCAT(E, F)) FROM U) ",
                {"p"}},
        SqlCase{"OrderByTermAndOuterJoinTerm",
                "select distinct a.x || b.y from a, b where a.id = b.id(+) and b.t(+) || 'z' = 'kz' order by 1, "
                "a.x || b.y desc",
                "SELECT DISTINCT VX_CONCAT(A.X, B.Y) AS \"A.X||B.Y\" FROM A LEFT JOIN B ON (A.ID = B.ID) AND (VX_CONCAT(B.T, 'z') = "
                "'kz') ORDER BY 1 NULLS LAST, VX_CONCAT(A.X, B.Y) DESC NULLS FIRST",
                {}}),
    caseName<SqlCase>);

// An unaliased table referenced by its own name gets that name as alias. When one table name
// appears in two schemas, no alias is added and full physical names are used instead. Headers are
// added only for computed select items at the top level and in inline views. Plain columns, t.*,
// aliased items and items inside conditions get none, and a sequence gets "NEXTVAL". A plain
// scalar subquery wraps its value in VX_ONE_ROW, and a grouped one is routed through a WITH named
// VX_ONE_ROW_Q. Aggregate, IN and ALL subqueries are unchanged.
INSTANTIATE_TEST_SUITE_P(
    NamesAndRows, TranslatesStatement,
    testing::Values(
        SqlCase{"OwnTableNameQualifiesItsColumns",
                "select equipe_venda.descricao from vorex_ven.equipe_venda where equipe_venda.id = 1 "
                "order by vorex_ven.equipe_venda.descricao",
                "SELECT EQUIPE_VENDA.DESCRICAO FROM VOREX_VEN__EQUIPE_VENDA EQUIPE_VENDA WHERE EQUIPE_VENDA.ID = 1 "
                "ORDER BY EQUIPE_VENDA.DESCRICAO NULLS LAST",
                {}},
        SqlCase{"OneNameInTwoSchemasKeepsFullNames",
                "select vorex.t.a, e.b from vorex.t, vorex_fin.t, vorex.e e where vorex_fin.t.c = e.c",
                "SELECT VOREX__T.A, E.B FROM VOREX__T, VOREX_FIN__T, VOREX__E E WHERE VOREX_FIN__T.C = E.C",
                {}},
        SqlCase{"OwnTableNameInSubqueryAndOuterJoin",
                "select t.a from vorex.t, vorex.u where t.id = u.id(+) and exists (select 1 from vorex.v where v.id = t.id)",
                "SELECT T.A FROM VOREX__T T LEFT JOIN VOREX__U U ON (T.ID = U.ID) WHERE EXISTS (SELECT 1 FROM VOREX__V V "
                "WHERE V.ID = T.ID)",
                {}},
        SqlCase{"HeadersOfExpressionsAsTheServerNamesThem",
                "select sysdate, vorex.sq_x.nextval, nvl( a , 0 ), t.b, c, 'ab c' x, 'ab c', t.* from t",
                "SELECT VX_SYSDATE() AS \"SYSDATE\", VX_NEXTVAL('VOREX.SQ_X') AS \"NEXTVAL\", NVL( A , 0 ) AS "
                "\"NVL(A,0)\", T.B, C, 'ab c' X, 'ab c' AS \"'AB C'\", T.* FROM T",
                {}},
        SqlCase{"HeadersInsideInlineViewsNotInConditions",
                "select * from (select nvl(a, 0) from t) v where v.a in (select nvl(b, 1) from u)",
                "SELECT * FROM (SELECT NVL(A, 0) AS \"NVL(A,0)\" FROM T) V WHERE V.A IN (SELECT NVL(B, 1) FROM U)",
                {}},
        SqlCase{"ScalarSubqueryGivesAtMostOneRow",
                "select (select b from u where u.a = t.a) b from t",
                "SELECT (SELECT VX_ONE_ROW(B) FROM U WHERE U.A = T.A) B FROM T",
                {}},
        SqlCase{"GroupedScalarSubqueryReadAsNamedQuery",
                "select * from t where a = (select a from u group by a)",
                "SELECT * FROM T WHERE A = (WITH VX_ONE_ROW_Q(VX_V) AS (SELECT A FROM U GROUP BY A) SELECT "
                "VX_ONE_ROW(VX_V) FROM VX_ONE_ROW_Q)",
                {}},
        SqlCase{"AggregateAndListSubqueriesUntouched",
                "select * from t where a = (select max(a) from u) and b in (select b from u) and c > all (select c from u)",
                "SELECT * FROM T WHERE A = (SELECT MAX(A) FROM U) AND B IN (SELECT B FROM U) AND C > ALL (SELECT C FROM U)",
                {}}),
    caseName<SqlCase>);

// ---------------------------------------------------------------------------
// Statement kinds

struct KindCase {
    // Test-name suffix.
    const char* name;
    // Statement text to classify.
    std::string text;
    // Expected classification from Translation::Kind.
    Kind kind;
};

class ClassifiesStatement : public testing::TestWithParam<KindCase> {};

// Only the kind is checked here; the translated text of these cases is not compared.
TEST_P(ClassifiesStatement, ByLeadingKeywords) {
    EXPECT_EQ(run(GetParam().text).kind, GetParam().kind);
}

// Leading comments and opening parentheses are skipped before the keywords are read. CREATE UNIQUE
// INDEX, CREATE VIEW, DROP and CREATE TRIGGER all count as Dml. A trigger body's inner semicolons
// do not end the statement, while a trailing semicolon after COMMIT WORK is accepted.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ClassifiesStatement,
    testing::Values(KindCase{"CommentedSelect", "/* tag */ -- x\n select 1 from dual", Kind::Query},
                    KindCase{"With", "with x as (select 1 a from dual) select a from x", Kind::Query},
                    KindCase{"ParenthesisedSelect", "((select 1 from dual))", Kind::Query},
                    KindCase{"Update", "update vorex.t set a = 1", Kind::Dml},
                    KindCase{"UniqueIndex", "create unique index ix on vorex.t (a)", Kind::Dml},
                    KindCase{"View", "create view v as select 1 a from dual", Kind::Dml},
                    KindCase{"Drop", "drop table vorex.t", Kind::Dml},
                    KindCase{"TriggerWithSemicolonsInBody",
                             "create trigger tr after delete on vorex.t begin delete vorex.u; insert into x "
                             "values (1); end;",
                             Kind::Dml},
                    KindCase{"CommitWork", "commit work;", Kind::Commit},
                    KindCase{"Rollback", "ROLLBACK", Kind::Rollback},
                    KindCase{"SetRole", "set role r identified by p", Kind::SetRole},
                    KindCase{"CreateRole", "create role r", Kind::CreateRole},
                    KindCase{"CreateSequence", "create sequence s", Kind::CreateSequence},
                    KindCase{"CreateProcedure", "create procedure p as begin null; end;", Kind::CreateRoutine},
                    KindCase{"Block", "begin null; end;", Kind::Block}),
    caseName<KindCase>);

// Inside a trigger body every statement is rewritten, so DELETE gains FROM and SYSDATE becomes
// VX_SYSDATE(). The :old and :new row references, even written as ":NEW . x", become OLD.ID and
// NEW.X rather than bound parameters.
TEST(OracleRewriter, TriggerBodyKeepsItsStatementsAndRowReferences) {
    const Translation t =
        run("CREATE TRIGGER trg AFTER DELETE ON vorex.t FOR EACH ROW BEGIN delete vorex.u where id = :old.id; "
            "insert into vorex.log values (:new.id, sysdate, :NEW . x); END;");
    // The final semicolon after END is dropped while the semicolons inside the body stay.
    EXPECT_EQ(t.sql,
              "CREATE TRIGGER TRG AFTER DELETE ON VOREX__T FOR EACH ROW BEGIN DELETE FROM VOREX__U WHERE ID = "
              "OLD.ID; INSERT INTO VOREX__LOG VALUES (NEW.ID, VX_SYSDATE(), NEW.X); END");
    // Row references are not parameters, so nothing is left to bind.
    EXPECT_TRUE(t.params.empty());
}

// ---------------------------------------------------------------------------
// Failures

struct ErrorCase {
    // Test-name suffix.
    const char* name;
    // Text expected to be rejected.
    std::string text;
    // Expected oraCode; the message must also start with it zero-padded to five digits.
    int oraCode;
};

class RejectsStatement : public testing::TestWithParam<ErrorCase> {};

// Translation must throw RewriteError carrying the expected code, with a message that begins with
// the matching "ORA-nnnnn: " prefix.
TEST_P(RejectsStatement, WithOracleError) {
    const ErrorCase& c = GetParam();
    try {
        run(c.text);
        // FAIL records a fatal failure and returns, so it runs only when run returns without
        // throwing.
        FAIL() << "no error for: " << c.text;
    } catch (const RewriteError& e) {
        EXPECT_EQ(e.oraCode, c.oraCode) << e.message;
        // "ORA-", at most five digits, ": " and the terminating NUL need 12 bytes, so 16 holds
        // every code used here; snprintf would truncate rather than overflow.
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", c.oraCode);
        // rfind with position 0 can only match at the start, so it yields 0 exactly when the
        // message begins with the prefix, and npos otherwise.
        EXPECT_EQ(e.message.rfind(prefix, 0), 0u) << e.message;
    }
}

// The NulByte text passes an explicit length of 21: 18 characters, the NUL, then " x". A plain C
// string would end at the NUL and hide it. The second group holds statements SQLite would accept
// but that are still expected to be rejected, covering missing operands, grouping rules and
// outer-join markers combined with OR or IN.
INSTANTIATE_TEST_SUITE_P(
    Errors, RejectsStatement,
    testing::Values(ErrorCase{"Empty", "", 900}, ErrorCase{"EnginePragma", "pragma foreign_keys = off", 900},
                    ErrorCase{"NulByte", std::string("select 1 from dual\0 x", 21), 911}, ErrorCase{"OnlyComments", "  -- nothing\n/* here */", 900},
                    ErrorCase{"UnknownVerb", "explain plan for select 1 from dual", 900},
                    ErrorCase{"CreateOther", "create synonym s for t", 900},
                    ErrorCase{"SecondStatement", "select 1 from dual; select 2 from dual", 933},
                    ErrorCase{"TwoSemicolons", "delete t;;", 933},
                    ErrorCase{"UnterminatedString", "select 'abc from dual", 1756},
                    ErrorCase{"UnterminatedQuotedName", "select \"abc from dual", 933},
                    ErrorCase{"UnterminatedComment", "select 1 /* from dual", 933},
                    ErrorCase{"MissingRightParenthesis", "select (1 from dual", 933},
                    ErrorCase{"ExtraRightParenthesis", "select 1) from dual", 933},
                    ErrorCase{"CommitWithGarbage", "commit now", 933},
                    ErrorCase{"DecodeTooFewArguments", "select decode(a, 1) from t", 938},
                    ErrorCase{"BlockWithoutEnd", "begin null;", 933},
                    ErrorCase{"BlockThenStatement", "begin null; end; select 1 from dual", 933},
                    ErrorCase{"BlockCallingUnknownRoutine", "begin vorex.pkg_x.nada(:a); end;", 6550},
                    ErrorCase{"TwoOptionalTablesInOneTerm", "select * from a, b, c where a.id(+) = b.id(+)", 1468},
                    ErrorCase{"OuterJoinedToEachOther", "select * from a, b where a.x = b.x(+) and b.y = a.y(+)", 1416},
                    ErrorCase{"MixedWithAnsiJoin", "select * from a join c on a.id = c.id, b where a.id = b.id(+)",
                              25156},
                    ErrorCase{"MarkerOnUnknownTable", "select * from a, b where a.id = z.id(+)", 904},
                    ErrorCase{"MarkerOnUnqualifiedColumn", "select * from a, b where a.id = id(+)", 918},
                    ErrorCase{"RoleWithoutPassword", "set role r identified by", 988},
                    ErrorCase{"SequenceIncrementZero", "create sequence s increment by 0", 4002},
                    // Refused by the server although SQLite would run them
                    ErrorCase{"MissingSelectList", "select from dual", 936},
                    ErrorCase{"OperatorWithoutOperand", "select a || from t", 936},
                    ErrorCase{"PlusWithoutOperand", "select 1 + from dual", 936},
                    ErrorCase{"DanglingWhere", "select * from t where", 936},
                    ErrorCase{"DanglingAnd", "select * from t where a = 1 and order by a", 936},
                    ErrorCase{"EmptyParentheses", "select () from dual", 936},
                    ErrorCase{"CommaBeforeFrom", "select a, from t", 936},
                    ErrorCase{"AggregateBesideColumn", "select a, count(*) from t", 937},
                    ErrorCase{"ColumnOutsideGroupBy", "select a, b, count(*) from t group by a", 979},
                    ErrorCase{"QualifiedColumnOutsideGroupBy", "select t.b, sum(t.c) from t group by t.a", 979},
                    ErrorCase{"HavingOnColumnOutsideGroupBy", "select a, count(*) from t group by a having b > 1", 979},
                    ErrorCase{"StarInGroupedQuery", "select * from t group by a", 979},
                    ErrorCase{"OuterJoinInOr", "select * from a, b where a.id = b.id(+) or a.x = 1", 1719},
                    ErrorCase{"OuterJoinInsideOrGroup", "select * from a, b where (a.id = b.id(+) or a.x = 1)", 1719},
                    ErrorCase{"OuterJoinWithIn", "select * from a, b where a.id = b.id(+) and b.x(+) in (1, 2)", 1719}),
    caseName<ErrorCase>);

// The password of a role statement must never reach a message, logs included.
class KeepsPasswordSecret : public testing::TestWithParam<ErrorCase> {};

// The password must be absent from the message, so the check searches for the password text and
// expects npos.
TEST_P(KeepsPasswordSecret, InErrorMessages) {
    try {
        run(GetParam().text);
        FAIL() << "no error";
    } catch (const RewriteError& e) {
        // The code check ensures each case fails at the intended point, not merely that it fails.
        EXPECT_EQ(e.oraCode, GetParam().oraCode);
        EXPECT_EQ(e.message.find("Segr3do"), std::string::npos) << e.message;
    }
}

// Each case fails after the password has been read or while reading it, whether the password is
// unquoted, quoted or a string literal, so every such error path keeps it out of the message.
INSTANTIATE_TEST_SUITE_P(
    Roles, KeepsPasswordSecret,
    testing::Values(ErrorCase{"TrailingStatement", "set role r identified by Segr3do; select 1 from dual", 933},
                    ErrorCase{"UnterminatedQuotedPassword", "set role r identified by \"Segr3do", 933},
                    ErrorCase{"UnterminatedStringPassword", "create role r identified by 'Segr3do", 1756},
                    ErrorCase{"MissingBy", "set role r identified Segr3do", 933}),
    caseName<ErrorCase>);

// ---------------------------------------------------------------------------
// Statements the connection carries out itself

struct ObjectCase {
    // Test-name suffix.
    const char* name;
    // Statement text.
    std::string text;
    // Expected kind: SetRole, CreateRole or CreateSequence.
    Kind kind;
    // Expected name, upper-cased. A sequence keeps its dotted logical form, not the physical
    // SCHEMA__ form.
    std::string objectName;
    // Expected password exactly as written once its quotes are removed; empty when none is given.
    std::string password;
    // Expected START WITH value; every case without one, roles included, expects 1.
    long long startWith;
    // Expected INCREMENT BY value; may be negative, is 1 when absent, and zero is rejected as
    // SequenceIncrementZero shows.
    long long incrementBy;
};

class ReadsObjectStatement : public testing::TestWithParam<ObjectCase> {};

// These statements yield fields for the connection to act on, and no SQL text at all.
TEST_P(ReadsObjectStatement, NameAndOptions) {
    const ObjectCase& c = GetParam();
    const Translation t = run(c.text);
    EXPECT_EQ(t.kind, c.kind);
    EXPECT_EQ(t.name, c.objectName);
    EXPECT_EQ(t.password, c.password);
    EXPECT_EQ(t.startWith, c.startWith);
    EXPECT_EQ(t.incrementBy, c.incrementBy);
    EXPECT_TRUE(t.sql.empty());
}

// Role names are upper-cased while passwords keep their case. A doubled quote inside a quoted
// password collapses to one, and a string password keeps its space. NOT IDENTIFIED gives an empty
// password. NOCACHE and NOCYCLE are accepted, leaving the start and increment values unchanged.
INSTANTIATE_TEST_SUITE_P(
    Objects, ReadsObjectStatement,
    testing::Values(ObjectCase{"SetRoleQuotedPassword", "SET ROLE vorex_user IDENTIFIED BY \"s3cr#t\"\"x\";",
                               Kind::SetRole, "VOREX_USER", "s3cr#t\"x", 1, 1},
                    ObjectCase{"SetRolePasswordCaseKept", "set role Vorex_User identified by MiXed_9", Kind::SetRole,
                               "VOREX_USER", "MiXed_9", 1, 1},
                    ObjectCase{"CreateRoleStringPassword", "create role adm identified by 'pass word'",
                               Kind::CreateRole, "ADM", "pass word", 1, 1},
                    ObjectCase{"CreateRoleNotIdentified", "CREATE ROLE VOREX_USER NOT IDENTIFIED;", Kind::CreateRole,
                               "VOREX_USER", "", 1, 1},
                    ObjectCase{"SequenceWithOptions",
                               "create sequence vorex_ven.sq_x start with 1000 increment by -2 nocache nocycle",
                               Kind::CreateSequence, "VOREX_VEN.SQ_X", "", 1000, -2},
                    ObjectCase{"SequenceDefaults", "CREATE SEQUENCE Sq_Y;", Kind::CreateSequence, "SQ_Y", "", 1, 1}),
    caseName<ObjectCase>);

// Routine definitions are checked only for the fields below, never for translated SQL.
struct RoutineCase {
    const char* name;
    std::string text;
    // Expected routine kind as an upper-case keyword, "PROCEDURE" or "FUNCTION".
    std::string routineKind;
    std::string routineName;
    // Expected parameter names, upper-cased unless quoted; modes and types are not kept.
    Names routineParams;
    // Expected body: the text after AS or IS, trimmed of surrounding whitespace but otherwise
    // untouched.
    std::string body;
};

class ReadsRoutineDefinition : public testing::TestWithParam<RoutineCase> {};

// Layer origin is used here because these are the schema's own routine definitions.
TEST_P(ReadsRoutineDefinition, BodyAsWritten) {
    const RoutineCase& c = GetParam();
    // The schema's own routines, as the schema set-up reads them.
    const Translation t = run(c.text, TextOrigin::Layer);
    EXPECT_EQ(t.kind, Kind::CreateRoutine);
    EXPECT_EQ(t.routineKind, c.routineKind);
    EXPECT_EQ(t.name, c.routineName);
    EXPECT_EQ(t.routineParams, c.routineParams);
    EXPECT_EQ(t.body, c.body);
    // The :1 inside the body is left as written and not collected as a statement parameter.
    EXPECT_TRUE(t.params.empty());
}

// The body is neither rewritten nor upper-cased: USER, lower-case names and :1 stay as written. OR
// REPLACE is accepted. A return type such as vorex.t.col%type is skipped. The parameters p_a, p_b
// in out number(10,2) and "p_C" give P_A, P_B and p_C.
INSTANTIATE_TEST_SUITE_P(
    Routines, ReadsRoutineDefinition,
    testing::Values(RoutineCase{"ProcedureBlockBody",
                                "CREATE OR REPLACE PROCEDURE VOREX.PKG_VOREX.SET_EMPRESA AS\nBEGIN\n  SELECT "
                                "VX_SETVAR('EMPRESA', :1) FROM DUAL;\nEND;\n",
                                "PROCEDURE",
                                "VOREX.PKG_VOREX.SET_EMPRESA",
                                {},
                                "BEGIN\n  SELECT VX_SETVAR('EMPRESA', :1) FROM DUAL;\nEND;"},
                    RoutineCase{"FunctionQueryBody",
                                "create function vorex.pkg_vorex.get_no_insert is\n select p.no_insert from "
                                "vorex.usuario_permissao p where p.username = user\n",
                                "FUNCTION",
                                "VOREX.PKG_VOREX.GET_NO_INSERT",
                                {},
                                "select p.no_insert from vorex.usuario_permissao p where p.username = user"},
                    RoutineCase{"ParametersWithModesTypesAndReturnType",
                                "create or replace function f_soma(p_a number, p_b in out number(10,2), \"p_C\") "
                                "return vorex.t.col%type as\nbegin\n  return p_a + p_b;\nend;",
                                "FUNCTION",
                                "F_SOMA",
                                {"P_A", "P_B", "p_C"},
                                "begin\n  return p_a + p_b;\nend;"}),
    caseName<RoutineCase>);

// ---------------------------------------------------------------------------
// Anonymous blocks

struct Piece {
    // Expected kind of one statement taken from the block.
    Kind kind;
    // Expected routine name for a Call; empty for the other kinds.
    std::string name;
    // Expected SQLite text. A call's arguments become a SELECT list, and a call without arguments
    // or a COMMIT or ROLLBACK has empty text.
    std::string sql;
};

struct BlockCase {
    const char* name;
    std::string text;
    // Expected statements in block order; NULL; statements produce none.
    std::vector<Piece> pieces;
    // One parameter list for the whole block, shared by every statement in it.
    Names params;
};

class SplitsBlock : public testing::TestWithParam<BlockCase> {};

TEST_P(SplitsBlock, IntoTranslatedStatements) {
    const BlockCase& c = GetParam();
    const Translation t = run(c.text);
    // ASSERT stops the test here, so a wrong kind does not lead into reading statements that may
    // not exist.
    ASSERT_EQ(t.kind, Kind::Block);
    EXPECT_EQ(t.params, c.params);
    // The size check comes first so that the loop below never indexes past either vector.
    ASSERT_EQ(t.statements.size(), c.pieces.size());
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
        // Labels every failure inside the loop with the index of the statement that failed.
        SCOPED_TRACE("statement " + std::to_string(i));
        EXPECT_EQ(t.statements[i].kind, c.pieces[i].kind);
        EXPECT_EQ(t.statements[i].name, c.pieces[i].name);
        EXPECT_EQ(t.statements[i].sql, c.pieces[i].sql);
        // Every statement carries the block's full list, so one name gets the same number
        // everywhere in the block. In the copy case, :N_ID_EQUIPE_VENDA in the second insert is
        // still ?1.
        EXPECT_EQ(t.statements[i].params, c.params);
    }
}

// Statements are split at top-level semicolons only, never inside strings, comments or call
// arguments. In the semicolons case :b is seen first and becomes ?1 and :a becomes ?2, so
// decode(:a, 1, ';', :b) turns into CASE WHEN (?2) IS (1) THEN (';') ELSE (?1) END. END may follow
// a semicolon with no blank, and the closing semicolon is optional.
INSTANTIATE_TEST_SUITE_P(
    Blocks, SplitsBlock,
    testing::Values(
        BlockCase{"ProcedureCall",
                  "BEGIN VOREX.PKG_VOREX.SET_EMPRESA(:empresa); END;",
                  {{Kind::Call, "VOREX.PKG_VOREX.SET_EMPRESA", "SELECT ?1"}},
                  {"empresa"}},
        BlockCase{"CopyWithIrregularPaddingSharesParameters",
                  " begin \n insert into vorex_ven.equipe_venda (id_equipe_venda, nome)   select :n_id_equipe_venda,"
                  "  e1.nome  from vorex_ven.equipe_venda e1 where e1.id_equipe_venda = :id_equipe_venda;   "
                  "insert into vorex_ven.equipe_venda_membro (id_equipe_venda_membro, id_equipe_venda) select "
                  "vorex_ven.sq_equipe_venda_membro.nextval, :N_ID_EQUIPE_VENDA from vorex_ven.equipe_venda_membro m "
                  "where m.id_equipe_venda = :id_equipe_venda ;  commit; \n end; ",
                  {{Kind::Dml, "",
                    "INSERT INTO VOREX_VEN__EQUIPE_VENDA (ID_EQUIPE_VENDA, NOME)   SELECT ?1,  E1.NOME  FROM "
                    "VOREX_VEN__EQUIPE_VENDA E1 WHERE E1.ID_EQUIPE_VENDA = ?2"},
                   {Kind::Dml, "",
                    "INSERT INTO VOREX_VEN__EQUIPE_VENDA_MEMBRO (ID_EQUIPE_VENDA_MEMBRO, ID_EQUIPE_VENDA) SELECT "
                    "VX_NEXTVAL('VOREX_VEN.SQ_EQUIPE_VENDA_MEMBRO'), ?1 FROM VOREX_VEN__EQUIPE_VENDA_MEMBRO M WHERE "
                    "M.ID_EQUIPE_VENDA = ?2"},
                   {Kind::Commit, "", ""}},
                  {"n_id_equipe_venda", "id_equipe_venda"}},
        BlockCase{"NoBlanksAroundEndCallWithoutArguments",
                  "BEGIN  VOREX_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  "
                  "DELETE VOREX_FIS.INCONSISTENCIA_CONTABILIZACAO;END;",
                  {{Kind::Call, "VOREX_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", ""},
                   {Kind::Dml, "", "DELETE FROM VOREX_FIS__INCONSISTENCIA_CONTABILIZACAO"}},
                  {}},
        BlockCase{
            "SemicolonsInStringsCommentsAndArgumentsDoNotSplit",
            "Begin\n  null;\n  update t set a = ';' /* ; */ where b = :b; -- ;\n"
            "  vorex.pkg_vorex.set_empresa(decode(:a, 1, ';', :b));\n  rollback work;\nEND",
            {{Kind::Dml, "", "UPDATE T SET A = ';' /* ; */ WHERE B = ?1"},
             {Kind::Call, "VOREX.PKG_VOREX.SET_EMPRESA", "SELECT (CASE WHEN (?2) IS (1) THEN (';') ELSE (?1) END)"},
             {Kind::Rollback, "", ""}},
            {"b", "a"}},
        BlockCase{"ConcatenatedCallArgument",
                  "begin vorex.pkg_vorex.set_empresa(:a || 'x' || :b); end;",
                  {{Kind::Call, "VOREX.PKG_VOREX.SET_EMPRESA", "SELECT VX_CONCAT(?1, 'x', ?2)"}},
                  {"a", "b"}}),
    caseName<BlockCase>);

// ---------------------------------------------------------------------------
// Parameter names without translation

struct NamesCase {
    // Test-name suffix.
    const char* name;
    // Text to scan; it need not be a valid statement.
    std::string text;
    // Expected names, case-insensitively distinct, in the spelling first seen.
    Names names;
};

class ListsParameterNames : public testing::TestWithParam<NamesCase> {};

// parameterNames works on the text alone, with no catalog and no translation.
TEST_P(ListsParameterNames, InOrderOfFirstAppearance) {
    EXPECT_EQ(parameterNames(GetParam().text), GetParam().names);
}

// Parameters are skipped inside strings, quoted names and comments, and after a double colon.
// Malformed text does not throw: the scan keeps :a and ignores the rest from the unterminated
// string onwards. A block is scanned as one text, so :X repeats :x.
INSTANTIATE_TEST_SUITE_P(Names, ListsParameterNames,
                         testing::Values(NamesCase{"CaseInsensitiveSpelledAsFirstSeen",
                                                   "select :Id, :nome, :ID, :1 from t where x = :NOME",
                                                   {"Id", "nome", "1"}},
                                         NamesCase{"QuotesCommentsAndDoubleColonSkipped",
                                                   "select ':a', \":b\", x::c, y -- :d\n /* :e */ from t where z = :f",
                                                   {"f"}},
                                         NamesCase{"MalformedTextTolerated", "select :a, ( 'unterminated :b", {"a"}},
                                         NamesCase{"BlockTextAsAWhole", "begin p(:x); q(:y, :X); end;", {"x", "y"}}),
                         caseName<NamesCase>);

// ---------------------------------------------------------------------------
// Table names

TEST(OracleRewriter, MapsApplicationSchemasToPhysicalTableNames) {
    // Each of the seven names listed is expected to count as an application schema.
    for (const char* schema : {"VOREX", "VOREX_FIN", "VOREX_FIS", "VOREX_VEN", "VOREX_PEC", "VOREX_MAT", "VOREX_RH"}) {
        EXPECT_TRUE(isApplicationSchema(schema)) << schema;
        // A physical name is the schema, two underscores, then the table name.
        const std::string physical = physicalTableName(schema, "T_X");
        EXPECT_EQ(physical, std::string(schema) + "__T_X");
        // logicalTableName reverses the mapping, giving the dotted SCHEMA.TABLE form.
        EXPECT_EQ(logicalTableName(physical), std::string(schema) + ".T_X");
    }
    // SYS is not an application schema, which is why SYS.DUAL.DUMMY stays unchanged in the
    // Identifiers cases.
    EXPECT_FALSE(isApplicationSchema("SYS"));
    // A VOREX_ prefix alone is not enough: VOREX_X is not an application schema.
    EXPECT_FALSE(isApplicationSchema("VOREX_X"));
    // A name without the double-underscore separator is returned unchanged.
    EXPECT_EQ(logicalTableName("DUAL"), "DUAL");
    // The separator alone is not enough: OTHER is not an application schema, so OTHER__T stays as
    // it is.
    EXPECT_EQ(logicalTableName("OTHER__T"), "OTHER__T");
}

}  // namespace
}  // namespace vx::db::sqlite
