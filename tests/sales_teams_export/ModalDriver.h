#pragma once
// Drives the module's modal windows the way a user does, from outside the
// module: a polling timer finds the active modal window by its name and runs
// a step on it (typing, clicking), once. A watchdog closes whatever modal is
// left so that a failing test cannot hang.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <list>
#include <memory>

namespace vx::test {

class ModalDriver {
public:
    // Who makes a modal window the active one: the driver, as a window manager
    // would, or the window system alone (a bare X server): then a step waits
    // until its window has become active by itself.
    enum class Activation { AsWindowManager, ByWindowSystem };

    explicit ModalDriver(Activation activation = Activation::AsWindowManager) : activation_(activation) {
        watchdog_.setInterval(500);
        QObject::connect(&watchdog_, &QTimer::timeout, [this] { watch(); });
        watchdog_.start();
        clock_.start();
    }

    // Runs `step` once, the first time a modal window named `name` is active
    // (a message box matches the name "QMessageBox"); steps of one name run
    // in the order they were given. Each step polls with a timer of its own:
    // Qt never fires a timer again while its handler runs, and a step opens
    // nested modal windows from inside its handler.
    void when(const QString& name, std::function<void(QWidget&)> step) {
        Step& s = steps_.emplace_back();
        s.name = name;
        s.run = std::move(step);
        s.timer = std::make_unique<QTimer>();
        s.timer->setInterval(15);
        QObject::connect(s.timer.get(), &QTimer::timeout, [this, &s] { tick(s); });
        s.timer->start();
    }
    // Steps whose window never showed.
    int pending() const {
        int n = 0;
        for (const Step& s : steps_) n += s.done ? 0 : 1;
        return n;
    }
    // Texts of the message boxes seen, in order.
    const QStringList& boxes() const { return boxes_; }
    // Names of the windows the watchdog had to close (no step ran on them).
    const QStringList& abandoned() const { return abandoned_; }

private:
    struct Step {
        QString name;
        std::function<void(QWidget&)> run;
        bool done = false;
        std::unique_ptr<QTimer> timer;
    };
    static QString nameOf(QWidget* modal) {
        return qobject_cast<QMessageBox*>(modal) ? QStringLiteral("QMessageBox") : modal->objectName();
    }
    void tick(Step& s) {
        QWidget* modal = QApplication::activeModalWidget();
        if (s.done || !modal || !modal->isVisible() || nameOf(modal) != s.name) return;
        if (activation_ == Activation::ByWindowSystem && !modal->isActiveWindow()) return;
        for (const Step& earlier : steps_) {
            if (&earlier == &s) break;
            if (!earlier.done && earlier.name == s.name) return;  // its turn first
        }
        s.done = true;
        s.timer->stop();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) boxes_ << box->text();
        clock_.restart();
        // As a window manager does: the window that opens becomes the active one.
        if (activation_ == Activation::AsWindowManager) QApplication::setActiveWindow(modal);
        s.run(*modal);
    }
    void watch() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            clock_.restart();
            return;
        }
        if (clock_.elapsed() < 20000) return;
        // Nobody expects this window: end it, so that a failing test cannot hang.
        clock_.restart();
        abandoned_ << nameOf(modal);
        if (auto* box = qobject_cast<QMessageBox*>(modal)) boxes_ << QStringLiteral("(unexpected) ") + box->text();
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        else modal->close();
    }

    Activation activation_;
    QTimer watchdog_;
    QElapsedTimer clock_;
    std::list<Step> steps_;  // steps add steps while they run: references must stay valid
    QStringList boxes_;
    QStringList abandoned_;
};

// Types text as key presses, accented letters included (QTest types ASCII only).
inline void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Clicks the message box's button with the given role.
inline void answer(QWidget& w, QMessageBox::StandardButton button) {
    auto* box = qobject_cast<QMessageBox*>(&w);
    if (box && box->button(button)) box->button(button)->click();
}

}  // namespace vx::test
