#pragma once
// A fresh application database for one test, built from dbserver/schema.sql.
//
// On the embedded engine it is a file in a private folder. When the test
// program runs for the server engine (environment VOREX_TEST_ENGINE=postgres,
// with VOREX_TEST_SERVER naming the server as "host=... port=..."), it is a
// database of its own on that server, copied from a template made once per
// schema, and dropped afterwards; each user of a test is a login of the server.

#include "platform/db/Connection.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace vx::db::sqlite {
class Connection;
}

namespace vx::test {

// The role password of test databases (a test setting, not a product secret).
inline constexpr const char* kTestRolePassword = "TESTROLEPASSWORD0123456789ABC";
// The password of the server logins tests connect as (also a test setting).
inline constexpr const char* kTestLoginPassword = "vorex-test-login";

class TestDatabase {
public:
    // Creates the database with the schema; `user` is the session user of `connection()`.
    explicit TestDatabase(const std::string& user = "DEMO");
    // Nothing made yet, for a program that makes the application's database
    // itself (the demo host on its first start): on the embedded engine a file
    // name in a private folder, on the server an empty database that path()
    // names for the server's administrator. connection() is not to be used.
    struct Unmade {};
    explicit TestDatabase(Unmade);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // The database's name as the host and the tools take it (--db): a file path or a server's connection string.
    const std::string& path() const { return path_; }
    vx::db::Connection& connection() { return *connection_; }
    std::shared_ptr<vx::db::Connection> shared() { return connection_; }
    // The embedded engine's own connection, for tests of that engine; fails on the server engine.
    vx::db::sqlite::Connection& sqliteConnection();
    // Runs a script of the application's dialect (fixture rows).
    void exec(const std::string& script);
    // Runs a script as part of the server's schema (as dbserver/schema.sql is run):
    // its triggers and routines may use the layer's own helpers (VX_RAISE, ...),
    // which users' statements cannot. The role keeps the test password.
    void execAsSchema(const std::string& script);
    // A second connection to the same database.
    std::shared_ptr<vx::db::Connection> openAnother(const std::string& user = "DEMO") const;
    // What another program names to reach this database as `user`: the file,
    // or on the server the connection string of the user's login (made when missing).
    std::string targetFor(const std::string& user) const;

    // Server engine: the connection string of this test's database for `login`.
    std::string serverTarget(const std::string& login) const;

    static std::string schemaScript();
    // Whether this test program runs on the server engine.
    static bool onServer();

private:
    QTemporaryDir dir_;
    std::string path_;
    std::string serverDatabase_;  // server engine: the database made for this test
    std::shared_ptr<vx::db::Connection> connection_;
};

// Every row of a statement on `connection`, its values as text joined by `separator`.
inline QStringList rowsOf(vx::db::Connection& connection, const std::string& sql, QChar separator) {
    QStringList out;
    for (const auto& row : connection.execute(sql).rows) {
        QStringList values;
        for (const auto& v : row) values << v.toString();
        out << values.join(separator);
    }
    return out;
}

}  // namespace vx::test
