// ex_equipe as a host reaches it: the module loaded with dlopen, attached to
// the host's connection, and the screen opened modally (after the clock
// check) or not.
#include "db/Fixture.h"
#include "sales_teams_export/ModalDriver.h"
#include "support/LoadedModule.h"

#include "platform/db/Session.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QMessageBox>

#include <cstdint>

namespace {

using ExEquipe = void (*)(std::int32_t, std::uint8_t);
using vx::test::ModalDriver;

const QString kClockWarning = QString::fromUtf8("Data/hora do servidor é muito diferente do computador local.");

// Top-level windows named F_Equipe, visible or not.
int equipeForms(bool visibleOnly) {
    int n = 0;
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("F_Equipe") && w->isWindow() && (!visibleOnly || w->isVisible())) ++n;
    return n;
}

TEST(ExEquipe, ModalScreenOnlyWithinThreeHoursOfTheServerClock) {
    struct Case {
        double offsetSeconds;  // server clock minus local clock
        bool shown;
    };
    // SYSDATE has whole seconds; two seconds inside or outside the tolerance.
    const Case cases[] = {{0, true},
                          {3 * 3600 - 2, true},
                          {-(3 * 3600 - 2), true},
                          {3 * 3600 + 2, false},
                          {-(3 * 3600 + 2), false},
                          {-10 * 86400, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offsetSeconds);
        vx::test::SalesFixture fx;
        fx.connection().setServerClockOffset(c.offsetSeconds);
        vx::test::LoadedModule module;
        module.dbSync(0, fx.handle, 0);
        const auto exEquipe = module.exported<ExEquipe>("ex_equipe");
        ASSERT_NE(exEquipe, nullptr);

        ModalDriver driver;
        bool screenShown = false;
        int rowsShown = -1;
        driver.when(QStringLiteral("F_Equipe"), [&](QWidget& form) {
            screenShown = true;
            if (auto* grid = form.findChild<QAbstractItemView*>(QStringLiteral("DBGrid1")))
                rowsShown = grid->model()->rowCount();
            form.close();
        });
        driver.when(QStringLiteral("QMessageBox"), [](QWidget& box) {
            EXPECT_EQ(qobject_cast<QMessageBox*>(&box)->icon(), QMessageBox::Warning);
            vx::test::answer(box, QMessageBox::Ok);
        });
        exEquipe(0, 1);

        EXPECT_EQ(screenShown, c.shown);
        EXPECT_EQ(driver.boxes(), c.shown ? QStringList{} : QStringList{kClockWarning});
        if (c.shown) {
            EXPECT_EQ(rowsShown, 3);
        }
        // The modal screen is freed in both cases.
        EXPECT_EQ(equipeForms(false), 0);
    }
}

TEST(ExEquipe, ModelessScreensIgnoreTheClockAndLiveUntilUnload) {
    vx::test::SalesFixture fx;
    fx.connection().setServerClockOffset(10 * 3600);
    {
        vx::test::LoadedModule module;
        module.dbSync(0, fx.handle, 0);
        const auto exEquipe = module.exported<ExEquipe>("ex_equipe");
        ModalDriver driver;
        driver.when(QStringLiteral("QMessageBox"), [](QWidget& box) { vx::test::answer(box, QMessageBox::Ok); });
        exEquipe(0, 0);
        exEquipe(0, 2);  // any non-zero flag is modal: the warning, no screen
        exEquipe(0, 0);
        EXPECT_EQ(driver.boxes(), QStringList{kClockWarning});
        EXPECT_EQ(equipeForms(true), 2);
        // Closing only hides a modeless screen.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("F_Equipe")) w->close();
        QApplication::processEvents();
        EXPECT_EQ(equipeForms(true), 0);
        EXPECT_EQ(equipeForms(false), 2);
    }
    // Unloading the module destroys them.
    EXPECT_EQ(equipeForms(false), 0);
}

}  // namespace
