// The sales-team round of a person at a desktop: the built demo host on an X
// server of its own with a window manager (openbox), every key sent through
// the X server (xdotool), nothing driven from inside the program. Each step
// waits for the window it expects to become the active one, as a person
// waits to see it; the database is checked afterwards through a connection of
// the test's own.
//
// Runs under xvfb-run (CTest label "xvfb"); openbox and xdotool come from scripts/setup.
// With VOREX_TEST_ENGINE=postgres the host works on an empty database of the
// local server, which it makes on its first start as it makes the file.
#include "platform/db/Connection.h"
#include "support/QtPrinting.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstdlib>
#include <memory>

namespace {

const QString kMain = QStringLiteral("Gestão Comercial e Transportes (demonstração) — Vorex");
const QString kTeams = QStringLiteral("Equipe de Vendas — Vorex");
const QString kDetail = QStringLiteral("Detalhe Equipe Vendas — Vorex");
const QString kBox = QStringLiteral("Vorex");              // message boxes
const QString kError = QStringLiteral("Mensagem — Vorex");  // the error dialog

// A role password made for this run only.
QString freshRolePassword() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString password;
    for (int i = 0; i < 29; ++i) password += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(36)]);
    return password;
}

class DesktopRound : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY"))
            << "this test needs an X server: run it as xvfb-run -a <test>";
        for (const char* tool : {"openbox", "xdotool"})
            ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                << tool << " not found: run scripts/setup";
        ASSERT_TRUE(dir_.isValid());
        windowManager_ = start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        // The window manager is there once its own (hidden) window is.
        ASSERT_TRUE(waitFor([] { return xdotool({QStringLiteral("search"), QStringLiteral("--class"), QStringLiteral("openbox")}).ok; },
                            15000))
            << "openbox did not start";
        db_ = QString::fromStdString(database_.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VOREX_ROLE_PASSWORD"), freshRolePassword());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("pt_BR.UTF-8"));
        QDir(dir_.path()).mkdir(QStringLiteral("runtime"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.filePath(QStringLiteral("runtime")));
        host_ = start(QStringLiteral(VOREX_BIN_DIR "/vorex-host"), {QStringLiteral("--db"), db_}, env);
    }
    void TearDown() override {
        for (auto* p : {host_.get(), windowManager_.get()}) {
            if (p && p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    // A program whose output goes to a file of the run (named after it), read when a step fails.
    std::unique_ptr<QProcess> start(const QString& program, const QStringList& args,
                                    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->setStandardOutputFile(dir_.filePath(QFileInfo(program).fileName() + QStringLiteral(".log")));
        p->start(program, args);
        EXPECT_TRUE(p->waitForStarted(10000)) << program.toStdString();
        return p;
    }

    struct Result {
        bool ok = false;
        QString out;
    };
    static Result xdotool(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral("xdotool"), args);
        if (!p.waitForFinished(10000)) return {};
        return {p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                QString::fromUtf8(p.readAllStandardOutput()).trimmed()};
    }
    template <typename F>
    static bool waitFor(F done, int ms) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > ms) return false;
            QThread::msleep(100);
        }
        return true;
    }
    static QString activeTitle() {
        return xdotool({QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")}).out;
    }
    // The window titled `title` becomes the active one (a person sees it and goes on).
    static void expectActive(const QString& title, int ms = 15000) {
        const bool active = waitFor([&] { return activeTitle() == title; }, ms);
        EXPECT_TRUE(active) << "waited for \"" << title.toStdString() << "\"; active: \"" << activeTitle().toStdString()
                            << "\"";
        // The window also needs a moment to take the keyboard once the window manager activated it.
        QThread::msleep(300);
    }
    // Keys as a keyboard sends them, to whatever window has the focus.
    static void keys(const QStringList& names) {
        xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")} + names);
        QThread::msleep(300);
    }
    static void type(const QString& text) {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
        QThread::msleep(300);
    }
    bool hostRunning() const { return host_ && host_->state() == QProcess::Running; }
    QString hostLog() const {
        QFile f(dir_.filePath(QStringLiteral("vorex-host.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // One value the database holds, read through a connection of the test's own.
    QString stored(const std::string& sql) const {
        vx::db::Connection::Options o;
        o.target = db_.toStdString();
        o.userName = "DEMO";
        const auto rs = vx::db::openConnection(o)->execute(sql);
        return rs.rows.empty() ? QString() : rs.rows[0][0].toString();
    }
    static std::string team(int code, const std::string& what) {
        return "select " + what + " from vorex_ven.equipe_venda e where e.codigo_equipe_venda = " + std::to_string(code);
    }

    QTemporaryDir dir_;
    vx::test::TestDatabase database_{vx::test::TestDatabase::Unmade{}};
    QString db_;
    std::unique_ptr<QProcess> windowManager_, host_;
};

TEST_F(DesktopRound, TheSalesTeamRoundKeepsWhatWasTypedAndTheListTrue) {
    expectActive(kMain, 60000);  // the demo database is made on the first start
    const QString members60 = stored(team(60, "(select count(*) from vorex_ven.equipe_venda_membro m where "
                                              "m.id_equipe_venda = e.id_equipe_venda)"));
    ASSERT_NE(members60, "0");
    ASSERT_EQ(stored(team(70, "count(*)")), "1");

    // Cadastros, Equipe de Vendas: the list opens on team 10.
    keys({QStringLiteral("alt+c")});
    keys({QStringLiteral("e")});
    expectActive(kTeams);

    // Text still in the field when Esc is pressed: the prompt comes, Enter saves.
    keys({QStringLiteral("alt+Return")});
    expectActive(kDetail);
    keys({QStringLiteral("Tab"), QStringLiteral("ctrl+a")});  // the description, its text selected
    type(QStringLiteral("ALTERADA NO CAMPO"));
    keys({QStringLiteral("Escape")});
    expectActive(kBox);  // "Dados alterados. Deseja gravar o registro?"
    keys({QStringLiteral("Return")});
    expectActive(kTeams);
    EXPECT_EQ(stored(team(10, "descricao")), "ALTERADA NO CAMPO");

    // A new team with the code of team 20: Esc, Yes; the server refuses, the
    // form stays open with what was typed; the code corrected, Ctrl+S saves.
    keys({QStringLiteral("Insert")});
    expectActive(kDetail);
    type(QStringLiteral("20"));
    keys({QStringLiteral("Tab")});
    type(QStringLiteral("DUPLICADA"));
    keys({QStringLiteral("Escape")});
    expectActive(kBox);
    keys({QStringLiteral("Return")});
    expectActive(kError);
    keys({QStringLiteral("Return")});
    expectActive(kDetail);
    keys({QStringLiteral("shift+Tab"), QStringLiteral("ctrl+a")});  // back to the code, its text selected
    type(QStringLiteral("80"));
    keys({QStringLiteral("ctrl+s")});
    expectActive(kTeams);
    EXPECT_EQ(stored(team(80, "descricao")), "DUPLICADA");
    EXPECT_EQ(stored(team(20, "count(*)")), "1");
    EXPECT_EQ(stored(team(20, "descricao")), QString::fromUtf8("Supervisão Oeste do Paraná"));

    // The new team is the current row: Alt+Enter opens it.
    keys({QStringLiteral("alt+Return")});
    expectActive(kDetail);
    keys({QStringLiteral("Tab"), QStringLiteral("ctrl+a")});
    type(QStringLiteral("NOVA OITENTA"));
    keys({QStringLiteral("ctrl+s")});
    expectActive(kTeams);
    EXPECT_EQ(stored(team(80, "descricao")), "NOVA OITENTA");

    // Team 70, the last row, has no members: the members' "Exclui" is
    // disabled. Alt+E and letters in the code type nothing; Ctrl+S saves it unchanged.
    keys({QStringLiteral("ctrl+End")});
    keys({QStringLiteral("alt+Return")});
    expectActive(kDetail);
    keys({QStringLiteral("End"), QStringLiteral("alt+e")});
    type(QStringLiteral("abc"));
    keys({QStringLiteral("ctrl+s")});
    expectActive(kTeams);
    EXPECT_EQ(stored(team(70, "count(*)")), "1");

    // Team 60 has members: Ctrl+Del, Yes; the server refuses. The row below
    // is still team 70, and deleting it deletes team 70.
    keys({QStringLiteral("Up")});
    keys({QStringLiteral("ctrl+Delete")});
    expectActive(kBox);  // "Deseja excluir registro?"
    keys({QStringLiteral("Return")});
    expectActive(kError);
    keys({QStringLiteral("Return")});
    expectActive(kTeams);
    keys({QStringLiteral("Down")});
    keys({QStringLiteral("ctrl+Delete")});
    expectActive(kBox);
    keys({QStringLiteral("Return")});
    expectActive(kTeams);
    QThread::msleep(1000);
    EXPECT_EQ(activeTitle(), kTeams) << "a refusal came";
    EXPECT_EQ(stored(team(70, "count(*)")), "0");
    EXPECT_EQ(stored(team(60, "count(*)")), "1");

    // Esc closes the screen: the host's window has the keyboard, and neither
    // a letter nor Enter reaches its menus (Arquivo, Sair).
    keys({QStringLiteral("Escape")});
    expectActive(kMain);
    keys({QStringLiteral("a")});
    keys({QStringLiteral("Return")});
    QThread::msleep(1000);
    ASSERT_TRUE(hostRunning()) << "the host quit: " << hostLog().toStdString();
    EXPECT_EQ(activeTitle(), kMain);

    // Quitting with a screen open asks first: No keeps the host, Yes quits.
    keys({QStringLiteral("alt+c")});
    keys({QStringLiteral("n")});  // "Equipe de Vendas (não modal)"
    expectActive(kTeams);
    const QString mainWindow =
        xdotool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("Comercial e Transportes")})
            .out.section(QLatin1Char('\n'), 0, 0);
    ASSERT_FALSE(mainWindow.isEmpty());
    // As a person clicks the host's window (again, should the opening screen still take the keyboard).
    EXPECT_TRUE(waitFor(
        [&] {
            xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), mainWindow});
            QThread::msleep(300);
            return activeTitle() == kMain;
        },
        10000));
    keys({QStringLiteral("alt+F4")});
    expectActive(kBox);  // "Há telas abertas. Deseja realmente sair?"
    keys({QStringLiteral("Return")});  // "Não", the default
    QThread::msleep(1000);
    ASSERT_TRUE(hostRunning());
    expectActive(kMain);
    keys({QStringLiteral("alt+F4")});
    expectActive(kBox);
    keys({QStringLiteral("alt+s")});  // "Sim"
    ASSERT_TRUE(host_->waitForFinished(15000)) << "the host did not quit";
    EXPECT_EQ(host_->exitCode(), 0) << hostLog().toStdString();

    // The database as the round left it.
    EXPECT_EQ(stored(team(10, "descricao")), "ALTERADA NO CAMPO");
    EXPECT_EQ(stored(team(80, "descricao")), "NOVA OITENTA");
    EXPECT_EQ(stored(team(20, "count(*)")), "1");
    EXPECT_EQ(stored(team(60, "(select count(*) from vorex_ven.equipe_venda_membro m where "
                              "m.id_equipe_venda = e.id_equipe_venda)")),
              members60);
    EXPECT_EQ(stored(team(70, "count(*)")), "0");
    EXPECT_EQ(stored("select count(*) from vorex_ven.equipe_venda"), "7");
}

}  // namespace
