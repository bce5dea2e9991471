// The demo host's freight-bill screen as a user meets it: the money column in
// the locale's form, the last column taking the rest of the view, a window
// that fits a 1024-pixel display and a hint when the period runs backwards.
#include "platform/db/Variant.h"
#include "freight_print/FreightFixture.h"
#include "platform/ui/WindowPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using vx::test::FreightFixture;

class BrazilianLocale {
public:
    // The user's locale and the format settings taken from it, as the host
    // sets them up at start.
    BrazilianLocale() {
        const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
        QLocale::setDefault(brazil);
        vx::db::FormatSettings::current() = vx::db::FormatSettings::fromLocale(brazil);
    }
    ~BrazilianLocale() {
        QLocale::setDefault(saved_);
        vx::db::FormatSettings::current() = savedFormats_;
    }
    BrazilianLocale(const BrazilianLocale&) = delete;
    BrazilianLocale& operator=(const BrazilianLocale&) = delete;

private:
    QLocale saved_;
    vx::db::FormatSettings savedFormats_ = vx::db::FormatSettings::current();
};

// The text the grid shows in a column for the bill of a given number.
QString shown(FreightFixture& fx, const char* title, double bill) {
    const QAbstractItemModel& model = *fx.screen->DBGrid1->model();
    int column = -1;
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(title)) column = c;
    if (column < 0) return QStringLiteral("(no column)");
    const auto bills = fx.listedBills();
    const auto row = std::find(bills.begin(), bills.end(), bill) - bills.begin();
    return model.data(model.index(static_cast<int>(row), column)).toString();
}

TEST(HostFreightScreen, MoneyShowsTwoDecimalsAndGroupedThousands) {
    const BrazilianLocale locale;
    FreightFixture fx;
    EXPECT_EQ(shown(fx, "Valor Total", 42), QStringLiteral("1.234,50"));
    EXPECT_EQ(shown(fx, "Valor Total", 43), QStringLiteral("250,00"));
    EXPECT_EQ(shown(fx, "CTRC", 42), QStringLiteral("42"));  // other columns keep the field's text
}

TEST(HostFreightScreen, LastColumnStretchesAndTheScreenFits1024Pixels) {
    FreightFixture fx;
    EXPECT_TRUE(fx.screen->DBGrid1->horizontalHeader()->stretchLastSection());
    fx.screen->show();
    EXPECT_LE(fx.screen->minimumSizeHint().width(), 1024);
    EXPECT_LE(fx.screen->sizeHint().width(), 1024);
    EXPECT_LE(fx.screen->frameGeometry().width(), 1024);
}

TEST(HostFreightScreen, OpensCentredAtEveryShowing) {
    FreightFixture fx;
    QWidget& screen = *fx.screen;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        screen.show();
        QApplication::processEvents();
        // Without a visible owner window, on the screen (at its corner when the screen is smaller).
        EXPECT_EQ(screen.frameGeometry().topLeft(),
                  vx::ui::centredPosition(screen.frameGeometry().size(), available, available));
        screen.move(available.topLeft() + QPoint(30, 20));
        screen.hide();
    }
}

TEST(HostFreightScreen, AReversedPeriodGetsAHint) {
    FreightFixture fx;
    EXPECT_FALSE(fx.screen->periodHintShown());
    fx.screen->AdrockDateTimeEdit1->setDate(QDate(2024, 7, 1));  // after the end, 30/06/2024
    EXPECT_TRUE(fx.screen->periodHintShown());
    fx.screen->AdrockDateTimeEdit2->setDate(QDate(2024, 7, 1));  // one day is a period
    EXPECT_FALSE(fx.screen->periodHintShown());
}

}  // namespace
