#include "support/TestDatabase.h"

#include <QFile>

#include <stdexcept>

namespace vx::test {

std::string TestDatabase::schemaScript() {
    QFile f(QStringLiteral(VOREX_SCHEMA_SQL));
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " VOREX_SCHEMA_SQL);
    return f.readAll().toStdString();
}

TestDatabase::TestDatabase(const std::string& user) {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    path_ = dir_.filePath(QStringLiteral("test.db")).toStdString();
    connection_ = std::make_shared<vx::db::sqlite::Connection>(
        vx::db::sqlite::Connection::Options{path_, user, true});
    connection_->createSchema(schemaScript(), kTestRolePassword);
}

void TestDatabase::exec(const std::string& script) { connection_->executeScript(script); }

void TestDatabase::execAsSchema(const std::string& script) { connection_->createSchema(script, kTestRolePassword); }

std::shared_ptr<vx::db::sqlite::Connection> TestDatabase::openAnother(const std::string& user) const {
    return std::make_shared<vx::db::sqlite::Connection>(vx::db::sqlite::Connection::Options{path_, user, false});
}

}  // namespace vx::test
