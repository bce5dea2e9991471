/*
 * Implements the base of plain screens. The public constructor delegates to the tagged one, which
 * builds the exit button and the Esc menu and wires both through the application's guard, and then
 * runs FormCreate; derived screens call the tagged one and run FormCreate themselves. An
 * application-wide event filter sends the active window's key presses to FormKeyPress, which turns
 * Enter into moving to the next control. Showing runs FormShow under the same guard, and
 * destruction removes the filter before FormDestroy.
 */
#include "framework/C_Form5.h"

#include "data/ModuleApplication.h"
#include "platform/ui/DBGrid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace vx::framework {

// Inside a constructor a virtual call runs this class's version, so a derived screen's FormCreate
// override would not run from here.
TF_Single_Form5::TF_Single_Form5(QWidget* owner) : TF_Single_Form5(owner, Derived{}) { FormCreate(); }

TF_Single_Form5::TF_Single_Form5(QWidget* owner, Derived) : TF_Global_Form5(owner) {
    setObjectName(QStringLiteral("F_Single_Form5"));
    // Sizeable, with system menu and minimise.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    B_Sair = ToolBar1->addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));
    B_Sair->setFixedWidth(65);
    B_Sair->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);  // glyph above the caption

    PopupMenu3 = new QMenu(this);  // Qt parent ownership
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    addAction(Sair1);  // the form's menu: its shortcut works anywhere on the form

    auto& app = vx::data::moduleApplication();
    vx::ui::connectGuarded(app, B_Sair, &QToolButton::clicked, this, [this](bool) { B_SairClick(); });
    vx::ui::connectGuarded(app, Sair1, &QAction::triggered, this, [this](bool) { Sair1Click(); });
    // Key preview: the form sees Enter before its controls.
    qApp->installEventFilter(this);
}

// The filter must come off before destruction, because the application would otherwise keep
// sending events to a destroyed object. FormDestroy called here runs this class's version only.
TF_Single_Form5::~TF_Single_Form5() {
    qApp->removeEventFilter(this);
    FormDestroy();
}

void TF_Single_Form5::B_SairClick() { close(); }

// Esc goes through the button's click, so both paths end in the same close.
void TF_Single_Form5::Sair1Click() { B_Sair->click(); }

void TF_Single_Form5::FormCreate() { QCoreApplication::processEvents(); }

void TF_Single_Form5::FormShow() {}

void TF_Single_Form5::FormDestroy() {}

bool TF_Single_Form5::FormKeyPress(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    // Only plain or keypad Enter qualifies; Shift+Enter or Ctrl+Enter reach the control untouched.
    if (event->modifiers() & ~Qt::KeypadModifier) return false;
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return false;
    // Multi-line texts take the new line.
    for (QWidget* w = focus; w && w != this; w = w->parentWidget())
        if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) return false;
    // Inside a grid, Enter moves the selected column and wraps: with 4 columns, column 3 becomes
    // 0.
    for (QWidget* w = focus; w && w != this; w = w->parentWidget()) {
        if (auto* grid = dynamic_cast<vx::ui::DBGrid*>(w)) {
            const int columns = grid->model()->columnCount();
            if (columns > 0) grid->setSelectedColumn((grid->selectedColumn() + 1) % columns);
            return false;  // the grid still gets the key
        }
    }
    // Swallowing the key keeps the control it left from also acting on Enter.
    focusNextChild();
    return true;
}

void TF_Single_Form5::showEvent(QShowEvent* event) {
    TF_Global_Form5::showEvent(event);
    // A screen that opens takes the keyboard, modal or not (a bare X server activates modal windows only).
    if (!event->spontaneous() && isWindow()) activateWindow();
    vx::ui::guarded(vx::data::moduleApplication(), [this] { FormShow(); });
}

bool TF_Single_Form5::eventFilter(QObject* watched, QEvent* event) {
    // The filter is installed on the whole application, so it sees every object's keys; only
    // presses made while this form is active count.
    if (event->type() != QEvent::KeyPress || !isActiveWindow()) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // Keys aimed at widgets in other windows, such as a dialog opened on top, are ignored.
    if (!w || w->window() != this) return false;
    // Starts false, so the key still reaches its widget unless FormKeyPress returns true.
    bool swallowed = false;
    vx::ui::guarded(vx::data::moduleApplication(),
                    [&] { swallowed = FormKeyPress(static_cast<QKeyEvent*>(event)); });
    return swallowed;
}

// A right-click on the form offers the exit menu.
void TF_Single_Form5::contextMenuEvent(QContextMenuEvent* event) { PopupMenu3->popup(event->globalPos()); }

}  // namespace vx::framework
