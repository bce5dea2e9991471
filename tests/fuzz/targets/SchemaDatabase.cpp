/*
 * Builds one template database in a temporary folder from the schema file and runs the optional
 * fixture script on it. renew() then replaces a working copy beside it before each input.
 */
#include "SchemaDatabase.h"

#include "platform/db/sqlite/Connection.h"

#include <QFile>

#include <cstdlib>

namespace vx::fuzz {

using vx::db::sqlite::Connection;

SchemaDatabase::SchemaDatabase(const char* fixture) {
    if (!dir_.isValid()) std::abort();
    path_ = dir_.filePath(QStringLiteral("template.db"));
    work_ = dir_.filePath(QStringLiteral("input.db"));
    QFile schema(QStringLiteral(VOREX_SCHEMA_SQL));
    if (!schema.open(QIODevice::ReadOnly)) std::abort();
    Connection c(Connection::Options{path_.toStdString(), "FUZZ", true});
    c.createSchema(schema.readAll().toStdString(), "fuzz-role-password");
    if (*fixture) c.executeScript(fixture);
}

void SchemaDatabase::renew() const {
    // QFile::copy does not overwrite, so the working file and any side file beside it are removed
    // first.
    for (const char* side : {"", "-wal", "-shm", "-seq", "-seq-wal", "-seq-shm", "-locks", "-locks-wal", "-locks-shm"})
        QFile::remove(work_ + QLatin1String(side));
    if (!QFile::copy(path_, work_)) std::abort();
    // Only the main copy must succeed; the -seq file is copied when there is one.
    QFile::copy(path_ + QStringLiteral("-seq"), work_ + QStringLiteral("-seq"));
}

}  // namespace vx::fuzz
