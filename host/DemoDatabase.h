#pragma once
// The host's embedded database: recognised (or, on first run, created with
// demo data) before anything is written, and the role setting the module reads.

#include <QString>

#include <string>

namespace vx {
class EDatabaseFileError;
}

namespace vx::host {

// The settings file next to the host's executable.
QString settingsPath();

// Where the role password is read from and the form it must have, for messages.
QString rolePasswordHelp();

// The role password of VOREX_ROLE_PASSWORD, else of the settings file; empty
// when neither gives one. A malformed one throws vx::Exception naming where it
// was read from.
QString configuredRolePassword();

struct PreparedDatabase {
    QString rolePassword;
    bool created = false;
};

// Makes `path` ready for the host's session, changing nothing until every
// check has passed: an existing file must be an application database that can
// be written (vx::EDatabaseFileError, or vx::Exception for a read-only file),
// and a role password must be configured for it. A path that does not exist
// in an existing folder is created with the schema and demo data; a new role
// password is then written to the settings when none is configured.
// A database on a server (a postgresql:// URI or connection string) must be
// an application database, or an empty one, which is then made with the
// schema and demo data in the same way; `loginPassword` is the server login's
// password when the user typed it (empty: libpq's own sources).
PreparedDatabase prepareDatabase(const QString& path, int scale, unsigned seed, const std::string& loginPassword = {});

// The database as the host names it in its parameters: a file's absolute
// path, or the server's URI or connection string as given.
QString databaseName(const QString& path);

// The user's wording of a database file problem.
QString fileProblemMessage(const vx::EDatabaseFileError& e);

}  // namespace vx::host
