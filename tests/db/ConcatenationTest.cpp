// Oracle's "||" run through a real connection: null operands count as empty
// text, and the operator keeps Oracle's precedence.
#include "db/Fixture.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vx::db::Variant;
using vx::db::BoundParam;
using vx::test::SalesFixture;

namespace {

class Concatenation : public testing::Test {
protected:
    // Returns the first column of the first row. With no row, or no column, it records a non-fatal
    // failure and returns a null Variant, so the caller's own check then fails as well.
    Variant value(const std::string& sql, const std::vector<BoundParam>& params = {}) {
        const auto rs = fx.connection().execute(sql, params);
        if (rs.rows.empty() || rs.rows[0].empty()) {
            ADD_FAILURE() << "no value from: " << sql;
            return {};
        }
        return rs.rows[0][0];
    }
    // The text a statement's first value holds; "<null>" for null, "<number>" for a number.
    std::string text(const std::string& sql, const std::vector<BoundParam>& params = {}) {
        const Variant v = value(sql, params);
        if (v.isNull()) return "<null>";
        // Any kind other than text is reported as "<number>", so a check that expects text still
        // fails on it.
        if (v.kind() != Variant::Kind::Text) return "<number>";
        return v.text();
    }

    SalesFixture fx;
};

TEST_F(Concatenation, NullOperandsCountAsEmptyText) {
    // Each null operand is simply dropped: 'a' || null || 'b' reads as 'ab'.
    EXPECT_EQ(text("select 'a' || null || 'b' from dual"), "ab");
    EXPECT_EQ(text("select 'Rua A' || ' ' || null from dual"), "Rua A ");
    EXPECT_EQ(text("select null || 'x' from dual"), "x");
}

TEST_F(Concatenation, OnlyNullOperandsGiveNull) {
    EXPECT_EQ(text("select null || null from dual"), "<null>");
    // Oracle has no empty string: '' is null, and so is a concatenation of nothing.
    EXPECT_EQ(text("select '' || null || '' from dual"), "<null>");
    // Bound nulls behave like literal nulls. In the next check, a single non-null operand among
    // nulls is enough to give text.
    EXPECT_EQ(text("select :a || :b from dual", {{"a", Variant()}, {"b", Variant()}}), "<null>");
    EXPECT_EQ(text("select :a || '-' || :b from dual", {{"a", Variant()}, {"b", Variant("x")}}), "-x");
}

TEST_F(Concatenation, AddressColumnsOfTheFreightList) {
    fx.db.exec(R"SQL(
INSERT INTO VOREX_VEN.ENTIDADE (ID_ENTIDADE, NOME, ENDERECO, NUMERO) VALUES (1, 'Remetente Um', 'Rua A', NULL);
INSERT INTO VOREX_VEN.ENTIDADE (ID_ENTIDADE, NOME, ENDERECO, NUMERO) VALUES (2, 'Sem Endereço', NULL, NULL);
INSERT INTO VOREX_VEN.ENTIDADE (ID_ENTIDADE, NOME, ENDERECO, NUMERO) VALUES (3, 'Completo', 'Rua C', '7');
INSERT INTO VOREX_VEN.TRANSPORTADORA (ID_TRANSPORTADORA, RAZAO_SOCIAL, ENDERECO, NUMERO) VALUES (1, 'Trans Um', 'Av. B', '100');
INSERT INTO VOREX_VEN.TRANSPORTADORA (ID_TRANSPORTADORA, RAZAO_SOCIAL, ENDERECO, NUMERO) VALUES (3, 'Trans Tres', NULL, NULL);
)SQL");
    // The outer join keeps entity 2, which has no carrier. DECODE turns that missing carrier into
    // null instead of " ". Where only the separator is non-null (entity 2's sender address,
    // carrier 3's address), the result is a single space.
    const auto rs = fx.connection().execute(
        "SELECT ER.ENDERECO || ' ' || ER.NUMERO END_REMETENTE,\n"
        "       DECODE(TR.ID_TRANSPORTADORA, NULL, NULL, TR.ENDERECO || ' ' || TR.NUMERO) ENDERECO_TRANSPORTADORA\n"
        "  FROM VOREX_VEN.ENTIDADE ER, VOREX_VEN.TRANSPORTADORA TR\n"
        " WHERE ER.ID_ENTIDADE = TR.ID_TRANSPORTADORA (+)\n"
        " ORDER BY ER.ID_ENTIDADE");
    ASSERT_EQ(rs.columns.size(), 2u);
    EXPECT_EQ(rs.columns[0].name, "END_REMETENTE");
    EXPECT_EQ(rs.columns[1].name, "ENDERECO_TRANSPORTADORA");
    ASSERT_EQ(rs.rows.size(), 3u);
    EXPECT_EQ(rs.rows[0][0], Variant("Rua A "));
    EXPECT_EQ(rs.rows[0][1], Variant("Av. B 100"));
    EXPECT_EQ(rs.rows[1][0], Variant(" "));
    EXPECT_TRUE(rs.rows[1][1].isNull());  // no carrier: DECODE gives null
    EXPECT_EQ(rs.rows[2][0], Variant("Rua C 7"));
    EXPECT_EQ(rs.rows[2][1], Variant(" "));
}

TEST_F(Concatenation, InsideNvlAndDecode) {
    // NVL falls back to 'S/N' only when every operand was null. '12' || null is already the text
    // '12'.
    EXPECT_EQ(text("select nvl(null || null, 'S/N') from dual"), "S/N");
    EXPECT_EQ(text("select nvl('12' || null, 'S/N') from dual"), "12");
    // null || 'x' is 'x', so DECODE takes the 'x' branch. null || null stays null, and DECODE
    // matches it against null.
    EXPECT_EQ(text("select decode(null || 'x', null, 'vazio', 'x', 'so x', 'outro') from dual"), "so x");
    EXPECT_EQ(text("select decode(null || null, null, 'vazio', 'outro') from dual"), "vazio");
}

TEST_F(Concatenation, NumbersInTheirTextForm) {
    EXPECT_EQ(text("select 1 || 2.5 from dual"), "12.5");
    EXPECT_EQ(text("select -3 || 'x' from dual"), "-3x");
    EXPECT_EQ(text("select id_equipe_venda || '/' || codigo_equipe_venda from vorex_ven.equipe_venda "
                   "where id_equipe_venda = 1"),
              "1/100");
    // Numbers take Oracle's text form: no trailing zeros, no exponent, no zero before the decimal point.
    const std::pair<const char*, const char*> forms[] = {
        {"7", "7"}, {"-7", "-7"}, {"2.5", "2.5"}, {"100.0", "100"}, {"1e20", "100000000000000000000"},
        {"0.1", ".1"}, {"-0.25", "-.25"}, {"0.1 + 0.2", ".3"}};
    // Appending '' appends null, which leaves the number's text form on its own. For example 100.0
    // becomes "100" and -0.25 becomes "-.25".
    for (const auto& [number, form] : forms) EXPECT_EQ(text(std::string("select ") + number + " || '' from dual"), form) << number;
}

TEST_F(Concatenation, SamePrecedenceAsPlusAndMinusLeftToRight) {
    EXPECT_EQ(text("select 1 + 2 || 3 from dual"), "33");     // (1 + 2) || 3
    EXPECT_EQ(text("select 10 - 2 || 0 from dual"), "80");    // (10 - 2) || 0
    EXPECT_EQ(text("select 2 * 3 || 4 / 2 from dual"), "62");  // (2 * 3) || (4 / 2)
    // '12' is converted back to a number before adding 3. The result is the number 15, compared as
    // a Variant and not as text.
    EXPECT_EQ(value("select 1 || 2 + 3 from dual"), Variant(15));  // ('12') + 3
}

TEST_F(Concatenation, TextThatIsNoNumberFailsInArithmetic) {
    // ('x' || 1) + 2: the server cannot turn 'x1' into a number.
    try {
        fx.connection().execute("select 'x' || 1 + 2 from dual");
        FAIL() << "no error";
    } catch (const vx::EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("ORA-01722"), std::string::npos) << e.what();
    }
}

TEST_F(Concatenation, InWhereClauses) {
    // fone || 'x' equals 'x' only where FONE is null, so this counts the representatives without a
    // phone, 5 in this data.
    EXPECT_EQ(fx.scalar("select count(*) from vorex_fin.representante where fone || 'x' = 'x'"), 5);
    EXPECT_EQ(fx.scalar("select count(*) from vorex_fin.representante "
                        "where nome_fantasia || '-' || fone = 'Gerente Geral-1111'"),
              1);
}

TEST_F(Concatenation, NullSuffixKeepsTheTextOfAnUpdate) {
    // A null suffix leaves the description as it was instead of making it null.
    fx.connection().execute(
        "begin update vorex_ven.equipe_venda set descricao = descricao || :sufixo where id_equipe_venda = 3; end;",
        {{"sufixo", Variant()}});
    EXPECT_EQ(text("select descricao from vorex_ven.equipe_venda where id_equipe_venda = 3"), "SEM MEMBROS");
}

}  // namespace
