// The module as a host sees it: loaded with dlopen, reached by export name.
#include "platform/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/db/Variant.h"
#include "platform/soap/InterfaceRegistry.h"
#include "platform/soap/TypeRegistry.h"
#include "platform/ui/Application.h"
#include "platform/ui/LangDispatcher.h"
#include "support/LoadedModule.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSet>
#include <QTimer>

#include <dlfcn.h>

#include <cstdint>

namespace {

// Path of the built module, which the export test hands to nm to list the dynamic symbols it
// defines.
const char* kModulePath = VOREX_LIB_DIR "/libvorex_module.so";

using vx::test::LoadedModule;

// The module's database as registered in the default session under Data_Base. The load tests
// expect null whenever no module is loaded, so anything left over from an earlier test would show
// here.
vx::db::Database* moduleDatabase() { return vx::db::Session::defaultSession().findDatabase(QStringLiteral("Data_Base")); }

// The dispatcher is found by object name among the children of the database's parent. It can be
// reached only while the module's database exists and has a parent; otherwise the result is null.
vx::ui::LangDispatcher* dispatcher() {
    vx::db::Database* db = moduleDatabase();
    return db && db->parent() ? db->parent()->findChild<vx::ui::LangDispatcher*>(QStringLiteral("siLangDispatcher_Main"))
                              : nullptr;
}

// A host database with its own handle in the default session.
struct HostDb {
    vx::test::TestDatabase db;
    vx::db::DbHandle handle;
    // Registers the test database's shared connection in the default session so that the handle
    // can be passed to DBSync. The destructor releases it, so each test's handle ends with the
    // test.
    HostDb() : handle(vx::db::Session::defaultSession().registerConnection(db.shared())) {}
    ~HostDb() { vx::db::Session::defaultSession().releaseHandle(handle); }
    // Adds one host session row: a name, a text value and the number that DBSync orders rows by,
    // as the hand-over test shows with orders 1 to 4.
    void session(const QString& name, const QString& value, int order) {
        db.connection().execute("insert into vorex.vorex_session (name, c_value, n_value) values (:n, :v, :o)",
                                {{"n", vx::db::Variant(name), vx::db::FieldType::String},
                                 {"v", vx::db::Variant(value), vx::db::FieldType::String},
                                 {"o", vx::db::Variant(order), vx::db::FieldType::Float}});
    }
    // Counts the session rows matching the given where clause, which is pasted in as text, and
    // reads the single cell, which arrives as a double.
    int count(const char* where) {
        return static_cast<int>(
            db.connection().execute(std::string("select count(*) from vorex.vorex_session where ") + where)
                .rows[0][0]
                .toDouble());
    }
};

}  // namespace

TEST(ModuleExports, ExactlyTheHostInterface) {
    QProcess nm;
    // nm -D --defined-only prints an address, a type letter and a name for each symbol. Only
    // three-field lines whose type is not A (absolute) count as exports.
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), QString::fromLatin1(kModulePath)});
    ASSERT_TRUE(nm.waitForFinished(30000));
    QSet<QString> exported;
    for (const QString& line : QString::fromLocal8Bit(nm.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() == 3 && parts[1] != QLatin1String("A")) exported << parts[2];
    }
    // The set must match exactly: an extra export fails the test just as a missing one does.
    EXPECT_EQ(exported, (QSet<QString>{QStringLiteral("DBSync"), QStringLiteral("LibExit"), QStringLiteral("ex_equipe"),
                                       QStringLiteral("ex_Impressao_Frete_CTRC_Castelvo"),
                                       QStringLiteral("ex_impressao_frete_ctrc_dunmora")}));
}

TEST(ModuleLoad, LoadCreatesTheDataModuleAndUnloadFreesIt) {
    // Before the load the session must hold no Data_Base, or the null check after unload would
    // prove nothing.
    ASSERT_EQ(moduleDatabase(), nullptr);
    {
        LoadedModule module;
        vx::db::Database* db = moduleDatabase();
        ASSERT_NE(db, nullptr);
        // The object is named Database1 but registered as Data_Base, which is the name
        // moduleDatabase() looks up.
        EXPECT_EQ(db->objectName(), "Database1");
        EXPECT_FALSE(db->connected());  // no database access at load
        ASSERT_NE(dispatcher(), nullptr);
        EXPECT_EQ(dispatcher()->activeLanguage(), 1);
    }
    EXPECT_EQ(moduleDatabase(), nullptr);
}

// While the module is loaded its short date format is in force; the host, which
// shares the setting, prints dates its own way again once the module is gone.
TEST(ModuleLoad, UnloadGivesTheHostItsShortDateFormatBack) {
    vx::db::FormatSettings& settings = vx::db::FormatSettings::current();
    // The setting is global and shared with every later test, so Restore writes the saved copy
    // back in its destructor, whatever this test leaves behind.
    const vx::db::FormatSettings saved = settings;
    struct Restore {
        const vx::db::FormatSettings& saved;
        ~Restore() { vx::db::FormatSettings::current() = saved; }
    } restore{saved};
    // A host format different from the module's, so that both the switch at load and the restore
    // at unload are visible.
    settings.shortDateFormat = QStringLiteral("m/d/yyyy");
    {
        LoadedModule module;
        EXPECT_EQ(settings.shortDateFormat, QStringLiteral("dd/mm/yyyy"));
    }
    EXPECT_EQ(settings.shortDateFormat, QStringLiteral("m/d/yyyy"));
    {
        LoadedModule again;  // a second load saves and gives back the same way
        EXPECT_EQ(settings.shortDateFormat, QStringLiteral("dd/mm/yyyy"));
    }
    EXPECT_EQ(settings.shortDateFormat, QStringLiteral("m/d/yyyy"));
}

TEST(DBSync, TakesOverTheHostParametersInOrderAndDeletesThem) {
    HostDb host;
    // The orders are given as 2, 1, 3, 4, and the expected list follows them ascending: LANGUAGE=3
    // (1), USER NAME=DEMO (2), SERVER NAME=base (3), LANGUAGE=2 (4). The server name has the
    // marker taken off both of its ends.
    host.session("*BDE*USER NAME", "DEMO", 2);
    host.session("*BDE*LANGUAGE", "3", 1);
    host.session("*BDE*SERVER NAME*BDE*", "base", 3);
    host.session("*BDE*LANGUAGE", "2", 4);  // a second line of the same name: the first wins
    // Two rows that must survive: one without the marker, and one with the marker in lower case.
    host.session("OUTRO", "fica", 0);
    host.session("*bde*minusculo", "fica", 0);
    LoadedModule module;
    module.dbSync(7, host.handle, 9);
    vx::db::Database* db = moduleDatabase();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->params(), (QStringList{"LANGUAGE=3", "USER NAME=DEMO", "SERVER NAME=base", "LANGUAGE=2"}));
    // The lookup ignores the case of the key and returns the first of the two LANGUAGE lines,
    // which is also the one that sets the dispatcher to 3.
    EXPECT_EQ(db->paramValue("language"), "3");
    EXPECT_EQ(dispatcher()->activeLanguage(), 3);
    EXPECT_EQ(db->handle(), host.handle);
    EXPECT_FALSE(db->ownsConnection());
    // No upper-case marked row is left, and only the two other rows remain.
    EXPECT_EQ(host.count("name like '*BDE*%'"), 0);
    EXPECT_EQ(host.count("1 = 1"), 2);

    // A second hand-over finds no rows: the list empties and the language is 1.
    module.dbSync(0, host.handle, 0);
    EXPECT_TRUE(db->params().isEmpty());
    EXPECT_EQ(dispatcher()->activeLanguage(), 1);
}

TEST(DBSync, LanguageParsing) {
    // A whole number outside 1 to 3 is made the active language too.
    const std::pair<const char*, int> cases[] = {{"2", 2}, {" 3 ", 3}, {"", 1},  {"abc", 1}, {"2.5", 1},
                                                 {nullptr, 1}, {"0", 0}, {"4", 4}, {"-1", -1}};
    HostDb host;
    LoadedModule module;
    // Worked cases: " 3 " is trimmed to 3; "", "abc", "2.5" and no row at all fall back to 1; "0",
    // "4" and "-1" are whole numbers and are taken as given.
    for (const auto& [value, expected] : cases) {
        // The language is set to 2 before each hand-over, so a result of 1 proves that the default
        // was applied rather than left over from the previous case.
        dispatcher()->setActiveLanguage(2);
        // Each hand-over deletes the row it took, so every case sees only its own row.
        if (value) host.session("*BDE*LANGUAGE", value, 1);
        module.dbSync(0, host.handle, 0);
        EXPECT_EQ(dispatcher()->activeLanguage(), expected) << (value ? value : "(missing)");
    }
}

TEST(DBSync, HandleOfAnotherSessionReachesTheHostAndChangesNothing) {
    vx::test::TestDatabase file;
    vx::db::Session other(QStringLiteral("Host2"));
    // A handle from a second Session over its own test database, which DBSync must refuse.
    const vx::db::DbHandle foreign = other.registerConnection(file.shared());
    file.connection().execute("insert into vorex.vorex_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '3', 1)");
    LoadedModule module;
    try {
        module.dbSync(0, foreign, 0);
        FAIL() << "DBSync accepted a foreign handle";
    } catch (const vx::Exception& e) {
        EXPECT_EQ(e.message(), "Database handle owned by a different session");
    }
    // Nothing was read or deleted: the row is still there, and the module's database was never
    // connected.
    EXPECT_EQ(file.connection().execute("select count(*) from vorex.vorex_session").rows[0][0].toDouble(), 1);
    EXPECT_FALSE(moduleDatabase()->connected());
}

TEST(LibExit, FreesTheDataModuleAndLeavesTheHostConnectionOpen) {
    HostDb host;
    LoadedModule module;
    module.dbSync(0, host.handle, 0);
    module.libExit();
    EXPECT_EQ(moduleDatabase(), nullptr);
    // The host's handle still answers a query after the module is freed, so LibExit leaves the
    // lent connection open.
    EXPECT_NO_THROW(vx::db::Session::defaultSession().connection(host.handle)->execute("select 1 from dual"));
}

TEST(ModuleLoad, ServiceContractsAreRegisteredForEveryLoadAndEndWithTheModule) {
    // Two loads in a row: each must register the same fifteen interfaces, and each unload must
    // leave the registry empty.
    for (int load = 0; load < 2; ++load) {
        {
            LoadedModule module;
            EXPECT_EQ(vx::soap::interfaceRegistry().size(), 15) << "load " << load;
            ASSERT_NE(vx::soap::interfaceRegistry().find(QStringLiteral("ICargas")), nullptr);
            EXPECT_EQ(vx::soap::interfaceRegistry().find(QStringLiteral("ICargas"))->operations().size(), 101u);
        }
        EXPECT_EQ(vx::soap::interfaceRegistry().size(), 0);
    }
}

TEST(ModuleErrorDialog, DBSyncInstallsTheTranslatingDialogAndLibExitRemovesIt) {
    HostDb host;
    host.db.exec("INSERT INTO VOREX.USUARIO (USERNAME, NOME) VALUES ('DEMO', 'Demo');");
    {
        LoadedModule module;
        EXPECT_EQ(vx::ui::Application::handlerOwner(), nullptr);  // not before DBSync
        module.dbSync(0, host.handle, 0);
        // DBSync installs the module's handler, not the load: the owner is null before the call
        // and set after it.
        ASSERT_NE(vx::ui::Application::handlerOwner(), nullptr);
        QString name, shown;
        QTimer poll;
        poll.setInterval(20);
        // The throw below opens a modal dialog and blocks. The timer checks every 20 ms, records
        // the dialog's name and message text, and closes it so that guardedApplicationWide
        // returns.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            poll.stop();
            name = modal->objectName();
            if (auto* memo = modal->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))) shown = memo->toPlainText();
            modal->close();
        });
        poll.start();
        vx::ui::guardedApplicationWide([] {
            throw vx::EDatabaseError("ORA-00001: unique constraint (VOREX_VEN.EQUIPE_VENDA.CODIGO_EQUIPE_VENDA) violated");
        });
        EXPECT_EQ(name, QStringLiteral("F_Erro"));
        // The database's unique-key error reaches the user as the module's own message about a
        // repeated sales team code.
        EXPECT_EQ(shown, QStringLiteral("Já existe uma Equipe de Vendas com este código."));
        module.libExit();
        module.libExit = nullptr;  // already released
        EXPECT_EQ(vx::ui::Application::handlerOwner(), nullptr);
    }
}

namespace {
QStringList lookupForms() {
    // Sorted, so the comparisons below do not depend on the order of the top-level widgets.
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName().startsWith(QStringLiteral("F_PesquisaGlobal"))) names << w->objectName();
    names.sort();
    return names;
}
}  // namespace

TEST(ModuleLookups, StartUpCreatesTheFourLookupsAndLibExitFreesThreeOfThem) {
    {
        LoadedModule module;
        // Start-up builds all four lookup forms, and each of them stays hidden.
        EXPECT_EQ(lookupForms(), (QStringList{"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5",
                                              "F_PesquisaGlobal5Report"}));
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName().startsWith(QStringLiteral("F_PesquisaGlobal"))) {
                EXPECT_FALSE(w->isVisible());
            }
        }
        module.libExit();
        module.libExit = nullptr;
        // The multi-select lookup belongs to the application object until unload.
        EXPECT_EQ(lookupForms(), QStringList{"F_PesquisaGlobal5Report"});
    }
    // Unloading frees the last one.
    EXPECT_TRUE(lookupForms().isEmpty());
}

TEST(ModuleLookups, AStatementThatFailsToOpenReachesTheErrorDialogAndTheLookupIsNotShown) {
    HostDb host;
    host.db.exec("INSERT INTO VOREX.USUARIO (USERNAME, NOME) VALUES ('DEMO', 'Demo');");
    LoadedModule module;
    // DBSync first, so that the module's error dialog is installed and the failure can reach it.
    module.dbSync(0, host.handle, 0);
    QStringList modals;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        modals << modal->objectName();
        modal->close();
    });
    poll.start();
    QWidget* lookup = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("F_PesquisaGlobal5")) lookup = w;
    ASSERT_NE(lookup, nullptr);
    // Preset to a non-null value, so a null result shows that pickRow ran and returned nothing.
    QVariant picked = QStringLiteral("not called");
    // The lookup's method is called by its meta-object name with a statement on a table that does
    // not exist. Meanwhile the timer records the name of each modal window it sees and closes it.
    ASSERT_TRUE(QMetaObject::invokeMethod(lookup, "pickRow", Qt::DirectConnection, Q_RETURN_ARG(QVariant, picked),
                                          Q_ARG(QString, QStringLiteral("SELECT X FROM VOREX.NAO_EXISTE")), Q_ARG(int, 1),
                                          Q_ARG(int, 1), Q_ARG(int, 1), Q_ARG(bool, true), Q_ARG(QString, QString())));
    EXPECT_TRUE(picked.isNull());
    // The open failure shows as exactly one F_Erro dialog, and the lookup itself is never among
    // the modals.
    EXPECT_EQ(modals, QStringList{"F_Erro"});
}
