// Reaching the database server: what users see when it cannot be reached,
// when a password would travel in the database's name, and when the database
// named is not the application's. Runs for the server engine only (label
// "postgres"); the embedded engine's file checks have their own tests.
#include "support/TestDatabase.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace {

std::string server() {
    const char* s = std::getenv("VOREX_TEST_SERVER");
    return s ? s : "";
}

std::string failureOf(const vx::db::Connection::Options& o) {
    try {
        vx::db::openConnection(o);
    } catch (const vx::Exception& e) {
        return e.message().toStdString();
    }
    return {};
}

TEST(ServerConnection, AServerThatDoesNotAnswerIsNamedInPortugueseWithinTheTimeout) {
    // A port of the loopback where nothing listens: refused at once.
    const auto start = std::chrono::steady_clock::now();
    const std::string refused = failureOf({"host=127.0.0.1 port=1 dbname=vorex user=demo", "", false, 2});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(refused.substr(0, 9), "ORA-12541") << refused;
    EXPECT_NE(refused.find("não foi possível conectar ao servidor de banco de dados 127.0.0.1:1"), std::string::npos)
        << refused;
    // An address that never answers: given up after the connect timeout, not hanging.
    const auto before = std::chrono::steady_clock::now();
    const std::string silent = failureOf({"host=10.255.255.1 port=5432 dbname=vorex user=demo", "", false, 1});
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    EXPECT_FALSE(silent.empty());
}

TEST(ServerConnection, APasswordInTheDatabaseNameIsRefusedAndNeverRepeated) {
    for (const std::string target : {"postgresql://demo:Segredo123@127.0.0.1/vorex",
                                     "host=127.0.0.1 dbname=vorex user=demo password=Segredo123"}) {
        const std::string message = failureOf({target, "", false, 2});
        EXPECT_EQ(message.substr(0, 9), "ORA-01017") << message;
        EXPECT_NE(message.find("PGPASSWORD"), std::string::npos) << message;
        EXPECT_EQ(message.find("Segredo123"), std::string::npos) << message;
    }
}

TEST(ServerConnection, AWrongPasswordIsTheServersRefusal) {
    ASSERT_FALSE(server().empty()) << "VOREX_TEST_SERVER is not set: the server engine's tests need the server";
    // A login that exists, with a password file that does not hold its password.
    vx::test::TestDatabase db;
    const char* saved = std::getenv("PGPASSFILE");
    const std::string keep = saved ? saved : "";
    ::setenv("PGPASSWORD", "not-the-password", 1);
    ::unsetenv("PGPASSFILE");
    const std::string message = failureOf({server() + " dbname=vorex user=demo", "", false, 5});
    ::unsetenv("PGPASSWORD");
    if (!keep.empty()) ::setenv("PGPASSFILE", keep.c_str(), 1);
    EXPECT_EQ(message.substr(0, 9), "ORA-01017") << message;
    EXPECT_EQ(message.find("not-the-password"), std::string::npos) << message;
}

TEST(ServerConnection, ADatabaseThatIsNotTheApplicationsIsRefusedAndLeftAsItWas) {
    ASSERT_FALSE(server().empty()) << "VOREX_TEST_SERVER is not set: the server engine's tests need the server";
    vx::test::TestDatabase db;  // makes the test login
    // The server's maintenance database holds no application schema.
    try {
        vx::db::openConnection({server() + " dbname=vorex user=demo", "", false});
        FAIL() << "a database without the application was opened";
    } catch (const vx::EDatabaseFileError& e) {
        EXPECT_EQ(e.problem(), vx::EDatabaseFileError::Problem::NotADatabase);
        EXPECT_EQ(e.path().find("password"), std::string::npos);
    }
    // Made into the application's only when empty: an application database is refused as well.
    const auto conn = vx::db::openConnection({db.path(), "", true});
    try {
        conn->createSchema(vx::test::TestDatabase::schemaScript(), vx::test::kTestRolePassword, "");
        FAIL() << "the schema was created again over an application database";
    } catch (const vx::EDatabaseFileError& e) {
        EXPECT_EQ(e.problem(), vx::EDatabaseFileError::Problem::NotADatabase);
    }
    EXPECT_EQ(db.connection().execute("SELECT COUNT(*) FROM VOREX_VEN.EQUIPE_VENDA").rows.at(0)[0].toInt(), 0);
}

}  // namespace

namespace {

// The statement timeout is the server's setting (the login's, the database's,
// or PGOPTIONS="-c statement_timeout=..."): a statement past it is cancelled
// with a clear message, which the message table translates, and the session
// goes on working.
TEST(ServerConnection, AStatementPastTheTimeoutIsCancelledAndTheSessionGoesOn) {
    vx::test::TestDatabase db;
    const auto conn = vx::db::openConnection({db.path() + " options='-c statement_timeout=200'", "", false});
    std::string message;
    try {
        conn->execute("SELECT pg_sleep(2) FROM DUAL");
    } catch (const vx::EDatabaseError& e) {
        message = e.message().toStdString();
    }
    EXPECT_EQ(message, "ORA-01013: user requested cancel of current operation (statement timeout)");
    EXPECT_EQ(conn->execute("SELECT VOREX.PKG_ERRO.MENSAGEM_ERRO(:M) FROM DUAL", {{"M", vx::db::Variant(message)}})
                  .rows.at(0)[0]
                  .toUtf8(),
              "A operação excedeu o tempo limite do servidor e foi cancelada. Tente novamente ou restrinja a pesquisa.");
    EXPECT_EQ(conn->execute("SELECT COUNT(*) FROM VOREX_VEN.EQUIPE_VENDA").rows.at(0)[0].toInt(), 0);
}

}  // namespace
