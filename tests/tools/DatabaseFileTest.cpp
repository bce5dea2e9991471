// vorex-host and vorex-sql on paths that do not hold an application database:
// each is refused as the file problem it is, in the program's language, with
// the file unchanged byte for byte and nothing left beside it.
#include "platform/db/sqlite/Connection.h"
#include "support/TestDatabase.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <functional>

namespace {

using vx::test::fileBytes;
using vx::test::runTool;
using vx::test::ToolEnvironment;
using vx::test::ToolRun;

// Added to the host's environment so it has the test role password.
const QString kPassword = QStringLiteral("VOREX_ROLE_PASSWORD=") + vx::test::kTestRolePassword;

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void sqliteFile(const QString& path, const char* script) {
    sqlite3* db = nullptr;
    // SQLite used directly, so the file gets none of the application's schema.
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, script, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// An application database of its own in `folder` (the test database's file, with
// everything in it), closed.
QString applicationDatabase(const QString& folder) {
    vx::test::TestDatabase db;
    // A TRUNCATE checkpoint writes the WAL into the main file and empties it, so copying the .db
    // file alone carries every row; sqliteConnection() throws on the server engine.
    sqlite3_wal_checkpoint_v2(db.sqliteConnection().handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    const QString path = QDir(folder).filePath(QStringLiteral("app.db"));
    // The copy outlives db, whose temporary folder goes when this function returns.
    QFile::copy(QString::fromStdString(db.path()), path);
    return path;
}

QStringList entries(const QString& folder) {
    // Hidden entries count too, so a -wal, -shm or journal file left beside the database would
    // show.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

ToolRun sql(const QString& db, const ToolEnvironment& env = {}) {
    return runTool(QStringLiteral("vorex-sql"), {"--db", db, "-e", "select 1 from dual"}, {}, env);
}

ToolRun host(const QString& db, const QString& out, ToolEnvironment env = {}, const QString& program = "vorex-host") {
    // env is a copy, so the password joins this call's environment only.
    env.set << kPassword;
    return runTool(program, {"--db", db, "--print", "castelvo", "--out", out}, {}, env);
}

struct ForeignFile {
    const char* name;
    std::function<void(const QString&)> make;
};

class NotAnApplicationDatabase : public ::testing::TestWithParam<ForeignFile> {};

TEST_P(NotAnApplicationDatabase, IsRefusedAndLeftAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.db"));
    GetParam().make(path);
    const QByteArray before = fileBytes(path);

    const ToolRun bySql = sql(path);
    // Both tools refuse with exit 1, vorex-sql in English and vorex-host in Portuguese.
    EXPECT_EQ(bySql.code, 1);
    EXPECT_EQ(bySql.err.trimmed(), "vorex-sql: " + path + " is not a Vorex database");

    const ToolRun byHost = host(path, dir.filePath(QStringLiteral("out")));
    EXPECT_EQ(byHost.code, 1);
    EXPECT_EQ(byHost.err.trimmed(), "vorex-host: " + path + QStringLiteral(" não é um banco de dados Vorex."));

    // The refusal leaves the file's bytes as they were and nothing beside it, not even the host's
    // out file.
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("other.db")});
}

// Each ForeignFile's name becomes the test's name suffix through the lambda at the end.
INSTANTIATE_TEST_SUITE_P(
    Files, NotAnApplicationDatabase,
    ::testing::Values(
        ForeignFile{"OtherSqliteFile",
                    [](const QString& p) { sqliteFile(p, "CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('x');"); }},
        ForeignFile{"OtherSqliteFileInWalMode",
                    [](const QString& p) { sqliteFile(p, "PRAGMA journal_mode = WAL; CREATE TABLE notes (t TEXT);"); }},
        ForeignFile{"EmptyFile", [](const QString& p) { writeFile(p, {}); }},
        ForeignFile{"TextFile", [](const QString& p) { writeFile(p, QByteArray("linha de texto\n").repeated(100)); }},
        // Our header without the schema: a creation that never finished.
        ForeignFile{"UnfinishedApplicationFile",
                    [](const QString& p) { sqliteFile(p, "PRAGMA application_id = 1450144344; CREATE TABLE t (x);"); }}),
    [](const ::testing::TestParamInfo<ForeignFile>& info) { return std::string(info.param.name); });

TEST(DatabasePath, FolderIsAFileProblem) {
    QTemporaryDir dir;
    // The temporary folder itself is given as the database.
    const ToolRun bySql = sql(dir.path());
    EXPECT_EQ(bySql.code, 1);
    EXPECT_EQ(bySql.err.trimmed(), "vorex-sql: " + dir.path() + " is a folder, not a database file");
    const ToolRun byHost = host(dir.path(), dir.filePath(QStringLiteral("out")));
    EXPECT_EQ(byHost.code, 1);
    EXPECT_EQ(byHost.err.trimmed(),
              "vorex-host: " + dir.path() + QStringLiteral(" é uma pasta, não um arquivo de banco de dados."));
    // Nothing is made inside the folder, not even the out file.
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

TEST(DatabasePath, SqlToolNeverCreatesADatabase) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("typo.db"));
    const ToolRun r = sql(path);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.trimmed(), "vorex-sql: " + path + " does not exist");
    // vorex-sql leaves the folder empty instead of creating typo.db.
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

TEST(DatabasePath, HostRefusesAMissingFolder) {
    QTemporaryDir dir;
    // Two levels of folders that do not exist; the message names the file's parent folder.
    const QString path = dir.filePath(QStringLiteral("sem/pasta/demo.db"));
    const ToolRun r = host(path, dir.filePath(QStringLiteral("out")));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.trimmed(), "vorex-host: A pasta " + dir.filePath(QStringLiteral("sem/pasta")) +
                                   QStringLiteral(" não existe: o banco de dados ") + path +
                                   QStringLiteral(" não foi criado."));
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

TEST(DatabasePath, HostCreatesANewFileInAnExistingFolderAndSaysSoFirst) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("novo.db"));
    const ToolRun r = host(path, dir.filePath(QStringLiteral("out")));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // Only the first line of standard error is checked: the creation notice must come before
    // anything else the host writes.
    EXPECT_EQ(r.err.section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("vorex-host: banco de dados de demonstração criado em ") + path);
    // It is an application database now.
    const ToolRun check = runTool(QStringLiteral("vorex-sql"),
                                  {"--db", path, "-e", "select count(*) from vorex_pec.frete_ctrc"});
    EXPECT_EQ(check.code, 0) << check.err.toStdString();
    // A count above zero shows the new file holds demo rows, not just the schema.
    EXPECT_GT(check.out.section(QLatin1Char('\n'), 1, 1).toInt(), 0);
}

// File permissions bind only an ordinary user: the programs run as one.
class Permissions : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is opened to every user, so any refusal in the unprivileged runs comes from
        // the file's own mode, not the folder's.
        QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                               QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
        path_ = applicationDatabase(dir_.path());
    }
    // The flag set true asks runTool for a run as an ordinary user, whom file modes bind.
    ToolEnvironment unprivileged() const { return {{}, {}, true}; }

    QTemporaryDir dir_;
    QString path_;
};

TEST_F(Permissions, ReadOnlyFileOpensForReadingAndSaysSo) {
    // Readable by owner and others, writable by no one.
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::ReadOther);
    const QByteArray before = fileBytes(path_);
    const ToolRun r = sql(path_, unprivileged());
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // select 1 prints its header, named 1, and one row, 1.
    EXPECT_EQ(r.out, "1\n1\n");
    EXPECT_EQ(r.err.trimmed(), "vorex-sql: " + path_ + " is read-only: opened for reading only");
    // Writing is Oracle's answer for a read-only database.
    const ToolRun write = runTool(QStringLiteral("vorex-sql"),
                                  {"--db", path_, "-e", "delete from vorex.vorex_session"}, {}, unprivileged());
    EXPECT_EQ(write.code, 1);
    // ORA-16000 is the answer for a write into a database opened read-only.
    EXPECT_TRUE(write.err.contains("ORA-16000")) << write.err.toStdString();

    const ToolRun byHost = host(path_, dir_.filePath(QStringLiteral("out")), unprivileged());
    EXPECT_EQ(byHost.code, 1);
    EXPECT_EQ(byHost.err.trimmed(),
              "vorex-host: O arquivo " + path_ +
                  QStringLiteral(" é somente leitura: o host grava nele a sessão que entrega ao módulo."));
    EXPECT_EQ(fileBytes(path_), before);
    EXPECT_EQ(entries(dir_.path()), QStringList{QStringLiteral("app.db")});
}

TEST_F(Permissions, UnreadableFileIsReportedAsSuch) {
    // No permission bits at all, so the ordinary user can neither read nor write the file.
    QFile::setPermissions(path_, QFileDevice::Permissions());
    const ToolRun r = sql(path_, unprivileged());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.trimmed(), "vorex-sql: cannot read " + path_ + ": Permission denied");
    const ToolRun byHost = host(path_, dir_.filePath(QStringLiteral("out")), unprivileged());
    EXPECT_EQ(byHost.code, 1);
    EXPECT_EQ(byHost.err.trimmed(), "vorex-host: " + QStringLiteral("Sem permissão para ler o arquivo ") + path_ + ".");
    // Nothing created beside the file.
    EXPECT_EQ(entries(dir_.path()), QStringList{QStringLiteral("app.db")});
}

}  // namespace
