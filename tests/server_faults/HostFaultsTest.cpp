// The shared server's faults as the host and the module meet them, with the
// module loaded as the host loads it (dlopen) and real widgets: the login's
// password asked for, a lost connection and the reconnection, the statement
// timeout. Server engine only.
#include "framework/NextModal.h"
#include "sales_teams_export/ModalDriver.h"
#include "server_faults/LocalServer.h"
#include "support/TestDatabase.h"

#include "host/ConnectionWatch.h"
#include "host/HostLogin.h"
#include "host/HostSession.h"
#include "host/ModuleLoader.h"
#include "platform/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/postgres/PgConnection.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QString kLostConnection =
    QStringLiteral("A conexão com o banco de dados foi perdida. A operação não foi concluída e nada dela foi gravado.");
const QString kTimeout =
    QStringLiteral("A operação excedeu o tempo limite do servidor e foi cancelada. Tente novamente ou restrinja a pesquisa.");

using ExEquipe = void (*)(std::int32_t, std::uint8_t);

vx::db::Query* queryOf(QWidget& form, const char* name) {
    return dynamic_cast<vx::db::Query*>(form.findChild<QObject*>(QString::fromLatin1(name)));
}

// The host's side on a test database of the server: its session, the hand-over
// and the module loaded and attached as at the host's start.
struct HostOnServer {
    vx::test::TestDatabase db;
    vx::host::HostOptions options;
    std::unique_ptr<vx::host::HostSession> session;
    std::unique_ptr<vx::host::ModuleLoader> module;

    explicit HostOnServer(const std::string& settings = {}) {
        db.exec("INSERT INTO VOREX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) "
                "VALUES (1, 7, 'Equipe Norte');");
        options.db = QString::fromStdString(db.path() + settings);
        session = std::make_unique<vx::host::HostSession>(options, QString::fromLatin1(vx::test::kTestRolePassword));
        session->writeHandOver(options);
        module = std::make_unique<vx::host::ModuleLoader>(QStringLiteral(VOREX_LIB_DIR "/libvorex_module.so"));
        module->dbSync(session->handle());
    }
    ~HostOnServer() {
        module.reset();  // the module lets go of the session first
        session.reset();
    }

    // The sales-team screen, opened beside the host's window.
    QWidget* openTeams() const {
        reinterpret_cast<ExEquipe>(module->symbol("ex_equipe"))(0, 0);
        QWidget* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("F_Equipe") && w->isVisible()) found = w;
        return found;
    }
};

// The error dialog's text, then OK.
std::function<void(QWidget&)> readErrorDialog(QString& shown) {
    return [&shown](QWidget& w) {
        if (auto* memo = w.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))) shown = memo->toPlainText();
        if (auto* ok = w.findChild<QAbstractButton*>(QStringLiteral("SpeedButton1"))) ok->click();
        else w.close();
    };
}

TEST(ServerCrash, AfterARestartTheHostReconnectsAndTheModuleWorksOnTheNewSession) {
    ASSERT_TRUE(vx::test::TestDatabase::onServer()) << "needs VOREX_TEST_ENGINE=postgres and the local server";
    ASSERT_TRUE(vx::test::testServerIsTheLocalCluster())
        << "VOREX_TEST_SERVER must be this checkout's cluster (scripts/pg-server): only that one is stopped here";
    HostOnServer host;
    QWidget mainWindow;
    mainWindow.setObjectName(QStringLiteral("HostMainWindow"));
    mainWindow.show();
    vx::host::HostLogin login;
    int renewed = 0;
    vx::host::ConnectionWatch watch(*host.session, login, host.options, *host.module, mainWindow, [&] { ++renewed; });
    QWidget* teams = host.openTeams();
    ASSERT_NE(teams, nullptr);
    vx::db::Query* list = queryOf(*teams, "Q_Equipe");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->recordCount(), 1);
    const vx::db::DbHandle before = host.session->handle();

    {
        vx::test::ServerOutage outage;
        ASSERT_TRUE(outage.cut());
        ASSERT_TRUE(outage.restart());
    }
    EXPECT_FALSE(watch.broken());  // no statement has met the loss yet

    // The screen's next statement meets it: the error dialog, then the
    // question, then the notice that the open screens were closed.
    QObject owner;
    QString shown, asked, notice;
    vx::test::onNextModal(owner, [&](QWidget& dialog) {
        vx::test::onNextModal(owner, [&](QWidget& question) {
            auto& box = dynamic_cast<QMessageBox&>(question);
            asked = box.text();
            vx::test::onNextModal(owner, [&](QWidget& info) {
                notice = dynamic_cast<QMessageBox&>(info).text();
                dynamic_cast<QMessageBox&>(info).accept();
            });
            box.button(QMessageBox::Yes)->click();
        });
        readErrorDialog(shown)(dialog);
    });
    vx::ui::guardedApplicationWide([&] {
        list->close();
        list->open();
    });
    EXPECT_EQ(shown, kLostConnection);
    EXPECT_TRUE(watch.broken());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notice.isEmpty(); }, 20000)) << "asked: " << asked.toStdString();
    EXPECT_EQ(asked, vx::host::ConnectionWatch::question());
    EXPECT_NE(notice.indexOf(QStringLiteral("restabelecida")), -1) << notice.toStdString();

    // A new session, handed to the module; the screen of the lost one is closed.
    EXPECT_NE(host.session->handle(), before);
    EXPECT_FALSE(watch.broken());
    EXPECT_EQ(renewed, 1);
    EXPECT_FALSE(teams->isVisible());
    EXPECT_FALSE(list->active());
    // The module works on it: its screen lists the teams, and a write goes through its session.
    QWidget* again = host.openTeams();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(queryOf(*again, "Q_Equipe"), nullptr);
    EXPECT_EQ(queryOf(*again, "Q_Equipe")->recordCount(), 1);
    vx::db::Query write;
    write.setDatabaseName(QStringLiteral("Data_Base"));
    write.setSQL({QStringLiteral("UPDATE VOREX_VEN.EQUIPE_VENDA SET DESCRICAO = 'Equipe Norte Nova' WHERE ID_EQUIPE_VENDA = 1")});
    write.execSQL();
    EXPECT_EQ(vx::test::rowsOf(*host.db.openAnother(), "SELECT DESCRICAO FROM VOREX_VEN.EQUIPE_VENDA", '|'),
              QStringList{QStringLiteral("Equipe Norte Nova")});
    again->close();
}

TEST(ServerCrash, ASaveCutByTheLossIsRolledBackAndTheScreenKeepsWhatWasTypedUntilItIsClosed) {
    ASSERT_TRUE(vx::test::TestDatabase::onServer()) << "needs VOREX_TEST_ENGINE=postgres and the local server";
    ASSERT_TRUE(vx::test::testServerIsTheLocalCluster())
        << "VOREX_TEST_SERVER must be this checkout's cluster (scripts/pg-server): only that one is stopped here";
    HostOnServer host;
    QWidget mainWindow;
    mainWindow.show();
    vx::host::HostLogin login;
    vx::host::ConnectionWatch watch(*host.session, login, host.options, *host.module, mainWindow, {});
    const vx::db::DbHandle before = host.session->handle();
    vx::test::ModalDriver driver;
    QString shown, kept, asked;
    bool detailOpen = false, browseOpen = false;
    // The team screen (modal), its detail in change mode: a new description typed, then the server dies.
    driver.when(QStringLiteral("F_Equipe"), [&](QWidget& browse) {
        auto* grid = browse.findChild<QAbstractItemView*>(QStringLiteral("DBGrid1"));
        ASSERT_NE(grid, nullptr);
        driver.when(QStringLiteral("F_Equipe_Detalhe"), [&](QWidget& detail) {
            auto* description = detail.findChild<QLineEdit*>(QStringLiteral("DBEdit2"));
            ASSERT_NE(description, nullptr);
            description->setFocus();
            description->selectAll();
            QTest::keyClicks(description, QStringLiteral("EQUIPE RENOMEADA"));
            {
                vx::test::ServerOutage outage;
                ASSERT_TRUE(outage.cut());
                ASSERT_TRUE(outage.restart());
            }
            driver.when(QStringLiteral("F_Erro"), readErrorDialog(shown));
            QTest::keyClick(description, Qt::Key_S, Qt::ControlModifier);  // save and close
            // The save failed: the detail is still there with what was typed.
            kept = description->text();
            driver.when(QStringLiteral("QMessageBox"), [&](QWidget& box) {
                asked = dynamic_cast<QMessageBox&>(box).text();
                detailOpen = detail.isVisible();
                browseOpen = browse.isVisible();
                vx::test::answer(box, QMessageBox::Yes);
            });
            driver.when(QStringLiteral("QMessageBox"), [](QWidget& box) { vx::test::answer(box, QMessageBox::Ok); });
        });
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return, Qt::AltModifier);  // change the team
    });
    reinterpret_cast<ExEquipe>(host.module->symbol("ex_equipe"))(0, 1);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.abandoned(), QStringList{});
    EXPECT_EQ(shown, kLostConnection);
    EXPECT_EQ(kept, QStringLiteral("EQUIPE RENOMEADA"));
    EXPECT_EQ(asked, vx::host::ConnectionWatch::question());
    EXPECT_TRUE(detailOpen && browseOpen);  // both were open when the question came
    // Nothing of the save is in the database; the module is on the new session.
    EXPECT_EQ(vx::test::rowsOf(*host.db.openAnother(), "SELECT DESCRICAO FROM VOREX_VEN.EQUIPE_VENDA", '|'),
              QStringList{QStringLiteral("Equipe Norte")});
    EXPECT_NE(host.session->handle(), before);
    EXPECT_FALSE(watch.broken());
    QWidget* again = host.openTeams();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(queryOf(*again, "Q_Equipe")->recordCount(), 1);
    again->close();
}

TEST(StatementTimeout, AQueryPastTheServersTimeoutIsCancelledWithAClearMessageAndTheScreenGoesOn) {
    ASSERT_TRUE(vx::test::TestDatabase::onServer()) << "needs VOREX_TEST_ENGINE=postgres and the local server";
    HostOnServer host(" options='-c statement_timeout=1500'");  // well past any other statement of the test
    QWidget* teams = host.openTeams();
    ASSERT_NE(teams, nullptr);
    QObject owner;
    QString shown;
    vx::test::onNextModal(owner, readErrorDialog(shown));
    vx::db::Query slow;
    slow.setDatabaseName(QStringLiteral("Data_Base"));
    slow.setSQL({QStringLiteral("SELECT pg_sleep(10) FROM DUAL")});
    vx::ui::guardedApplicationWide([&] { slow.open(); });
    EXPECT_EQ(shown, kTimeout);
    // The same session goes on: the screen reads its list again.
    vx::db::Query* list = queryOf(*teams, "Q_Equipe");
    ASSERT_NE(list, nullptr);
    list->close();
    list->open();
    EXPECT_EQ(list->recordCount(), 1);
    EXPECT_TRUE(teams->isVisible());
    teams->close();
}

// A login of the server whose password no file holds: the target names a password file that does not exist.
class LoginPassword : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(vx::test::TestDatabase::onServer()) << "needs VOREX_TEST_ENGINE=postgres and the local server";
        ASSERT_EQ(std::getenv("PGPASSWORD"), nullptr) << "the tests of the password dialog need PGPASSWORD unset";
        admin = vx::db::openConnection({db.serverTarget("vorex_admin"), "", false});
        name = "vxt_senha_" + std::to_string(::getpid());
        dynamic_cast<vx::db::postgres::PgConnection&>(*admin).createLogin(name, kPassword);
        target = db.serverTarget(name) + " passfile=" + dir.filePath(QStringLiteral("nenhum")).toStdString();
    }
    void TearDown() override {
        dynamic_cast<vx::db::postgres::PgConnection&>(*admin).runServerStatement("DROP ROLE IF EXISTS " + name);
    }

    static constexpr const char* kPassword = "Senha-Certa-42";
    vx::test::TestDatabase db;
    QTemporaryDir dir;
    std::shared_ptr<vx::db::Connection> admin;
    std::string name, target;
};

TEST_F(LoginPassword, TheDialogAsksUntilTheServerTakesItOrTheUserCancels) {
    struct Seen {
        QString login, problem;
        bool problemShown;
        bool masked;
    };
    struct Case {
        std::vector<std::optional<std::string>> typed;  // none: "Cancelar"
        bool connected;
    };
    const Case cases[] = {
        {{kPassword}, true},
        {{"errada", kPassword}, true},
        {{std::nullopt}, false},
        {{"errada", std::nullopt}, false},
    };
    for (const Case& c : cases) {
        QObject owner;
        std::vector<Seen> seen;
        std::size_t next = 0;
        // Each dialog answers with the case's next entry and arms the step for the one after it.
        std::function<void(QWidget&)> answer = [&](QWidget& w) {
            auto& d = dynamic_cast<vx::host::LoginDialog&>(w);
            seen.push_back({d.L_Usuario->text(), d.L_Problema->text(), !d.L_Problema->isHidden(),
                            d.E_Senha->echoMode() == QLineEdit::Password});
            const std::optional<std::string> typed = next < c.typed.size() ? c.typed[next] : std::nullopt;
            ++next;
            if (next < c.typed.size()) vx::test::onNextModal(owner, answer);
            if (!typed) return d.B_Cancelar->click();
            d.E_Senha->setText(QString::fromStdString(*typed));
            d.B_OK->click();
        };
        vx::test::onNextModal(owner, answer);
        std::shared_ptr<vx::db::Connection> opened;
        vx::host::HostLogin login(vx::host::askPasswordWithDialog);
        const bool connected = login.connect([&](const std::string& password) {
            opened = vx::db::openConnection({target, "", false, 10, password});
        });
        const std::string label = c.typed.size() == 2 ? "second try" : "first try";
        EXPECT_EQ(connected, c.connected) << label;
        EXPECT_EQ(opened != nullptr, c.connected) << label;
        if (opened) {
            EXPECT_EQ(opened->userName(), vx::db::postgres::oracleColumnName(name));
        }
        ASSERT_EQ(seen.size(), c.typed.size()) << label;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].login.toStdString(), name);
            EXPECT_TRUE(seen[i].masked);
            // The first time only asks; after a refusal the server's answer is shown, never the password.
            EXPECT_EQ(seen[i].problemShown, i > 0) << seen[i].problem.toStdString();
            if (i > 0) {
                EXPECT_NE(seen[i].problem.indexOf(QStringLiteral("ORA-01017")), -1) << seen[i].problem.toStdString();
                EXPECT_EQ(seen[i].problem.indexOf(QStringLiteral("errada")), -1) << seen[i].problem.toStdString();
            }
        }
        // The password went to libpq alone: not into the environment the host's programs inherit.
        EXPECT_EQ(std::getenv("PGPASSWORD"), nullptr);
    }
}

TEST_F(LoginPassword, WithoutADisplayTheHostSaysThePasswordIsMissingAndWhereToGiveIt) {
    QTemporaryDir out;
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VOREX_ROLE_PASSWORD"), QString::fromLatin1(vx::test::kTestRolePassword));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(env);
    host.start(QStringLiteral(VOREX_BIN_DIR "/vorex-host"),
               {QStringLiteral("--db"), QString::fromStdString(target), QStringLiteral("--print"),
                QStringLiteral("castelvo"), QStringLiteral("--out"), out.path()});
    ASSERT_TRUE(host.waitForFinished(60000));
    const QString said = QString::fromUtf8(host.readAllStandardError());
    EXPECT_NE(host.exitCode(), 0) << said.toStdString();
    for (const QString& part : {QStringLiteral("PGPASSWORD"), QStringLiteral("PGPASSFILE"), QString::fromStdString(name)})
        EXPECT_NE(said.indexOf(part), -1) << said.toStdString();
    EXPECT_TRUE(QDir(out.path()).isEmpty());
}

}  // namespace
