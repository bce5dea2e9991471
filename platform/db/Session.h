#pragma once
// Database sessions and connection handles.
//
// A connection opened in a session gets a 32-bit handle number that another
// component of the same process (the host, then the module) can attach to.
// A handle belongs to the session that opened it: looking it up from another
// session fails, as the application's database engine does.

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace vx::db {

class Connection;
class Database;

using DbHandle = std::uint32_t;

class Session {
public:
    explicit Session(const QString& name);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The process's session "Default".
    static Session& defaultSession();
    // A session by name (letter case ignored); null when none.
    static Session* find(const QString& name);

    const QString& name() const { return name_; }

    // Hands out a handle for a connection opened in this session.
    DbHandle registerConnection(std::shared_ptr<Connection> connection);
    void releaseHandle(DbHandle handle);
    // The connection of a handle; throws EDatabaseError when the handle is
    // unknown or belongs to another session.
    std::shared_ptr<Connection> connection(DbHandle handle) const;

    // Database components of this session, found by alias (letter case ignored).
    void addDatabase(Database* db);
    void removeDatabase(Database* db);
    Database* findDatabase(const QString& alias) const;

private:
    QString name_;
    std::vector<Database*> databases_;
};

}  // namespace vx::db
