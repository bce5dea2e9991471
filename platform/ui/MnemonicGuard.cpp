#include "platform/ui/MnemonicGuard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace vx::ui {

bool MnemonicGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    // Menus handle their own letters.
    if (qobject_cast<QMenu*>(watched) || qobject_cast<QMenuBar*>(watched)) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    // Ctrl+Alt is how some keyboards type characters (AltGr): those are text.
    if (!(modifiers & Qt::AltModifier) || (modifiers & Qt::ControlModifier)) return false;
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

}  // namespace vx::ui
