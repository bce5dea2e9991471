// The office's logins on the server: each user connects with their own
// login, which can read and change nothing of the application's data until it
// enables the application's role with that role's password; the role is then
// the session's alone (the login does not keep it). Server engine only.
#include "db/StatementOutcome.h"
#include "support/TestDatabase.h"

#include "platform/Exception.h"
#include "platform/db/postgres/PgConnection.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using vx::test::failureOf;

class ServerLogins : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(vx::test::TestDatabase::onServer()) << "the server engine's tests need VOREX_TEST_ENGINE=postgres";
        admin = vx::db::openConnection({db.serverTarget("vorex_admin"), "", false});
        login = "vxt_office_" + std::to_string(::getpid());
        dynamic_cast<vx::db::postgres::PgConnection&>(*admin).createLogin(login, vx::test::kTestLoginPassword);
    }
    void TearDown() override {
        office.reset();
        other.reset();
        dynamic_cast<vx::db::postgres::PgConnection&>(*admin).runServerStatement("DROP ROLE IF EXISTS " + login);
    }
    std::shared_ptr<vx::db::Connection> connect() { return vx::db::openConnection({db.serverTarget(login), "", false}); }

    vx::test::TestDatabase db;
    std::shared_ptr<vx::db::Connection> admin, office, other;
    std::string login;
};

TEST_F(ServerLogins, BeforeTheRoleALoginReadsAndChangesNothing) {
    office = connect();
    EXPECT_EQ(failureOf(*office, "SELECT COUNT(*) FROM VOREX_VEN.EQUIPE_VENDA").substr(0, 9), "ORA-01031");
    EXPECT_EQ(failureOf(*office, "INSERT INTO VOREX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) "
                                 "VALUES (900, 900, 'X')")
                  .substr(0, 9),
              "ORA-01031");
    // Without the role's password (or with a wrong one) it stays so.
    EXPECT_EQ(failureOf(*office, "SET ROLE VOREX_USER IDENTIFIED BY ERRADA").substr(0, 9), "ORA-01979");
    EXPECT_EQ(failureOf(*office, "SELECT COUNT(*) FROM VOREX_VEN.EQUIPE_VENDA").substr(0, 9), "ORA-01031");
    EXPECT_EQ(admin->execute("SELECT COUNT(*) FROM VOREX_VEN.EQUIPE_VENDA WHERE ID_EQUIPE_VENDA = 900").rows.at(0)[0].toInt(),
              0);
}

TEST_F(ServerLogins, TheRolePasswordEnablesTheRoleForThatSessionOnly) {
    office = connect();
    ASSERT_EQ(failureOf(*office, std::string("SET ROLE VOREX_USER IDENTIFIED BY ") + vx::test::kTestRolePassword), "");
    EXPECT_EQ(office->execute("SELECT USER FROM DUAL").rows.at(0)[0].toUtf8(), office->userName());
    EXPECT_EQ(office->userName(), vx::db::postgres::oracleColumnName(login));
    EXPECT_EQ(failureOf(*office, "INSERT INTO VOREX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) "
                                 "VALUES (900, 900, 'X')"),
              "");
    // The login itself did not keep the role: another of its sessions still needs the password.
    other = connect();
    EXPECT_EQ(failureOf(*other, "SELECT COUNT(*) FROM VOREX_VEN.EQUIPE_VENDA").substr(0, 9), "ORA-01031");
    EXPECT_EQ(admin->execute("SELECT CASE WHEN pg_catalog.pg_has_role('" + login + "', 'vorex_user', 'MEMBER') "
                             "THEN 1 ELSE 0 END FROM DUAL")
                  .rows.at(0)[0].toInt(),
              0);
}

}  // namespace
