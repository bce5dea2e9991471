#pragma once
// The module's settings: the file "vorex_module.ini" next to the host's
// executable, group [Database], and the environment. The module reads
// nothing else from files.

#include <QString>

namespace vx::data {

// The database role password: VOREX_ROLE_PASSWORD in the environment, else
// the setting RolePassword. Empty when neither gives one. Never logged or shown.
QString rolePassword();

// [Database] ServerName / UserName of the settings file (empty when missing);
// the database password only from VOREX_DB_PASSWORD, so that it is never stored in the clear.
QString configuredServerName();
QString configuredUserName();
QString configuredPassword();

QString settingsFilePath();

}  // namespace vx::data
