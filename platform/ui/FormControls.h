#pragma once
// Form furniture: the page control with its tabs, the pop-up menu whose items
// click tool-bar buttons and carry the form's shortcuts, and the form's key
// preview that makes Enter act as Tab.

#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QTabWidget>

namespace vx::ui {

// Pages with tabs; each page is a plain widget named after its component.
class PageControl : public QTabWidget {
public:
    explicit PageControl(QWidget* parent = nullptr) : QTabWidget(parent) {}
    QWidget* addPage(const QString& name, const QString& caption);
    QWidget* page(const QString& name) const;
};

// The form's pop-up menu. An item that clicks a button runs the button's
// click action whether or not the button is enabled (as the form's code
// asks), but follows the button's enabled state when `followEnabled`; its
// shortcut works anywhere on the form while the item is enabled.
class PopupMenu : public QMenu {
public:
    PopupMenu(QWidget* form, const QString& name);
    QAction* addButtonItem(const QString& name, const QString& caption, const QKeySequence& shortcut,
                           ToolButton* button);
    QAction* addSeparatorItem(const QString& name);
    QAction* addPlainItem(const QString& name, const QString& caption);
    QAction* item(const QString& name) const;
    // Shows the menu on a right click anywhere on the form.
    void attachTo(QWidget* form);

private:
    QWidget* form_;
};

// Clicks a tool-bar button's action, enabled or not.
void clickButton(ToolButton* button);

// The form sees every key first: Enter (Return or the keypad's) is swallowed
// and the focus moves to the next control in tab order, except in plain data
// grids and multi-line texts, which keep Enter for themselves.
void installEnterAsTab(QWidget* form);

}  // namespace vx::ui
