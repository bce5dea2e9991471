// How grids share their width among their columns, and where windows open: centred on the screen or on their owner,
// every time they are shown.
#include "platform/ui/ColumnFit.h"
#include "platform/ui/WindowPlacement.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>

#include <numeric>

using vx::ui::ColumnNeed;

namespace {

int sum(const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0); }

}  // namespace

TEST(ColumnFit, FixedColumnsKeepTheirWidthsAndTheOthersShareTheRest) {
    struct Case {
        const char* name;
        std::vector<ColumnNeed> needs;
        int available;
        std::vector<int> widths;
    };
    const Case cases[] = {
        // The members grid: six widths of its own, "Agente" takes the rest.
        {"one column takes the rest",
         {{50, 30, true}, {60, 50, false}, {181, 30, true}, {115, 30, true}, {109, 30, true}, {100, 50, true}, {235, 45, true}},
         1000,
         {50, 210, 181, 115, 109, 100, 235}},
        {"the rest below the header's caption: the caption wins, the grid scrolls",
         {{50, 30, true}, {10, 60, false}, {181, 30, true}},
         260,
         {50, 60, 181}},
        // Lookups: every column shares by its contents.
        {"contents narrower than the grid grow in proportion",
         {{200, 80, false}, {50, 50, false}, {150, 40, false}},
         800,
         {400, 100, 300}},
        {"contents wider than the grid shrink in proportion, never below a caption",
         {{600, 80, false}, {60, 60, false}, {340, 40, false}},
         500,
         {280, 60, 160}},
        {"nothing to take the rest: every width in proportion",
         {{433, 60, true}, {241, 200, true}},
         1011,
         {649, 362}},
        {"captions wider than the grid: every column at its caption",
         {{100, 90, false}, {100, 90, false}},
         100,
         {90, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> widths = vx::ui::shareWidth(c.needs, c.available);
        EXPECT_EQ(widths, c.widths);
        for (std::size_t i = 0; i < widths.size(); ++i) EXPECT_GE(widths[i], c.needs[i].minimum) << i;
        // The whole width is used, unless the captions alone need more.
        EXPECT_GE(sum(widths), c.available);
    }
}

TEST(ColumnFit, AFittedViewFillsItsWidthAndFollowsItsSize) {
    QStandardItemModel model(3, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("Usuário"), QStringLiteral("Nome funcionário"), QStringLiteral("X")});
    model.setItem(0, 0, new QStandardItem(QStringLiteral("ANA")));
    model.setItem(0, 1, new QStandardItem(QStringLiteral("Ana Souza de Albuquerque Cavalcanti")));
    QTableView view;
    view.setModel(&model);
    vx::ui::ColumnFitter fitter(view, [&view] {
        std::vector<ColumnNeed> needs;
        for (int c = 0; c < 3; ++c) {
            const int header = vx::ui::headerWidth(view, c);
            needs.push_back({std::max(header, vx::ui::contentsWidth(view, c)), header, false});
        }
        return needs;
    });
    for (const int width : {700, 420, 900}) {
        SCOPED_TRACE(width);
        view.resize(width, 200);
        view.show();
        QApplication::processEvents();
        int total = 0;
        for (int c = 0; c < 3; ++c) {
            total += view.columnWidth(c);
            EXPECT_GE(view.columnWidth(c), vx::ui::headerWidth(view, c)) << c;  // no caption cut
        }
        EXPECT_EQ(total, view.viewport()->width());
        // The column with the longest contents is the widest.
        EXPECT_GT(view.columnWidth(1), view.columnWidth(0));
        EXPECT_GT(view.columnWidth(1), view.columnWidth(2));
    }
}

TEST(WindowPlacement, TheCentreIsKeptOnTheScreen) {
    const QRect screen(0, 0, 1024, 768);
    struct Case {
        QSize frame;
        QRect target;
        QPoint topLeft;
    };
    const Case cases[] = {
        {{400, 200}, screen, {312, 284}},
        {{400, 200}, {500, 500, 400, 300}, {500, 550}},
        {{400, 200}, {900, 700, 200, 100}, {624, 568}},   // would leave the screen at the right and bottom
        {{1200, 900}, screen, {0, 0}},                     // larger than the screen: its corner stays visible
        {{300, 100}, {-200, -100, 200, 100}, {0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(vx::ui::centredPosition(c.frame, c.target, screen), c.topLeft);
}

TEST(WindowPlacement, AFormOpensCentredEveryTimeItIsShown) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    owner.setGeometry(available.x() + 40, available.y() + 30, 500, 400);
    owner.show();
    QDialog onOwner(&owner);
    onOwner.resize(200, 100);
    vx::ui::centreOnShow(onOwner, vx::ui::Placement::OwnerCentre);
    QDialog onScreen(&owner);
    onScreen.resize(300, 120);
    vx::ui::centreOnShow(onScreen, vx::ui::Placement::ScreenCentre);
    for (int opening = 0; opening < 3; ++opening) {
        SCOPED_TRACE(opening);
        for (QDialog* d : {&onOwner, &onScreen}) {
            d->show();
            QApplication::processEvents();
        }
        EXPECT_LE((onOwner.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 2);
        EXPECT_LE((onScreen.frameGeometry().center() - available.center()).manhattanLength(), 2);
        // The user (or the window system) puts them elsewhere; the owner moves too.
        for (QDialog* d : {&onOwner, &onScreen}) {
            d->move(available.topLeft());
            d->hide();
        }
        owner.move(owner.pos() + QPoint(60, 20));
        QApplication::processEvents();
    }
    // Without a visible owner a form centres on the screen.
    owner.hide();
    onOwner.show();
    QApplication::processEvents();
    EXPECT_LE((onOwner.frameGeometry().center() - available.center()).manhattanLength(), 2);
}
