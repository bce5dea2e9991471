/*
 * Decides, before anything is written, whether the configured database (a file or a server target)
 * already belongs to the application, and creates and fills it with demo data only when it is new
 * or empty. The role password comes from the environment variable first, then from the INI file
 * beside the executable. When neither gives one and a database is being made, a random password is
 * generated and saved to the INI with owner-only permissions. prepareDatabase branches on
 * isServerTarget: files are examined with checkDatabaseFile, while servers are probed by opening a
 * connection. fileProblemMessage turns file errors into user messages.
 */
#include "host/DemoDatabase.h"

#include "dbserver/Database.h"
#include "dbserver/DemoData.h"
#include "platform/Exception.h"
#include "platform/db/Connection.h"
#include "platform/db/sqlite/DatabaseFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>

#include <cerrno>

namespace vx::host {

namespace {

const QString kEnvironmentVariable = QStringLiteral("VOREX_ROLE_PASSWORD");
const QString kSettingKey = QStringLiteral("Database/RolePassword");

bool wellFormed(const QString& password) {
    // Anchored, so the whole value must be exactly 29 uppercase letters or digits; "abc" or a
    // 30-character value fails.
    static const QRegularExpression form(QStringLiteral("^[A-Z0-9]{29}$"));
    return form.match(password).hasMatch();
}

QString newRolePassword() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString password;
    // The alphabet holds 36 characters, so bounded(36) yields indexes 0 to 35 and never reaches
    // the terminating null; system() is the generator seeded by the operating system.
    for (int i = 0; i < 29; ++i) password += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(36)]);
    return password;
}

void writeRolePassword(const QString& password) {
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.setValue(kSettingKey, password);
    settings.sync();
    // sync forces the write now, so status() reports a failure here rather than later.
    if (settings.status() != QSettings::NoError)
        throw vx::Exception(QStringLiteral("Não foi possível gravar a senha do papel do banco em %1").arg(settingsPath()));
    // Leaves the file readable and writable by its owner only, since it holds the password.
    QFile::setPermissions(settingsPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Takes away a database file made by this run, with the files beside it.
void removeNewDatabase(const QString& path) {
    // The empty suffix removes the database file itself; the others remove the side files with
    // those suffixes.
    for (const char* suffix : {"", "-journal", "-wal", "-shm", "-seq"}) QFile::remove(path + QLatin1String(suffix));
}

}  // namespace

QString settingsPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/vorex_module.ini"); }

QString rolePasswordHelp() {
    return QStringLiteral("A senha é lida da variável de ambiente %1 ou, sem ela, da chave RolePassword do grupo "
                          "[Database] do arquivo %2, e tem 29 caracteres: letras maiúsculas (A-Z) e algarismos (0-9).")
        .arg(kEnvironmentVariable, settingsPath());
}

QString configuredRolePassword() {
    const QString fromEnvironment = qEnvironmentVariable(kEnvironmentVariable.toLatin1().constData());
    // An empty variable counts as unset, and the settings file is consulted instead.
    if (!fromEnvironment.isEmpty()) {
        if (!wellFormed(fromEnvironment))
            throw vx::Exception(QStringLiteral("A senha do papel do banco na variável de ambiente %1 está malformada. ")
                                    .arg(kEnvironmentVariable) +
                                rolePasswordHelp());
        return fromEnvironment;
    }
    // Without a settings file the result is empty, which callers treat as "not configured".
    if (!QFileInfo::exists(settingsPath())) return {};
    const QSettings settings(settingsPath(), QSettings::IniFormat);
    const QString fromSettings = settings.value(kSettingKey).toString();
    // An empty key is not an error here; each caller decides whether an empty password is
    // acceptable.
    if (!fromSettings.isEmpty() && !wellFormed(fromSettings))
        throw vx::Exception(
            QStringLiteral("A senha do papel do banco em [Database] RolePassword de %1 está malformada. ").arg(settingsPath()) +
            rolePasswordHelp());
    return fromSettings;
}

QString databaseName(const QString& path) {
    // Server targets are kept exactly as given, and a relative file path is resolved against the
    // current working directory.
    return vx::db::isServerTarget(path.toStdString()) ? path : QFileInfo(path).absoluteFilePath();
}

namespace {

// Fills a database made by this run with the demo data.
void fillWithDemoData(const QString& path, int scale, unsigned seed, const std::string& loginPassword) {
    // Opens a separate connection to the new database just for the demo data generator.
    const auto connection = vx::db::openConnection({path.toStdString(), "DEMO", false, 10, loginPassword});
    vx::dbserver::DemoOptions options;
    options.scale = scale;
    options.seed = seed;
    vx::dbserver::generateDemoData(*connection, options);
}

// A server database: the application's already, or empty and made here.
PreparedDatabase prepareServerDatabase(const QString& target, int scale, unsigned seed,
                                       const std::string& loginPassword) {
    PreparedDatabase prepared;
    prepared.rolePassword = configuredRolePassword();
    try {
        // A probe only: if the connection opens, the database is taken as the application's, and
        // the connection itself is not kept.
        vx::db::openConnection({target.toStdString(), "DEMO", false, 10, loginPassword});
    } catch (const vx::EDatabaseFileError&) {
        // Not the application's: only an empty database is made into one (createDatabase refuses any other).
        if (prepared.rolePassword.isEmpty()) {
            prepared.rolePassword = newRolePassword();
            writeRolePassword(prepared.rolePassword);
        }
        // Unlike the file case, the server login password is passed through to creation.
        vx::dbserver::createDatabase(target.toStdString(), prepared.rolePassword.toStdString(), loginPassword);
        fillWithDemoData(target, scale, seed, loginPassword);
        prepared.created = true;
        return prepared;
    }
    // An existing application database cannot be used without its configured role password.
    if (prepared.rolePassword.isEmpty())
        throw vx::Exception(QStringLiteral("A senha do papel do banco de dados do servidor não está configurada. ") +
                            rolePasswordHelp());
    return prepared;
}

}  // namespace

PreparedDatabase prepareDatabase(const QString& path, int scale, unsigned seed, const std::string& loginPassword) {
    if (vx::db::isServerTarget(path.toStdString())) return prepareServerDatabase(path, scale, seed, loginPassword);
    const auto state = vx::db::sqlite::checkDatabaseFile(path.toStdString(), true);
    // A read-only file is refused before any settings are written.
    if (state.exists && state.readOnly)
        throw vx::Exception(QStringLiteral("O arquivo %1 é somente leitura: o host grava nele a sessão que entrega ao módulo.")
                                .arg(path));
    PreparedDatabase prepared;
    prepared.rolePassword = configuredRolePassword();
    if (state.exists) {
        if (prepared.rolePassword.isEmpty())
            throw vx::Exception(QStringLiteral("A senha do papel do banco de %1 não está configurada. ").arg(path) +
                                rolePasswordHelp());
        return prepared;
    }
    // First run: the database and, when none is configured, its role password.
    if (prepared.rolePassword.isEmpty()) {
        prepared.rolePassword = newRolePassword();
        writeRolePassword(prepared.rolePassword);
    }
    vx::dbserver::createDatabase(path.toStdString(), prepared.rolePassword.toStdString());
    try {
        // If filling fails, the half-made file and its side files are removed, so the next run
        // sees a first run again; the error is then rethrown.
        fillWithDemoData(path, scale, seed, {});
    } catch (...) {
        removeNewDatabase(path);
        throw;
    }
    prepared.created = true;
    return prepared;
}

QString fileProblemMessage(const vx::EDatabaseFileError& e) {
    using Problem = vx::EDatabaseFileError::Problem;
    const QString path = QString::fromStdString(e.path());
    // Permission-type errno values (EACCES, EPERM, EROFS) choose the "no permission" wording over
    // the generic one.
    const bool denied = e.systemError() == EACCES || e.systemError() == EPERM || e.systemError() == EROFS;
    switch (e.problem()) {
    case Problem::Missing: return QStringLiteral("O arquivo %1 não existe.").arg(path);
    case Problem::MissingFolder:
        return QStringLiteral("A pasta %1 não existe: o banco de dados %2 não foi criado.")
            .arg(QFileInfo(path).absolutePath(), path);
    case Problem::Folder: return QStringLiteral("%1 é uma pasta, não um arquivo de banco de dados.").arg(path);
    case Problem::Unreadable:
        return denied ? QStringLiteral("Sem permissão para ler o arquivo %1.").arg(path)
                      : QStringLiteral("Não foi possível ler o arquivo %1.").arg(path);
    case Problem::Unwritable:
        return denied ? QStringLiteral("Sem permissão para criar o arquivo %1 nesta pasta.").arg(path)
                      : QStringLiteral("Não foi possível criar o arquivo %1.").arg(path);
    case Problem::NotADatabase: return QStringLiteral("%1 não é um banco de dados Vorex.").arg(path);
    }
    // Reached for a problem value the switch does not handle.
    return e.message();
}

}  // namespace vx::host
