/*
 * Ties a database component to one connection held in a Session. open builds Connection::Options
 * from the parameter lines and registers the new connection with the session. setHandle instead
 * attaches to a connection the session already holds, without owning it. The owns_ flag decides
 * whether close releases the handle or only drops the shared pointer. Transaction calls go through
 * connection(), which opens on first use, and datasets register themselves while open so that
 * close can close each of them first.
 */
#include "platform/db/Database.h"

#include "platform/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Connection.h"

#include <algorithm>

namespace vx::db {

Database::Database(QObject* owner, Session* session)
    : QObject(owner), session_(session ? session : &Session::defaultSession()) {
    session_->addDatabase(this);
}

Database::~Database() {
    close();
    session_->removeDatabase(this);
}

void Database::setParamsText(const QString& text) {
    QString t = text;
    // Turning CR LF into LF first keeps a stray CR off the end of each value; the empty piece
    // after a final newline is then dropped, so "A=1\n" gives one line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = t.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    params_ = lines;
}

QString Database::paramValue(const QString& name, bool* found) const {
    for (const QString& line : params_) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line without '=' is all key: it matches with an empty value and still sets found to
        // true.
        const QString key = eq < 0 ? line : line.left(eq);
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            if (found) *found = true;
            return eq < 0 ? QString() : line.mid(eq + 1);
        }
    }
    if (found) *found = false;
    return {};
}

void Database::setHandle(DbHandle handle) {
    // Nothing to do when already attached to this nonzero handle, or when asked for 0 while the
    // handle is already 0.
    if (handle == handle_ && (handle == 0 || connection_)) return;
    if (connected()) close();
    if (handle == 0) return;
    connection_ = session_->connection(handle);  // throws for another session's handle
    handle_ = handle;
    owns_ = false;
}

void Database::open() {
    if (connected()) return;
    const QString server = paramValue(QStringLiteral("SERVER NAME"));
    if (server.isEmpty())
        throw EDatabaseError(QStringLiteral("ORA-12162: TNS:net service name is incorrectly specified"));
    Connection::Options options;
    options.target = server.toStdString();
    options.userName = paramValue(QStringLiteral("USER NAME")).toStdString();
    options.password = loginPassword_;
    std::shared_ptr<Connection> conn = openConnection(options);
    // The handle is registered before connection_ is set and owns_ is raised, so a failing
    // afterConnect lets close release it.
    handle_ = session_->registerConnection(conn);
    connection_ = std::move(conn);
    owns_ = true;
    if (afterConnect) {
        try {
            afterConnect(*this);
        } catch (...) {
            close();
            throw;
        }
    }
}

void Database::closeDataSets() {
    // Closing a dataset unregisters it; work on a copy.
    const std::vector<Query*> open = dataSets_;
    for (Query* q : open) q->close();
}

void Database::close() {
    closeDataSets();
    if (!connection_) return;
    if (owns_) session_->releaseHandle(handle_);
    connection_.reset();  // a foreign connection lives on with its owner
    handle_ = 0;
    owns_ = false;
}

bool Database::connectionLost() const { return connection_ && connection_->lost(); }

Connection& Database::connection() {
    if (!connection_) open();
    return *connection_;
}

// Unlike the calls below, this does not open a closed connection; closed simply answers false.
bool Database::inTransaction() { return connected() && connection_->inTransaction(); }
void Database::startTransaction() { connection().startTransaction(); }
void Database::commit() { connection().commit(); }
void Database::rollback() { connection().rollback(); }

void Database::applyUpdates(const std::vector<Query*>& dataSets) {
    startTransaction();
    try {
        for (Query* q : dataSets) q->applyUpdates();
        commit();
    } catch (...) {
        try {
            rollback();
        } catch (...) {
            // The first failure is the one to report.
        }
        throw;
    }
    // Reached only after the commit succeeded; until then every dataset keeps its cached changes.
    for (Query* q : dataSets) q->commitUpdates();
}

void Database::registerDataSet(Query* q) {
    // A dataset registered twice is kept once.
    if (std::find(dataSets_.begin(), dataSets_.end(), q) == dataSets_.end()) dataSets_.push_back(q);
}

void Database::unregisterDataSet(Query* q) {
    dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), q), dataSets_.end());
}

}  // namespace vx::db
