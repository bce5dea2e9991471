#include "host/DemoDatabase.h"

#include "dbserver/Database.h"
#include "dbserver/DemoData.h"
#include "platform/db/sqlite/Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>

namespace vx::host {

QString settingsPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/vorex_module.ini"); }

QString ensureRolePassword() {
    const QString fromEnvironment = qEnvironmentVariable("VOREX_ROLE_PASSWORD");
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    QSettings settings(settingsPath(), QSettings::IniFormat);
    QString password = settings.value(QStringLiteral("Database/RolePassword")).toString();
    if (!password.isEmpty()) return password;
    // 29 upper-case letters and digits, as the role expects.
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int i = 0; i < 29; ++i) password += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(36)]);
    settings.setValue(QStringLiteral("Database/RolePassword"), password);
    settings.sync();
    QFile::setPermissions(settingsPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return password;
}

bool ensureDemoDatabase(const QString& path, int scale, unsigned seed) {
    if (QFileInfo::exists(path)) return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString password = ensureRolePassword();
    vx::dbserver::createDatabase(path.toStdString(), password.toStdString());
    vx::db::sqlite::Connection connection({path.toStdString(), "DEMO", false});
    vx::dbserver::DemoOptions options;
    options.scale = scale;
    options.seed = seed;
    vx::dbserver::generateDemoData(connection, options);
    return true;
}

}  // namespace vx::host
