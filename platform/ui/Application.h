#pragma once
// The module's application object: the root that owns the module's forms and
// shared objects, the hidden top-level window that owns its forms and boxes,
// the application-wide exception event, and the message-box seam.

#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>

namespace vx::ui {

class Application : public QObject {
public:
    Application();
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The window that owns the module's forms; created on first use.
    QWidget& hiddenWindow();
    // Makes sure the hidden window exists and has its native handle.
    void handleNeeded();

    // Creates a form owned by the application (a top-level window of the hidden window).
    template <typename Form, typename... Args>
    Form* createForm(Args&&... args) {
        auto* form = new Form(&hiddenWindow(), std::forward<Args>(args)...);  // Qt parent ownership
        form->setWindowFlag(Qt::Window, true);
        return form;
    }

    // The application-wide handler of failures that reach the event loop.
    using ExceptionHandler = std::function<void(const std::exception&)>;
    void setOnException(ExceptionHandler handler);
    bool hasExceptionHandler() const { return static_cast<bool>(onException_); }
    // A silent abort is dropped; anything else goes to the handler (or a plain error box).
    void handleException(const std::exception& e);
    void handleCurrentException();

    Dialogs& dialogs() { return *dialogs_; }
    // Tests script the boxes; returns the previous responder.
    std::unique_ptr<Dialogs> setDialogs(std::unique_ptr<Dialogs> d);

    // Shortcuts for the boxes.
    Answer message(MessageKind kind, Buttons buttons, const QString& text) {
        return dialogs_->messageBox(kind, buttons, text);
    }

    // The application object whose handler serves the whole process's user
    // interface: the one that installed a handler last; null when none has.
    static Application* handlerOwner();

    // The executable of the process (the host), not the module's own file.
    static QString executableDir();

    // The live application object (the latest created), or null; the platform's
    // widgets hand their failures to it.
    static Application* current() { return current_; }

private:
    static inline Application* current_ = nullptr;
    Application* previous_ = nullptr;
    std::unique_ptr<QApplication> ownApp_;
    std::unique_ptr<QWidget> hidden_;
    ExceptionHandler onException_;
    std::unique_ptr<Dialogs> dialogs_;
};

// Runs `body`; a failure reaches the application's exception handler instead
// of unwinding through Qt's event loop.
template <typename F>
void guarded(Application& app, F&& body) {
    try {
        body();
    } catch (...) {
        app.handleCurrentException();
    }
}

// Runs `body`; a failure reaches the application-wide handler of the process
// (see Application::handlerOwner), or propagates when none is installed.
template <typename F>
void guardedApplicationWide(F&& body) {
    try {
        body();
    } catch (...) {
        Application* owner = Application::handlerOwner();
        if (!owner) throw;
        owner->handleCurrentException();
    }
}

// Hands the failure being handled to the live application object (see
// Application::current); without one it is written to the log. For handlers
// the platform runs inside Qt's event loop.
void routeCurrentException();

// Runs `body`; a failure goes to routeCurrentException. True when it succeeded.
template <typename F>
bool guardedCall(F&& body) {
    try {
        body();
        return true;
    } catch (...) {
        routeCurrentException();
        return false;
    }
}

// Connects a signal to a handler that runs guarded.
template <typename Sender, typename Signal, typename F>
QMetaObject::Connection connectGuarded(Application& app, Sender* sender, Signal signal, QObject* context, F&& handler) {
    return QObject::connect(sender, signal, context,
                            [&app, h = std::forward<F>(handler)](auto&&... args) {
                                guarded(app, [&] { h(std::forward<decltype(args)>(args)...); });
                            });
}

}  // namespace vx::ui
