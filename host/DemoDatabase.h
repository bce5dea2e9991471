#pragma once
// The host's embedded database: created with demo data on first run, and the
// role setting the module reads.

#include <QString>

namespace vx::host {

// The settings file next to the host's executable.
QString settingsPath();

// The role password of the settings (or VOREX_ROLE_PASSWORD); on first use a
// new random one is written to the settings file (readable by its owner only).
QString ensureRolePassword();

// Creates `path` with the schema and demo data when it does not exist.
// Returns true when it created it.
bool ensureDemoDatabase(const QString& path, int scale, unsigned seed);

}  // namespace vx::host
