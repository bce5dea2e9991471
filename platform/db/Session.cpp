/*
 * Keeps one process-wide registry of every live session and of the connection handles the sessions
 * hand out, so any component of the process can resolve a handle number. Each handle maps to its
 * owning session and a shared pointer to the connection, which keeps the connection alive until
 * the handle is released or its session is destroyed. A handle can be looked up only from the
 * session that owns it. Sessions add themselves to the registry when constructed and remove
 * themselves and all their handles when destroyed. The default session is created on first use.
 */
#include "platform/db/Session.h"

#include "platform/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Connection.h"

#include <algorithm>
#include <map>

namespace vx::db {

namespace {

// The process-wide table of sessions and handles (one per process, as the
// engine's own session list).
struct Registry {
    std::vector<Session*> sessions;
    struct Entry {
        Session* owner;
        std::shared_ptr<Connection> connection;
    };
    std::map<DbHandle, Entry> handles;
    // Handle numbers count up from here, one per registration, so the first registration in the
    // process gets 0x1000.
    DbHandle nextHandle = 0x1000;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

Session::Session(const QString& name) : name_(name) { registry().sessions.push_back(this); }

Session::~Session() {
    auto& r = registry();
    r.sessions.erase(std::remove(r.sessions.begin(), r.sessions.end(), this), r.sessions.end());
    // Handles still owned by this session are dropped here, so any later lookup of them fails as
    // unknown.
    for (auto it = r.handles.begin(); it != r.handles.end();) {
        if (it->second.owner == this) it = r.handles.erase(it);
        else ++it;
    }
}

Session& Session::defaultSession() {
    static Session session(QStringLiteral("Default"));
    return session;
}

Session* Session::find(const QString& name) {
    // An empty name or any letter case of "Default" returns the default session, creating it on
    // first call. It is never null.
    if (name.isEmpty() || name.compare(QStringLiteral("Default"), Qt::CaseInsensitive) == 0) return &defaultSession();
    for (Session* s : registry().sessions)
        if (s->name_.compare(name, Qt::CaseInsensitive) == 0) return s;
    return nullptr;
}

DbHandle Session::registerConnection(std::shared_ptr<Connection> connection) {
    auto& r = registry();
    const DbHandle h = r.nextHandle++;
    r.handles[h] = {this, std::move(connection)};
    return h;
}

void Session::releaseHandle(DbHandle handle) {
    auto& r = registry();
    const auto it = r.handles.find(handle);
    // A handle owned by another session, or an unknown handle, is ignored without error.
    if (it != r.handles.end() && it->second.owner == this) r.handles.erase(it);
}

std::shared_ptr<Connection> Session::connection(DbHandle handle) const {
    const auto& r = registry();
    const auto it = r.handles.find(handle);
    if (it == r.handles.end()) throw EDatabaseError(QStringLiteral("Invalid database handle"));
    if (it->second.owner != this) throw EDatabaseError(QStringLiteral("Database handle owned by a different session"));
    return it->second.connection;
}

void Session::addDatabase(Database* db) { databases_.push_back(db); }

void Session::removeDatabase(Database* db) {
    databases_.erase(std::remove(databases_.begin(), databases_.end(), db), databases_.end());
}

Database* Session::findDatabase(const QString& alias) const {
    for (Database* db : databases_)
        if (db->databaseName().compare(alias, Qt::CaseInsensitive) == 0) return db;
    return nullptr;
}

}  // namespace vx::db
