// vorex-host before it does any work: its options are checked without a
// display, and the role password is checked before anything is created.
#include "platform/db/sqlite/Connection.h"
#include "support/TestDatabase.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace {

using vx::test::fileBytes;
using vx::test::runTool;
using vx::test::ToolEnvironment;
using vx::test::ToolRun;

// The variables through which a display can be found; they are passed as the names to remove,
// which are taken away before a case's own values are set.
const QStringList kNoDisplay{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

struct BadStart {
    const char* name;
    QStringList args;
    const char* error;
    // NAME=VALUE entries set after the display variables are removed, so a case can still set
    // DISPLAY itself.
    QStringList environment = {};
};

class HostWithoutDisplay : public ::testing::TestWithParam<BadStart> {};

// Each case must exit with code 2, not crash, print its error followed directly by the usage text,
// and create nothing in the temporary folder.
TEST_P(HostWithoutDisplay, PrintsTheUsageAndExitsWithTwo) {
    QTemporaryDir dir;
    QStringList args = GetParam().args;
    // "DIR" in the arguments becomes the case's temporary folder, so paths such as DIR/demo.db
    // point inside a folder checked to stay empty.
    args.replaceInStrings(QStringLiteral("DIR"), dir.path());
    // No input is sent; the environment removes the display variables, adds the case's own, and
    // runs as the current user.
    const ToolRun r = runTool(QStringLiteral("vorex-host"), args, {}, {GetParam().environment, kNoDisplay, false});
    EXPECT_FALSE(r.crashed) << r.err.toStdString();
    EXPECT_EQ(r.code, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("vorex-host: ") + GetParam().error + "\nUsage: vorex-host"))
        << r.err.toStdString();
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Starts, HostWithoutDisplay,
    ::testing::Values(BadStart{"UnknownOption", {"--colour"}, "unknown option --colour"},
                      BadStart{"OutWithoutPrint", {"--out", "DIR/out"}, "--out goes with --print LAYOUT"},
                      BadStart{"BillsWithoutPrint", {"--bills", "1"}, "--bills goes with --print LAYOUT"},
                      BadStart{"EmptyWsdlFolder", {"--wsdl", ""}, "--wsdl needs a value"},
                      BadStart{"EmptyDatabasePath", {"--db", "", "--tour", "DIR/tour"}, "--db needs a value"},
                      BadStart{"WindowWithoutDisplay", {"--db", "DIR/demo.db"}, "no display (DISPLAY is not set) for the window"},
                      BadStart{"DisplayThatCannotBeReached", {"--db", "DIR/demo.db"}, "cannot open the display for the window",
                               {"DISPLAY=:4093"}}),
    [](const ::testing::TestParamInfo<BadStart>& info) { return std::string(info.param.name); });

// The host's settings file lies next to its program: each case runs a copy of
// the program in a folder of its own.
class RolePassword : public ::testing::Test {
protected:
    // Each case copies the program into its own bin folder, so the settings file that is read or
    // written beside it belongs to that case alone; settings_ is only a path here, and no file is
    // created.
    void SetUp() override {
        ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("bin")));
        program_ = dir_.filePath(QStringLiteral("bin/vorex-host"));
        ASSERT_TRUE(QFile::copy(vx::test::binPath(QStringLiteral("vorex-host")), program_));
        settings_ = dir_.filePath(QStringLiteral("bin/vorex_module.ini"));
    }
    ToolRun start(const QString& db, const QStringList& environment) {
        // VOREX_ROLE_PASSWORD is removed before the case's values apply, so only a password the
        // case sets itself can reach the program.
        ToolEnvironment env{environment, {"VOREX_ROLE_PASSWORD"}, false};
        return runTool(program_, {"--db", db, "--print", "castelvo", "--out", dir_.filePath(QStringLiteral("out"))}, {},
                       env);
    }
    // Every refusal must say where a password can be given (the variable, or RolePassword under
    // [Database] in this settings file) and what form it must have.
    void expectNamesWhereAndForm(const QString& message) {
        for (const QString& part : {QStringLiteral("VOREX_ROLE_PASSWORD"), QStringLiteral("RolePassword"),
                                    QStringLiteral("[Database]"), settings_, QStringLiteral("29 caracteres"),
                                    QStringLiteral("letras maiúsculas (A-Z) e algarismos (0-9)")})
            EXPECT_TRUE(message.contains(part)) << part.toStdString() << " not in: " << message.toStdString();
    }

    QTemporaryDir dir_;
    QString program_, settings_;
};

TEST_F(RolePassword, MissingForAnExistingDatabaseIsReportedAndNothingIsWritten) {
    vx::test::TestDatabase db;
    // A TRUNCATE checkpoint moves the write-ahead log into the database file, so the bytes read
    // next are the whole database and any later write shows up as a difference.
    sqlite3_wal_checkpoint_v2(db.sqliteConnection().handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    const QString path = QString::fromStdString(db.path());
    const QByteArray before = fileBytes(path);
    const ToolRun r = start(path, {});
    // A missing password gives exit code 1, unlike the usage errors, which give 2.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("vorex-host: A senha do papel do banco de ") + path +
                                 QStringLiteral(" não está configurada.")))
        << r.err.toStdString();
    expectNamesWhereAndForm(r.err);
    EXPECT_FALSE(QFile::exists(settings_));
    // The database file must be byte for byte as before: the refused start wrote nothing to it.
    EXPECT_EQ(fileBytes(path), before);
}

TEST_F(RolePassword, MalformedInTheEnvironmentCreatesNothing) {
    const QString path = dir_.filePath(QStringLiteral("novo.db"));
    const ToolRun r = start(path, {"VOREX_ROLE_PASSWORD=segredo"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral(
        "vorex-host: A senha do papel do banco na variável de ambiente VOREX_ROLE_PASSWORD está malformada.")))
        << r.err.toStdString();
    expectNamesWhereAndForm(r.err);
    // The malformed value itself must not be repeated in the message.
    EXPECT_FALSE(r.err.contains(QStringLiteral("segredo")));
    // The database does not exist beforehand, and the refusal may not create it.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(settings_));
}

TEST_F(RolePassword, MalformedInTheSettingsCreatesNothing) {
    {
        QFile f(settings_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Database]\nRolePassword=abc123\n");
    }
    const QString path = dir_.filePath(QStringLiteral("novo.db"));
    const ToolRun r = start(path, {});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("vorex-host: A senha do papel do banco em [Database] RolePassword de ") +
                                 settings_ + QStringLiteral(" está malformada.")))
        << r.err.toStdString();
    expectNamesWhereAndForm(r.err);
    EXPECT_FALSE(r.err.contains(QStringLiteral("abc123")));
    EXPECT_FALSE(QFile::exists(path));
    // The settings file must be left exactly as written, with its malformed value unchanged.
    EXPECT_EQ(fileBytes(settings_), "[Database]\nRolePassword=abc123\n");
}

}  // namespace
