/*
 * Reads the module's database settings from an INI file next to the executable, with passwords
 * taken from the environment. Each call opens the file again.
 */
#include "data/ModuleSettings.h"

#include "platform/ui/Application.h"

#include <QSettings>

namespace vx::data {

QString settingsFilePath() { return vx::ui::Application::executableDir() + QStringLiteral("/vorex_module.ini"); }

namespace {
// Keys are read under the Database group, and a missing key comes back as an empty string.
QString setting(const char* key) {
    const QSettings settings(settingsFilePath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Database/") + QLatin1String(key)).toString();
}
}  // namespace

QString rolePassword() {
    const QString fromEnvironment = qEnvironmentVariable("VOREX_ROLE_PASSWORD");
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    return setting("RolePassword");
}

QString configuredServerName() { return setting("ServerName"); }
QString configuredUserName() { return setting("UserName"); }
QString configuredPassword() { return qEnvironmentVariable("VOREX_DB_PASSWORD"); }

}  // namespace vx::data
