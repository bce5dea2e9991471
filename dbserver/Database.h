#pragma once
// Creation of the application's database: the schema script compiled into
// the library, creation of a new database file from it, and the role
// password setting that protects the role the script creates.

#include <string>

namespace vx::dbserver {

// The text of dbserver/schema.sql as it was when the library was built.
std::string schemaScript();

// The application's routines, trigger, role check and grants in the database
// server's own language (dbserver/postgres/routines.sql).
std::string serverRoutinesScript();

// Creates the application's database and runs the schema script in it; the
// hash of `rolePassword` is stored for the script's role. `target` is a file
// path or a server (see vx::db::isServerTarget). A file: refuses a path that
// already exists; a file left half made by a failing script is removed. A
// server database: refuses one that holds anything already; a failing
// creation leaves it as it was. Refuses an empty password. Throws
// std::exception on failure. `loginPassword`: a server login's password the
// user typed (empty: libpq's own sources).
void createDatabase(const std::string& target, const std::string& rolePassword, const std::string& loginPassword = {});

// The role password of an INI settings file (group [Database], key
// RolePassword); empty when the file or the key is missing.
std::string rolePasswordFromSettings(const std::string& iniPath);

}  // namespace vx::dbserver
