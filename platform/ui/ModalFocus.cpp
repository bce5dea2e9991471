#include "platform/ui/ModalFocus.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace vx::ui {

bool ModalFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Hide || !watched->isWidgetType()) return false;
    auto* closing = static_cast<QWidget*>(watched);
    if (!closing->isWindow() || !closing->isModal() || event->spontaneous()) return false;
    const QPointer<QWidget> closed = closing;
    const QPointer<QWidget> owner = closing->parentWidget() ? closing->parentWidget()->window() : nullptr;
    // Once the events of the closing are handled: the window that opened
    // meanwhile, or that the window system activated, keeps the keyboard.
    QTimer::singleShot(0, this, [closed, owner] {
        QWidget* active = QApplication::activeWindow();
        if (active && active->isVisible()) return;
        QWidget* next = QApplication::activeModalWidget();
        if (!next) next = owner;
        if (next && next != closed && next->isVisible()) next->activateWindow();
    });
    return false;
}

}  // namespace vx::ui
