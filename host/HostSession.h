#pragma once
// The host's own database connection and the hand-over of its parameters.

#include "host/HostOptions.h"
#include "platform/db/Database.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>

namespace vx::db {
class Query;
}

namespace vx::host {

// A statement on the host's own connection (alias "Host_Base").
std::unique_ptr<vx::db::Query> hostQuery(const QStringList& lines);

class HostSession {
public:
    // Opens the host's connection as the session user, with the role, the
    // session settings and the company. `loginPassword`: the server login's
    // password when the user typed it (empty: libpq's own sources).
    HostSession(const HostOptions& options, const QString& rolePassword, const std::string& loginPassword = {});

    // Opens a new connection in place of the current one (lost, say): the same
    // login, role, settings and company, the hand-over written again. The host's
    // datasets on the old one are closed. Throws as the constructor does.
    void reconnect(const HostOptions& options, const std::string& loginPassword);

    vx::db::Database& database() { return *database_; }
    vx::db::DbHandle handle() const { return database_->handle(); }

    // Writes the parameters the module takes over into vorex.vorex_session.
    void writeHandOver(const HostOptions& options);

    // The company the session works for, as the server says.
    QString companyName();
    QImage companyLogo();

private:
    std::unique_ptr<vx::db::Database> database_;
};

}  // namespace vx::host
