#pragma once
// Shows the hourglass while it lives (a query being reopened, ...).

#include <QGuiApplication>

namespace vx::ui {

class HourglassCursor {
public:
    HourglassCursor() {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            active_ = true;
        }
    }
    ~HourglassCursor() {
        if (active_) QGuiApplication::restoreOverrideCursor();
    }
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;

private:
    bool active_ = false;
};

}  // namespace vx::ui
