// The UI platform: failures routed to the application's handler, the
// scriptable boxes, the language dispatcher, the hourglass and the data grid.
#include "platform/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/HourglassCursor.h"
#include "platform/ui/LangDispatcher.h"
#include "db/Fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using vx::ui::Answer;
using vx::ui::Buttons;
using vx::ui::MessageKind;

namespace {

// An application object whose boxes are scripted; the previous responder comes back at the end.
struct ScriptedApp {
    vx::ui::Application app;
    // Non-owning pointer into the scripted dialogs that app holds once setDialogs has taken them;
    // it stays usable only while app lives.
    vx::ui::ScriptedDialogs* boxes;
    ScriptedApp() {
        auto scripted = std::make_unique<vx::ui::ScriptedDialogs>();
        // The raw pointer is read before the move, since after std::move the unique_ptr no longer
        // holds anything.
        boxes = scripted.get();
        app.setDialogs(std::move(scripted));
    }
};

}  // namespace

// Each guarded call runs its lambda and catches what it throws: vx::Exception subclasses and plain
// std::exception reach the handler, EAbort reaches nothing, and while a handler is installed no
// box is shown.
TEST(ExceptionRouting, FailuresReachTheHandlerAndTheSilentAbortIsDropped) {
    ScriptedApp s;
    QStringList handled;
    s.app.setOnException([&](const std::exception& e) {
        // A vx::Exception gives its message(); any other std::exception only has what(), read as
        // local 8-bit text.
        const auto* ex = dynamic_cast<const vx::Exception*>(&e);
        handled << (ex ? ex->message() : QString::fromLocal8Bit(e.what()));
    });
    vx::ui::guarded(s.app, [] { throw vx::EDatabaseError("ORA-00001: unique constraint (X) violated"); });
    // The silent abort is dropped, so handled ends with two entries, not three.
    vx::ui::guarded(s.app, [] { throw vx::EAbort(); });
    vx::ui::guarded(s.app, [] { throw std::runtime_error("plain"); });
    EXPECT_EQ(handled, (QStringList{"ORA-00001: unique constraint (X) violated", "plain"}));
    EXPECT_TRUE(s.boxes->shown().empty());
}

// Without setOnException, guarded shows exactly one box: an error with only OK, holding the
// message unchanged, trailing space included.
TEST(ExceptionRouting, WithoutAHandlerAnErrorBoxShowsTheMessage) {
    ScriptedApp s;
    vx::ui::guarded(s.app, [] { throw vx::Exception(QStringLiteral("Atenção! Informe o campo \"Equipe\" ")); });
    ASSERT_EQ(s.boxes->shown().size(), 1u);
    EXPECT_EQ(s.boxes->shown()[0].kind, MessageKind::Error);
    EXPECT_EQ(s.boxes->shown()[0].buttons, Buttons::Ok);
    EXPECT_EQ(s.boxes->shown()[0].text, QStringLiteral("Atenção! Informe o campo \"Equipe\" "));
}

TEST(ExceptionRouting, AFailingHandlerFallsBackToAPlainBox) {
    ScriptedApp s;
    // The handler itself throws; guarded must not let that escape and must not show the handler's
    // own text.
    s.app.setOnException([](const std::exception&) { throw std::runtime_error("handler broke"); });
    vx::ui::guarded(s.app, [] { throw vx::Exception(QStringLiteral("original")); });
    ASSERT_EQ(s.boxes->shown().size(), 1u);
    // The fallback box carries the original failure's message, not "handler broke".
    EXPECT_EQ(s.boxes->shown()[0].text, QStringLiteral("original"));
}

// An exception thrown from a connected slot must stop at the guard instead of unwinding through
// Qt's signal dispatch; counting two shows the connection still works after the first failure.
TEST(ExceptionRouting, GuardedSignalHandlersNeverUnwindThroughTheEventLoop) {
    ScriptedApp s;
    int failures = 0;
    s.app.setOnException([&](const std::exception&) { ++failures; });
    QPushButton button;
    vx::ui::connectGuarded(s.app, &button, &QPushButton::clicked, &button,
                           [](bool) { throw vx::Exception(QStringLiteral("no click")); });
    button.click();
    button.click();
    EXPECT_EQ(failures, 2);
}

// Answers and inputs are consumed in the order they were queued; shown() records every message box
// and asked() every input box.
TEST(ScriptedBoxes, AnswersInOrderAndRecordsEveryBoxAndInput) {
    vx::ui::ScriptedDialogs boxes;
    boxes.answer(Answer::No);
    boxes.input(QStringLiteral("O'Brien"));
    boxes.input(std::nullopt);
    EXPECT_EQ(boxes.messageBox(MessageKind::Confirmation, Buttons::YesNo, QStringLiteral("Deseja excluir registro?")),
              Answer::No);
    // The scripted answers are used up, so this YesNoCancel box gets Cancel.
    EXPECT_EQ(boxes.messageBox(MessageKind::Confirmation, Buttons::YesNoCancel, QStringLiteral("?")), Answer::Cancel);
    EXPECT_EQ(boxes.inputBox(QStringLiteral("Valor igual a"), QString(), QString()), QStringLiteral("O'Brien"));
    // A scripted std::nullopt stands for an input box that was dismissed, and inputBox returns it
    // as is.
    EXPECT_EQ(boxes.inputBox(QStringLiteral("Contendo"), QString(), QString()), std::nullopt);
    ASSERT_EQ(boxes.asked().size(), 2u);
    EXPECT_EQ(boxes.asked()[1].caption, QStringLiteral("Contendo"));
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Deseja excluir registro?"));
}

TEST(LanguageDispatcher, RegisteredFormsFollowTheActiveLanguage) {
    vx::ui::LangDispatcher dispatcher;
    QWidget form;
    auto* novo = new QAction(&form);  // Qt parent ownership
    novo->setObjectName(QStringLiteral("Novo1"));
    auto* label = new QLabel(&form);  // Qt parent ownership
    label->setObjectName(QStringLiteral("Label1"));
    // Each object name maps to its captions in language order; languages are numbered from 1, so
    // entry 1 is the first caption.
    dispatcher.registerForm(&form, {{QStringLiteral("Novo1"), {QStringLiteral("&Novo"), QStringLiteral("&Nuevo"), QStringLiteral("&New")}},
                                    {QStringLiteral("Label1"), {QStringLiteral("Equipe"), QStringLiteral("Equipo"), QStringLiteral("Team")}}});
    // Registering applies the active language's captions at once, and the dispatcher starts on
    // language 1.
    EXPECT_EQ(novo->text(), QStringLiteral("&Novo"));
    // Language 3 selects the third caption of every list on every registered form.
    dispatcher.setActiveLanguage(3);
    EXPECT_EQ(novo->text(), QStringLiteral("&New"));
    EXPECT_EQ(label->text(), QStringLiteral("Team"));
    // A language without captions becomes the active one, and no caption changes.
    for (const int unknown : {4, 0, -1}) {
        // Numbers with no caption entry (4, 0, -1) still become the active language, but nothing
        // is applied, so captions keep their last texts.
        dispatcher.setActiveLanguage(unknown);
        EXPECT_EQ(dispatcher.activeLanguage(), unknown);
        EXPECT_EQ(novo->text(), QStringLiteral("&New"));
        EXPECT_EQ(label->text(), QStringLiteral("Team"));
    }
    // Registered while language -1 is active: the label keeps the text it was created with, since
    // -1 has no caption.
    QWidget later;  // a form registered under it shows its own captions
    auto* laterLabel = new QLabel(QStringLiteral("Equipe"), &later);  // Qt parent ownership
    laterLabel->setObjectName(QStringLiteral("Label1"));
    dispatcher.registerForm(&later, {{QStringLiteral("Label1"), {QStringLiteral("Equipe"), QStringLiteral("Equipo"), QStringLiteral("Team")}}});
    EXPECT_EQ(laterLabel->text(), QStringLiteral("Equipe"));
    // Switching to 2 updates every registered form, the first one included, to each list's second
    // caption.
    dispatcher.setActiveLanguage(2);
    EXPECT_EQ(novo->text(), QStringLiteral("&Nuevo"));
}

TEST(Hourglass, ShowsWhileItLivesAndRestoresAfterAFailure) {
    // Precondition: no override cursor is pending from earlier code, or the check after the block
    // would fail.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    try {
        // The constructor pushes the wait cursor; the destructor, run during unwinding from the
        // throw below, removes it.
        vx::ui::HourglassCursor wait;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        throw std::runtime_error("reopen failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(DataGrid, SelectionIsKeptInRowOrderAndTheCursorFollows) {
    // The fixture's team table holds three rows, which the rowCount check below relies on.
    vx::test::SalesFixture fx;
    auto q = fx.query({QStringLiteral("select id_equipe_venda, descricao from vorex_ven.equipe_venda order by 1")});
    q->open();
    vx::ui::DataSource source(nullptr, q.get());
    vx::ui::DBGrid grid;
    grid.setDataSource(&source);
    grid.setMultiSelect(true);
    // A single column for the DESCRICAO field with a caption and width 200; the header shows the
    // caption, not the field name.
    grid.setColumns({{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 200}});
    grid.show();
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Descrição"));
    // Picked bottom-up with Ctrl: the bookmarks come back in row order.
    for (int row : {2, 0}) {
        const QRect cell = grid.visualRect(grid.model()->index(row, 0));
        // Ctrl keeps the earlier pick selected, so rows 2 and 0 end up selected together.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
    }
    ASSERT_EQ(grid.selectedCount(), 2);
    // Row 0 was clicked last yet comes first: selected bookmarks are kept in row order, not click
    // order.
    EXPECT_EQ(grid.selectedBookmark(0), q->bookmarkAt(0));
    EXPECT_EQ(grid.selectedBookmark(1), q->bookmarkAt(2));
    // Clicking moves the dataset; moving the dataset moves the grid's current row.
    EXPECT_EQ(q->recNo(), 1);
    // Moving the dataset to its third record must move the grid's current row to index 2.
    q->last();
    EXPECT_EQ(grid.currentIndex().row(), 2);
    QStringList titles;
    grid.onTitleClick = [&](const vx::ui::GridColumn& c) { titles << c.fieldName; };
    // A click 5 pixels inside section 0 of the header must report that column's field name once.
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid.horizontalHeader()->sectionPosition(0) + 5, 5));
    EXPECT_EQ(titles, QStringList{QStringLiteral("DESCRICAO")});
}

TEST(ExceptionRouting, ApplicationWideFailuresReachTheLastInstalledHandler) {
    // No application object has installed a handler yet, so the failure leaves
    // guardedApplicationWide unchanged.
    EXPECT_THROW(vx::ui::guardedApplicationWide([] { throw vx::Exception(QStringLiteral("sem tratador")); }),
                 vx::Exception);
    QStringList handled;
    {
        ScriptedApp s;
        // A new application object owns no handler until setOnException gives it one.
        EXPECT_EQ(vx::ui::Application::handlerOwner(), nullptr);
        s.app.setOnException([&](const std::exception& e) { handled << QString::fromLocal8Bit(e.what()); });
        EXPECT_EQ(vx::ui::Application::handlerOwner(), &s.app);
        vx::ui::guardedApplicationWide([] { throw vx::EDatabaseError("ORA-00054: resource busy"); });
        // EAbort is dropped here too, so handled keeps one entry.
        vx::ui::guardedApplicationWide([] { throw vx::EAbort(); });
        EXPECT_EQ(handled, QStringList{QStringLiteral("ORA-00054: resource busy")});
        // An empty std::function uninstalls the handler and clears the owner.
        s.app.setOnException({});
        EXPECT_EQ(vx::ui::Application::handlerOwner(), nullptr);
        // Installed again just before s leaves scope, so the check after the block shows the
        // destructor withdraws it.
        s.app.setOnException([&](const std::exception&) {});
    }
    EXPECT_EQ(vx::ui::Application::handlerOwner(), nullptr);  // gone with its application object
}

// A modal dialog that is destroyed as soon as it closes (a message box, the
// filter dialog) hands the keyboard back: the window below it becomes the
// active one again, its focused control keeps the focus.
TEST(UiPlatform, AClosedModalDialogGivesTheKeyboardBackToTheWindowBelow) {
    vx::ui::Application app;
    QWidget screen;
    screen.setObjectName(QStringLiteral("screen"));
    auto* field = new QLineEdit(&screen);  // Qt parent ownership
    field->setObjectName(QStringLiteral("field"));
    screen.show();
    // Activation is requested only after the window is exposed, and the test stops if the window
    // system never activates it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    // This focus is what each closed dialog must leave in place.
    field->setFocus();
    // Two rounds: the keyboard must come back after every dialog, not only after the first one.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        {
            // The dialog lives only in this block, so it is destroyed right after exec returns,
            // like a box deleted on close.
            QDialog box(&screen);
            box.setObjectName(QStringLiteral("box"));
            // A zero-delay timer fires inside exec's nested event loop; with box as its context,
            // it cannot run after box is gone.
            QTimer::singleShot(0, &box, [&box] {
                EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
                box.accept();
            });
            box.exec();
        }
        // Once the dialog is destroyed, the window below must be active again with the same
        // control focused.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&screen));
        EXPECT_EQ(QApplication::focusWidget(), field);
    }
}
