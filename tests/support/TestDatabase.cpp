/*
 * Builds and removes the per-test database behind TestDatabase. On the embedded engine it is a
 * schema-loaded file in the object's temporary folder. On the server, the constructor first sets
 * up the password file and an administrator's connection, then takes the cluster lock. Under the
 * lock it builds a template database named after a hash of its sources when that name is missing,
 * copies the template to a database named from the process id and a counter, and makes the user's
 * login. The destructor drops that copy.
 */
#include "support/TestDatabase.h"

#include "platform/db/postgres/PgConnection.h"
#include "platform/db/sqlite/Connection.h"

#include <QCryptographicHash>
#include <QFile>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>


namespace vx::test {

namespace {


std::string readFile(const char* path) {
    QFile f(QString::fromUtf8(path));
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(std::string("cannot read ") + path);
    return f.readAll().toStdString();
}

std::string serverBase() {
    const char* server = std::getenv("VOREX_TEST_SERVER");
    if (!server || !*server)
        throw std::runtime_error("VOREX_TEST_ENGINE=postgres but VOREX_TEST_SERVER does not name the server "
                                 "(scripts/pg-server start, then scripts/test)");
    return server;
}

std::string target(const std::string& database, const std::string& login) {
    // Appends to the server's host and port: with VOREX_TEST_SERVER "host=h port=5432", database
    // "vxt_42_0" and login "demo" this gives "host=h port=5432 dbname=vxt_42_0 user=demo".
    return serverBase() + " dbname=" + database + " user=" + login;
}

// The server's administrator, who makes and drops the test databases.
std::shared_ptr<vx::db::Connection> administrator() {
    const char* admin = std::getenv("VOREX_TEST_SERVER_ADMIN");
    vx::db::Connection::Options o;
    o.target = serverBase() + " dbname=vorex user=" + std::string(admin && *admin ? admin : "vorex_admin");
    o.create = true;  // the maintenance database is no application database
    return vx::db::openConnection(o);
}

// One password file for the test logins, with the administrator's own lines first.
void preparePasswordFile() {
    // Runs once per process: later TestDatabases reuse the file and PGPASSFILE already set, and
    // the atexit handler is registered once.
    static bool done = false;
    if (done) return;
    const char* existing = std::getenv("PGPASSFILE");
    std::string lines = existing ? readFile(existing) : std::string();
    // libpq uses the first matching line, so the existing lines stay ahead of the catch-all added
    // next; the newline keeps the last of them from running into it.
    if (!lines.empty() && lines.back() != '\n') lines += '\n';
    lines += std::string("*:*:*:*:") + kTestLoginPassword + "\n";
    // The process id keeps test programs running side by side from overwriting each other's file.
    const std::string path = "/tmp/vorex-test-pgpass-" + std::to_string(::getpid());
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write " + path);
    // Owner-only, as libpq ignores a password file that group or others can read.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(lines.data(), static_cast<qint64>(lines.size()));
    f.close();
    ::setenv("PGPASSFILE", path.c_str(), 1);
    // The lambda captures nothing, so it rebuilds the path from the process id, which is unchanged
    // at exit.
    std::atexit([] { std::remove(("/tmp/vorex-test-pgpass-" + std::to_string(::getpid())).c_str()); });
    done = true;
}

// The server's statement (not the application's dialect) on the administrator's connection.
void serverSql(vx::db::Connection& admin, const std::string& sql) {
    dynamic_cast<vx::db::postgres::PgConnection&>(admin).runServerStatement(sql);
}

std::string loginOf(const std::string& user) {
    std::string login;
    for (const char c : user) {
        // Only letters, digits and underscores pass, lowercased, because the login is written
        // unquoted into CREATE, ALTER and GRANT statements: "DEMO" becomes "demo", while "A-B"
        // throws.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') throw std::runtime_error("bad test login " + user);
        login += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return login;
}

// The server's roles are the whole cluster's: test programs running side by
// side make and change them one at a time (an advisory lock of the
// maintenance database, which every administrator's connection opens).
class ClusterLock {
public:
    explicit ClusterLock(vx::db::Connection& admin) : admin_(admin) {
        // A session-level advisory lock: it waits for any other holder, and holds until the
        // destructor or the connection's end.
        serverSql(admin_, "SELECT pg_catalog.pg_advisory_lock(72657)");
    }
    ~ClusterLock() {
        try {
            serverSql(admin_, "SELECT pg_catalog.pg_advisory_unlock(72657)");
        } catch (...) {
            // The lock ends with the administrator's connection anyway.
        }
    }
    ClusterLock(const ClusterLock&) = delete;
    ClusterLock& operator=(const ClusterLock&) = delete;

private:
    vx::db::Connection& admin_;
};

// A login for `user` that may use the application's role (made once per
// server); the caller holds the ClusterLock.
std::string ensureLogin(vx::db::Connection& admin, const std::string& user) {
    const std::string login = loginOf(user);
    // Each CREATE ROLE block ignores duplicate_object, so repeated calls and roles made by earlier
    // programs go through.
    serverSql(admin, "DO $$ BEGIN CREATE ROLE vorex_test_ddl NOLOGIN; EXCEPTION WHEN duplicate_object THEN NULL; END $$");
    serverSql(admin, "DO $$ BEGIN CREATE ROLE " + login + " LOGIN INHERIT PASSWORD '" + kTestLoginPassword +
                         "'; EXCEPTION WHEN duplicate_object THEN NULL; END $$");
    // The demo (scripts/demo --server) may have given the same login its own password and rights.
    serverSql(admin, "ALTER ROLE " + login + " INHERIT PASSWORD '" + kTestLoginPassword + "'");
    serverSql(admin, "GRANT vorex_user, vorex_test_ddl TO " + login);
    return login;
}

std::string templateName() {
    // The version tag changes with what the template gets beside the schema.
    const std::string sources = std::string("tests-2") + TestDatabase::schemaScript() + readFile(VOREX_SERVER_ROUTINES_SQL) +
                                readFile(VOREX_SERVER_DIALECT_CPP) + readFile(VOREX_SERVER_REGEX_CPP);
    return "vxt_tmpl_" +
           QCryptographicHash::hash(QByteArray::fromStdString(sources), QCryptographicHash::Sha256).toHex().left(16).toStdString();
}

}  // namespace

std::string TestDatabase::schemaScript() { return readFile(VOREX_SCHEMA_SQL); }

bool TestDatabase::onServer() {
    const char* engine = std::getenv("VOREX_TEST_ENGINE");
    return engine && std::string(engine) == "postgres";
}

TestDatabase::TestDatabase(const std::string& user) {
    if (!onServer()) {
        if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
        path_ = dir_.filePath(QStringLiteral("test.db")).toStdString();
        auto conn = std::make_shared<vx::db::sqlite::Connection>(vx::db::sqlite::Connection::Options{path_, user, true});
        conn->createSchema(schemaScript(), kTestRolePassword);
        connection_ = std::move(conn);
        return;
    }
    preparePasswordFile();
    const auto admin = administrator();
    std::string login;
    {
        // The lock spans the template check, its build and the copy, so two programs never build
        // the same template or copy one half made.
        const ClusterLock lock(*admin);
        const std::string tmpl = templateName();
        if (admin->execute("SELECT 1 FROM pg_catalog.pg_database WHERE datname = :n", {{"n", tmpl}}).rows.empty()) {
            // The template is built under a _new name and renamed only when complete; a run that
            // died mid-build leaves just the _new name, which this drop clears.
            serverSql(*admin, "DROP DATABASE IF EXISTS " + tmpl + "_new");
            serverSql(*admin, "CREATE DATABASE " + tmpl + "_new TEMPLATE template1");
            {
                vx::db::Connection::Options o;
                o.target = target(tmpl + "_new", "vorex_admin");
                o.create = true;
                // Closed at the end of this block, before the rename, since PostgreSQL refuses to
                // rename a database, or copy a template, while sessions are connected to it.
                auto made = vx::db::openConnection(o);
                made->createSchema(schemaScript(), kTestRolePassword, readFile(VOREX_SERVER_ROUTINES_SQL));
                // Tests make tables of their own beside the application's.
                serverSql(*admin, "DO $$ BEGIN CREATE ROLE vorex_test_ddl NOLOGIN; "
                                  "EXCEPTION WHEN duplicate_object THEN NULL; END $$");
                // Runs on the new database's own connection, because schema grants belong to that
                // database, while the role above is cluster-wide.
                serverSql(*made, "GRANT CREATE ON SCHEMA vorex, vorex_fin, vorex_fis, vorex_ven, vorex_pec, "
                                 "vorex_mat, vorex_rh TO vorex_test_ddl");
            }
            serverSql(*admin, "ALTER DATABASE " + tmpl + "_new RENAME TO " + tmpl);
        }
        static std::atomic<int> counter{0};
        // Process id plus an atomic counter keeps names unique across threads and programs, e.g.
        // vxt_4321_0, then vxt_4321_1.
        serverDatabase_ = "vxt_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        // Clears a database of this name left by an earlier process with the same id; FORCE ends
        // its sessions.
        serverSql(*admin, "DROP DATABASE IF EXISTS " + serverDatabase_ + " WITH (FORCE)");
        serverSql(*admin, "CREATE DATABASE " + serverDatabase_ + " TEMPLATE " + tmpl);
        login = ensureLogin(*admin, user);
    }
    path_ = target(serverDatabase_, login);
    vx::db::Connection::Options o;
    o.target = path_;
    connection_ = vx::db::openConnection(o);
}

TestDatabase::TestDatabase(Unmade) {
    if (!onServer()) {
        if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
        path_ = dir_.filePath(QStringLiteral("demo.db")).toStdString();
        return;
    }
    preparePasswordFile();
    const auto admin = administrator();
    static std::atomic<int> counter{0};
    // The _unmade_ infix and a counter of its own keep these names apart from the other
    // constructor's.
    serverDatabase_ = "vxt_" + std::to_string(::getpid()) + "_unmade_" + std::to_string(counter++);
    serverSql(*admin, "DROP DATABASE IF EXISTS " + serverDatabase_ + " WITH (FORCE)");
    serverSql(*admin, "CREATE DATABASE " + serverDatabase_ + " TEMPLATE template1");
    const char* name = std::getenv("VOREX_TEST_SERVER_ADMIN");
    path_ = target(serverDatabase_, name && *name ? name : "vorex_admin");
}

TestDatabase::~TestDatabase() {
    // The test's own session closes first, so the drop below does not have to end it.
    connection_.reset();
    if (serverDatabase_.empty()) return;
    try {
        // A fresh administrator's connection, since the constructor did not keep its own.
        serverSql(*administrator(), "DROP DATABASE IF EXISTS " + serverDatabase_ + " WITH (FORCE)");
    } catch (...) {
        // A database left behind is dropped by the next run of the same name; the test's result stands.
    }
}

std::string TestDatabase::serverTarget(const std::string& login) const { return target(serverDatabase_, login); }

vx::db::sqlite::Connection& TestDatabase::sqliteConnection() {
    auto* c = dynamic_cast<vx::db::sqlite::Connection*>(connection_.get());
    if (!c) throw std::runtime_error("this test needs the embedded engine");
    return *c;
}

void TestDatabase::exec(const std::string& script) { connection_->executeScript(script); }

void TestDatabase::execAsSchema(const std::string& script) { connection_->createSchema(script, kTestRolePassword); }

std::string TestDatabase::targetFor(const std::string& user) const {
    if (serverDatabase_.empty()) return path_;
    const auto admin = administrator();
    const ClusterLock lock(*admin);
    // Makes or refreshes the login under the cluster lock on every call, so users the constructor
    // never saw work too.
    return target(serverDatabase_, ensureLogin(*admin, user));
}

std::shared_ptr<vx::db::Connection> TestDatabase::openAnother(const std::string& user) const {
    vx::db::Connection::Options o;
    o.target = targetFor(user);
    // On the embedded engine the user goes in as the session user, since a file path carries none.
    if (serverDatabase_.empty()) o.userName = user;  // on the server the login is the user
    return vx::db::openConnection(o);
}

}  // namespace vx::test
