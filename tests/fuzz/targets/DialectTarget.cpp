// The Oracle dialect (rewriter and execution): every input is one statement
// text, with a value bound to each of its parameters, run on a fresh copy of
// a database built once from the application's schema, so that nothing an
// input commits (DDL, COMMIT inside a block) reaches the next one.
#include "FuzzTargets.h"

#include "platform/Exception.h"
#include "platform/db/sqlite/Connection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <string>

namespace vx::fuzz {

namespace {

using vx::db::sqlite::Connection;

// The schema's database, made once per process: the template every input copies.
struct Template {
    QTemporaryDir dir;
    QString path;
    QString work;
    Template() {
        if (!dir.isValid()) std::abort();
        path = dir.filePath(QStringLiteral("template.db"));
        work = dir.filePath(QStringLiteral("input.db"));
        QFile schema(QStringLiteral(VOREX_SCHEMA_SQL));
        if (!schema.open(QIODevice::ReadOnly)) std::abort();
        Connection c(Connection::Options{path.toStdString(), "FUZZ", true});
        c.createSchema(schema.readAll().toStdString(), "fuzz-role-password");
    }
    // A fresh copy for one input; what the last input left beside it goes first.
    void renew() const {
        for (const char* side : {"", "-wal", "-shm", "-seq", "-seq-wal", "-seq-shm", "-locks", "-locks-wal", "-locks-shm"})
            QFile::remove(work + QLatin1String(side));
        if (!QFile::copy(path, work)) std::abort();
        QFile::copy(path + QStringLiteral("-seq"), work + QStringLiteral("-seq"));
    }
};

const Template& databaseTemplate() {
    static const Template t;
    return t;
}

}  // namespace

void dialect(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Template& t = databaseTemplate();
    t.renew();
    Connection c(Connection::Options{t.work.toStdString(), "FUZZ", false});
    try {
        c.execute("BEGIN VOREX.SET_NLS_PARAMETERS; END;");
        // Parameters of the text get a value each, alternating kinds.
        std::vector<vx::db::BoundParam> params;
        int k = 0;
        for (const std::string& name : vx::db::sqlite::parameterNames(text)) {
            vx::db::Variant v = k % 3 == 0 ? vx::db::Variant(k) : k % 3 == 1 ? vx::db::Variant("12,5") : vx::db::Variant();
            params.push_back({name, v, vx::db::FieldType::Unknown});
            ++k;
        }
        c.execute(text, params);
    } catch (const vx::Exception&) {
        // An ORA- error: the expected outcome of most inputs.
    }
}

}  // namespace vx::fuzz
