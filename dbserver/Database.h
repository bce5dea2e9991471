#pragma once
// Creation of the application's database: the schema script compiled into
// the library, creation of a new database file from it, and the role
// password setting that protects the role the script creates.

#include <string>

namespace vx::dbserver {

// The text of dbserver/schema.sql as it was when the library was built.
std::string schemaScript();

// Creates the database file `path` and runs the schema script in it; the
// hash of `rolePassword` is stored for the script's role. Refuses a path
// that already exists and an empty password. A file left half made by a
// failing script is removed. Throws std::exception on failure.
void createDatabase(const std::string& path, const std::string& rolePassword);

// The role password of an INI settings file (group [Database], key
// RolePassword); empty when the file or the key is missing.
std::string rolePasswordFromSettings(const std::string& iniPath);

}  // namespace vx::dbserver
