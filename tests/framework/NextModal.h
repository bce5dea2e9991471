#pragma once
// Drives the next modal form of a test: modal forms run their own event loop,
// so the test's step is polled from inside it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace vx::test {

// Runs `action` on the next modal form once it shows, counting it in `seen`.
// A watchdog closes a modal form left open so that a failing test cannot hang.
// Both belong to `owner` and end with it, so that neither can act on a window
// of a later test.
inline void onNextModal(QObject& owner, std::function<void(QWidget&)> action, int* seen = nullptr) {
    auto* poll = new QTimer(&owner);  // Qt parent ownership; deletes itself below
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action = std::move(action), seen]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        if (seen) ++*seen;
        action(*modal);
    });
    poll->start();
    QTimer::singleShot(8000, &owner, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a modal form was left open: " << modal->objectName().toStdString();
            modal->hide();
        }
    });
}

}  // namespace vx::test
