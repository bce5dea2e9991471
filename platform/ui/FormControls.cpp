#include "platform/ui/FormControls.h"

#include "platform/ui/Application.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace vx::ui {

QWidget* PageControl::addPage(const QString& name, const QString& caption) {
    auto* page = new QWidget(this);  // Qt parent ownership (then the tab widget's)
    page->setObjectName(name);
    addTab(page, caption);
    return page;
}

QWidget* PageControl::page(const QString& name) const {
    for (int i = 0; i < count(); ++i)
        if (widget(i)->objectName() == name) return widget(i);
    return nullptr;
}

void clickButton(ToolButton* button) {
    // QAbstractButton::click() does nothing on a disabled button; the form's
    // code clicks it regardless, as the original component did.
    if (button) emit button->clicked(false);
}

PopupMenu::PopupMenu(QWidget* form, const QString& name) : QMenu(form), form_(form) { setObjectName(name); }

QAction* PopupMenu::addButtonItem(const QString& name, const QString& caption, const QKeySequence& shortcut,
                                  ToolButton* button) {
    QAction* a = addAction(caption);
    a->setObjectName(name);
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
        form_->addAction(a);  // the shortcut works without the menu open
    }
    connect(a, &QAction::triggered, this, [button] { clickButton(button); });
    return a;
}

QAction* PopupMenu::addSeparatorItem(const QString& name) {
    QAction* a = addSeparator();
    a->setObjectName(name);
    return a;
}

QAction* PopupMenu::addPlainItem(const QString& name, const QString& caption) {
    QAction* a = addAction(caption);
    a->setObjectName(name);
    return a;
}

QAction* PopupMenu::item(const QString& name) const {
    for (QAction* a : actions())
        if (a->objectName() == name) return a;
    return nullptr;
}

void PopupMenu::attachTo(QWidget* form) {
    form->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(form, &QWidget::customContextMenuRequested, this,
            [this, form](const QPoint& at) { popup(form->mapToGlobal(at)); });
}

namespace {

class EnterAsTab : public QObject {
public:
    explicit EnterAsTab(QWidget* form) : QObject(form), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if (key->modifiers() & ~Qt::KeypadModifier) return false;  // Alt+Enter and the like are shortcuts
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !(w == form_ || form_->isAncestorOf(w)) || w->window() != form_) return false;
        for (QWidget* p = w; p && p != form_; p = p->parentWidget())
            if (qobject_cast<QAbstractItemView*>(p) || qobject_cast<QPlainTextEdit*>(p) || qobject_cast<QTextEdit*>(p))
                return false;
        // What a line edit holds is written before the focus moves.
        QWidget* next = w->nextInFocusChain();
        while (next && next != w && (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisible() || !next->isEnabled() ||
                                     !(form_->isAncestorOf(next))))
            next = next->nextInFocusChain();
        if (next && next != w) next->setFocus(Qt::TabFocusReason);
        return true;
    }

private:
    QWidget* form_;
};

}  // namespace

void installEnterAsTab(QWidget* form) {
    // Key preview: the filter sees the keys of every control on the form.
    qApp->installEventFilter(new EnterAsTab(form));  // Qt parent ownership: the form
}

}  // namespace vx::ui
