// The sales-team round of a person at a real X server who uses only the
// keyboard: the host opens the screen through the module's export, and every
// further step is a key delivered to the widget that has the focus. No
// window is activated by the test and nothing is clicked: each window must
// become the active one by itself, with the focus on its first field, and
// each dialog must be reachable by its keys. Every step is checked in the
// database through a connection of the test's own.
//
// Runs under xvfb-run with the xcb platform (CTest label "xvfb").
#include "sales_teams_export/ExportFixture.h"
#include "sales_teams_export/ModalDriver.h"
#include "support/LoadedModule.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cstdint>
#include <functional>

namespace {

using vx::test::column;
using vx::test::ExEquipe;
using vx::test::focusedName;
using vx::test::ModalDriver;

// A key pressed on whatever has the focus, as the window system delivers it.
// At an X server the focus arrives with the window manager's activation, a
// moment after a window opens or the one above it closes: the keys wait for
// it as a person does (a focus that never comes still fails).
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    static_cast<void>(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 5000));
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "no widget has the keyboard focus (active window: "
                                << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName()
                                                                 : QStringLiteral("none"))
                                           .toStdString()
                                << ")";
    QTest::keyClick(focused, key, modifiers);
}

// Alt and a button's underlined letter: the button is clicked once its click
// animation ends, so the test waits until the click has done `done`.
void pressMnemonic(Qt::Key key, const std::function<bool()>& done) {
    press(key, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor(done, 10000)) << "Alt+" << QKeySequence(key).toString().toStdString();
}

// Text typed into whatever has the focus.
void type(const QString& text) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "no widget has the keyboard focus";
    vx::test::typeText(focused, text);
}

// Tab until the widget named `name` has the focus; false when the tab chain never reaches it.
bool tabTo(const QString& name) {
    for (int i = 0; i < 30 && focusedName() != name; ++i) {
        if (!QApplication::focusWidget()) return false;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return focusedName() == name;
}

// The window that opened is the active one with the focus on `first`.
void expectActiveWithFocusOn(QWidget& window, const char* first) {
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window, 5000)) << window.objectName().toStdString();
    EXPECT_EQ(focusedName(), QLatin1String(first)) << "in " << window.objectName().toStdString();
}

class KeyboardOnly : public vx::test::ExportFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "this test needs a real X server: run it as xvfb-run -a env QT_QPA_PLATFORM=xcb <test>";
        ExportFixture::SetUp();
    }
};

TEST_F(KeyboardOnly, NewTeamMembersUsersFilterCopyDeleteAndBack) {
    vx::test::LoadedModule module;
    module.dbSync(0, fx_.handle, 0);
    ModalDriver driver(ModalDriver::Activation::ByWindowSystem);
    bool finished = false;

    driver.when(QStringLiteral("F_Equipe"), [&](QWidget& browse) {
        expectActiveWithFocusOn(browse, "DBGrid1");
        auto* grid = browse.findChild<QAbstractItemView*>(QStringLiteral("DBGrid1"));
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->model()->rowCount(), 3);

        // --- Ins: a new team with its code and description, a supervisor and a user; Ctrl+S ---
        driver.when(QStringLiteral("F_Equipe_Detalhe"), [&](QWidget& detail) {
            expectActiveWithFocusOn(detail, "DBEdit1");
            type(QStringLiteral("900"));
            press(Qt::Key_Return);  // Enter acts as Tab
            EXPECT_EQ(focusedName(), "DBEdit2");
            type(QStringLiteral("EQUIPE NOVA"));

            // Alt+A: "&Adiciona" of the members' tab; Enter searches and finds one supervisor.
            driver.when(QStringLiteral("F_PesquisaGlobal5"), [](QWidget& lookup) {
                expectActiveWithFocusOn(lookup, "Word_Search");
                type(QStringLiteral("SUPERVISOR D"));
                press(Qt::Key_Return);  // one row: confirmed at once
            });
            const std::string supervisors = team(900, "(select count(*) from vorex_ven.equipe_venda_membro m where "
                                                      "m.id_equipe_venda = e.id_equipe_venda and m.codigo_representante = 12)");
            pressMnemonic(Qt::Key_A, [&] { return seen(supervisors) == "1"; });
            EXPECT_EQ(seen(team(900, "descricao")), "EQUIPE NOVA");  // the team was saved first
            // Back from the search: the detail is active again, the focus where it was.
            expectActiveWithFocusOn(detail, "DBEdit2");

            // Enter to the tabs, Right to "Usuários", Alt+A: a user searched with F3.
            auto* tabs = detail.findChild<QTabWidget*>(QStringLiteral("pgDados"));
            ASSERT_NE(tabs, nullptr);
            press(Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), tabs->tabBar());
            press(Qt::Key_Right);
            EXPECT_EQ(tabs->currentIndex(), 1);
            driver.when(QStringLiteral("F_PesquisaGlobal5"), [](QWidget& lookup) {
                expectActiveWithFocusOn(lookup, "Word_Search");
                type(QStringLiteral("EDU"));
                press(Qt::Key_F3);  // searches: one row, chosen at once
            });
            pressMnemonic(Qt::Key_A, [&] { return !seen(userFlag(900, "EDU")).isEmpty(); });
            EXPECT_EQ(seen(userFlag(900, "EDU")), "0");
            expectActiveWithFocusOn(detail, "qt_tabwidget_tabbar");

            press(Qt::Key_S, Qt::ControlModifier);  // save and close
            EXPECT_FALSE(detail.isVisible());
        });
        press(Qt::Key_Insert);
        EXPECT_EQ(seen(team(900, "count(*)")), "1");
        EXPECT_EQ(grid->model()->rowCount(), 4);
        expectActiveWithFocusOn(browse, "DBGrid1");

        // --- Alt+Enter: the new team in the detail; Esc leaves it unchanged ---
        // The new team stands where it was inserted, above the row that was current.
        EXPECT_EQ(column(grid, 0), (QStringList{"900", "100", "200", "300"}));
        press(Qt::Key_End, Qt::ControlModifier);
        press(Qt::Key_Home, Qt::ControlModifier);
        driver.when(QStringLiteral("F_Equipe_Detalhe"), [](QWidget& detail) {
            expectActiveWithFocusOn(detail, "DBEdit1");
            auto* code = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            EXPECT_EQ(code ? code->text() : QString(), "900");
            press(Qt::Key_Escape);
            EXPECT_FALSE(detail.isVisible());
        });
        press(Qt::Key_Return, Qt::AltModifier);
        EXPECT_EQ(seen(team(900, "descricao")), "EQUIPE NOVA");
        expectActiveWithFocusOn(browse, "DBGrid1");

        // --- Ctrl+F: the teams of code 200 and above, typed as the criterion, Alt+O ---
        driver.when(QStringLiteral("F_FiltroGlobal"), [](QWidget& filter) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&filter, 5000));
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->window(), &filter);
            EXPECT_TRUE(tabTo(QStringLiteral("MemoWhere")));
            type(QStringLiteral("CODIGO_EQUIPE_VENDA >= 200"));
            press(Qt::Key_O, Qt::AltModifier);
        });
        press(Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(column(grid, 0), (QStringList{"200", "300", "900"}));
        expectActiveWithFocusOn(browse, "DBGrid1");

        // --- Ctrl+P: the listing's preview; Esc closes it ---
        bool previewed = false;
        driver.when(QStringLiteral("F_Preview"), [&previewed](QWidget& preview) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&preview, 5000));
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->window(), &preview);
            previewed = true;
            press(Qt::Key_Escape);
            EXPECT_FALSE(preview.isVisible());
        });
        press(Qt::Key_P, Qt::ControlModifier);
        EXPECT_TRUE(previewed);
        expectActiveWithFocusOn(browse, "DBGrid1");

        // --- Alt+C: copy the new team (the last row now) to code 901; Enter acts as Tab; Enter closes the box ---
        press(Qt::Key_End, Qt::ControlModifier);
        driver.when(QStringLiteral("F_Equipe_Copia"), [&driver](QWidget& copy) {
            expectActiveWithFocusOn(copy, "edtCodigo");
            // Without a code: the warning, closed with Enter, and the dialog has the keyboard again, on the code.
            driver.when(QStringLiteral("QMessageBox"), [](QWidget& box) {
                EXPECT_TRUE(QTest::qWaitForWindowActive(&box, 5000));
                press(Qt::Key_Return);
            });
            pressMnemonic(Qt::Key_C, [&driver] { return driver.boxes().size() == 1; });
            expectActiveWithFocusOn(copy, "edtCodigo");
            type(QStringLiteral("901"));
            press(Qt::Key_Return);
            EXPECT_EQ(focusedName(), "edtDescricao");
            type(QStringLiteral("copia nova"));
            press(Qt::Key_C, Qt::AltModifier);
        });
        driver.when(QStringLiteral("QMessageBox"), [](QWidget& box) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&box, 5000));
            press(Qt::Key_Return);
        });
        pressMnemonic(Qt::Key_C, [&] { return driver.boxes().size() == 2; });
        EXPECT_EQ(seen(team(901, "descricao")), "COPIA NOVA");
        EXPECT_EQ(seen(team(901, "(select count(*) from vorex_ven.equipe_venda_membro m where m.id_equipe_venda = "
                                 "e.id_equipe_venda)")),
                  "1");
        EXPECT_EQ(seen(userFlag(901, "EDU")), "0");
        EXPECT_EQ(column(grid, 0), (QStringList{"200", "300", "900", "901"}));
        expectActiveWithFocusOn(browse, "DBGrid1");

        // --- Ctrl+Del on the copy: confirmed with Enter; it has members, the server refuses ---
        press(Qt::Key_End, Qt::ControlModifier);
        driver.when(QStringLiteral("QMessageBox"), [](QWidget& box) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&box, 5000));
            press(Qt::Key_Return);  // "Sim", the default button
        });
        QString refused;
        driver.when(QStringLiteral("F_Erro"), [&refused](QWidget& error) {
            expectActiveWithFocusOn(error, "Memo1");
            if (auto* memo = error.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))) refused = memo->toPlainText();
            press(Qt::Key_Return);  // closes the error window
            EXPECT_FALSE(error.isVisible());
        });
        press(Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(refused, QString::fromUtf8("Este registro não pode ser excluído, pois possui registros dependentes."));
        EXPECT_EQ(seen(team(901, "count(*)")), "1");
        expectActiveWithFocusOn(browse, "DBGrid1");

        // --- Esc closes the screen ---
        press(Qt::Key_Escape);
        EXPECT_FALSE(browse.isVisible());
        finished = true;
    });
    module.exported<ExEquipe>("ex_equipe")(0, 1);
    EXPECT_TRUE(finished);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.abandoned(), QStringList{});
    EXPECT_EQ(driver.boxes(), (QStringList{QString::fromUtf8("Atenção! Informe o Código para a nova Equipe de Vendas."),
                                           QString::fromUtf8("Cópia realizada com sucesso."), "Deseja excluir registro?"}));
}

// The host's "Equipe de Vendas (não modal)": the screen that opens is the
// active window with the focus on its list, and Esc closes it.
TEST_F(KeyboardOnly, AModelessScreenOpensActiveWithTheFocusOnItsList) {
    vx::test::LoadedModule module;
    module.dbSync(0, fx_.handle, 0);
    module.exported<ExEquipe>("ex_equipe")(0, 0);
    QWidget* screen = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_Equipe") && w->isVisible()) screen = w;
    ASSERT_NE(screen, nullptr);
    expectActiveWithFocusOn(*screen, "DBGrid1");
    press(Qt::Key_Escape);
    EXPECT_FALSE(screen->isVisible());
}

// Ticking "Visualizar Pedidos da Equipe" with the space bar on the user's
// row, then Ctrl+S.
TEST_F(KeyboardOnly, TheSpaceBarTicksVisualizarPedidosDaEquipe) {
    vx::test::LoadedModule module;
    module.dbSync(0, fx_.handle, 0);
    ModalDriver driver(ModalDriver::Activation::ByWindowSystem);
    driver.when(QStringLiteral("F_Equipe"), [&](QWidget& browse) {
        expectActiveWithFocusOn(browse, "DBGrid1");
        press(Qt::Key_End, Qt::ControlModifier);  // team 300: user EDU sees the team's orders
        driver.when(QStringLiteral("F_Equipe_Detalhe"), [](QWidget& detail) {
            expectActiveWithFocusOn(detail, "DBEdit1");
            press(Qt::Key_Return);
            press(Qt::Key_Return);  // to the tabs
            press(Qt::Key_Right);   // "Usuários"
            press(Qt::Key_Tab);     // the users' grid, on EDU
            auto* users = qobject_cast<QAbstractItemView*>(QApplication::focusWidget());
            ASSERT_NE(users, nullptr) << focusedName().toStdString();
            EXPECT_EQ(column(users, 0), QStringList{"EDU"});
            press(Qt::Key_Right);  // the tick's column
            EXPECT_EQ(users->currentIndex().column(), 1);
            press(Qt::Key_Space);
            press(Qt::Key_S, Qt::ControlModifier);
            EXPECT_FALSE(detail.isVisible());
        });
        press(Qt::Key_Return, Qt::AltModifier);
        EXPECT_EQ(seen(userFlag(300, "EDU")), "0");
        press(Qt::Key_Escape);
    });
    module.exported<ExEquipe>("ex_equipe")(0, 1);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.abandoned(), QStringList{});
}

}  // namespace
