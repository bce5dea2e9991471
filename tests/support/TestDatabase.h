#pragma once
// A fresh application database in a private folder, built from dbserver/schema.sql.

#include "platform/db/sqlite/Connection.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace vx::test {

// The role password of test databases (a test setting, not a product secret).
inline constexpr const char* kTestRolePassword = "TESTROLEPASSWORD0123456789ABC";

class TestDatabase {
public:
    // Creates the database file with the schema; `user` is the session user of `connection()`.
    explicit TestDatabase(const std::string& user = "DEMO");
    const std::string& path() const { return path_; }
    vx::db::sqlite::Connection& connection() { return *connection_; }
    std::shared_ptr<vx::db::sqlite::Connection> shared() { return connection_; }
    // Runs a script of the application's dialect (fixture rows).
    void exec(const std::string& script);
    // Runs a script as part of the server's schema (as dbserver/schema.sql is run):
    // its triggers and routines may use the layer's own helpers (VX_RAISE, ...),
    // which users' statements cannot. The role keeps the test password.
    void execAsSchema(const std::string& script);
    // A second connection to the same file.
    std::shared_ptr<vx::db::sqlite::Connection> openAnother(const std::string& user = "DEMO") const;

    static std::string schemaScript();

private:
    QTemporaryDir dir_;
    std::string path_;
    std::shared_ptr<vx::db::sqlite::Connection> connection_;
};

// Every row of a statement on `connection`, its values as text joined by `separator`.
inline QStringList rowsOf(vx::db::sqlite::Connection& connection, const std::string& sql, QChar separator) {
    QStringList out;
    for (const auto& row : connection.execute(sql).rows) {
        QStringList values;
        for (const auto& v : row) values << v.toString();
        out << values.join(separator);
    }
    return out;
}

}  // namespace vx::test
