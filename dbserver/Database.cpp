#include "dbserver/Database.h"

#include "platform/db/Connection.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace vx::dbserver {

namespace detail {
std::string_view embeddedSchemaScript();    // generated from schema.sql at build time
std::string_view embeddedServerRoutines();  // generated from postgres/routines.sql
}

namespace {

// Removes a new database file and its side files (SQLite's journal and WAL,
// the sequence store "-seq") on scope exit unless released: a failed
// creation must not leave a half-made database behind.
class NewFileGuard {
public:
    explicit NewFileGuard(std::filesystem::path path) : path_(std::move(path)) {}
    ~NewFileGuard()
    {
        if (!armed_)
            return;
        std::error_code ec;
        for (const char* suffix : {"", "-journal", "-wal", "-shm", "-seq"})
            std::filesystem::remove(path_.string() + suffix, ec);
    }
    NewFileGuard(const NewFileGuard&) = delete;
    NewFileGuard& operator=(const NewFileGuard&) = delete;

    void release() { armed_ = false; }

private:
    std::filesystem::path path_;
    bool armed_ = true;
};

// The schema's owner: objects are created in its name.
constexpr const char* kOwnerUser = "VOREX";

}  // namespace

std::string schemaScript()
{
    return std::string(detail::embeddedSchemaScript());
}

std::string serverRoutinesScript()
{
    return std::string(detail::embeddedServerRoutines());
}

void createDatabase(const std::string& path, const std::string& rolePassword, const std::string& loginPassword)
{
    if (path.empty())
        throw std::invalid_argument("no database file name given");
    if (rolePassword.empty())
        throw std::invalid_argument("no role password given: the database role cannot be protected");
    if (vx::db::isServerTarget(path)) {
        vx::db::Connection::Options options;
        options.target = path;
        options.create = true;
        options.password = loginPassword;
        vx::db::openConnection(options)->createSchema(schemaScript(), rolePassword, serverRoutinesScript());
        return;
    }

    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    if (ec)
        throw std::runtime_error("cannot check the database file " + path + ": " + ec.message());
    if (exists)
        throw std::runtime_error("the database file already exists: " + path);
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
        throw std::runtime_error("the folder of the database file does not exist: " + folder.string());

    NewFileGuard guard(path);
    {
        vx::db::Connection::Options options;
        options.target = path;
        options.userName = kOwnerUser;
        options.create = true;
        options.password = loginPassword;
        vx::db::openConnection(options)->createSchema(schemaScript(), rolePassword);
    }  // closed before the guard may remove the file
    guard.release();
}

std::string rolePasswordFromSettings(const std::string& iniPath)
{
    std::error_code ec;
    if (iniPath.empty() || !std::filesystem::is_regular_file(iniPath, ec))
        return {};
    const QSettings settings(QString::fromStdString(iniPath), QSettings::IniFormat);
    const QVariant value = settings.value(QStringLiteral("Database/RolePassword"));
    // An unquoted value holding commas comes back as a list; the password is its whole text.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(',')).toStdString();
    return value.toString().toStdString();
}

}  // namespace vx::dbserver
