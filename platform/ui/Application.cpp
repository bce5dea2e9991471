#include "platform/ui/Application.h"

#include "platform/Exception.h"
#include "platform/ui/MnemonicGuard.h"
#include "platform/ui/ModalFocus.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace vx::ui {

namespace {
// A QApplication of our own needs argc/argv that outlive it.
int ownArgc = 1;
char ownArgv0[] = "vorex";
char* ownArgv[] = {ownArgv0, nullptr};
// The application object whose handler serves the process (see handlerOwner).
Application* handlerOwner_ = nullptr;
}  // namespace

Application::Application() : dialogs_(std::make_unique<QtDialogs>()) {
    // The host's application object is reused; a host without one gets ours.
    if (!QCoreApplication::instance()) ownApp_ = std::make_unique<QApplication>(ownArgc, ownArgv);
    new ModalFocus(this);     // Qt parent ownership
    new MnemonicGuard(this);  // Qt parent ownership
    setObjectName(QStringLiteral("Application"));
    previous_ = current_;
    current_ = this;
}

Application::~Application() {
    if (handlerOwner_ == this) handlerOwner_ = nullptr;
    if (current_ == this) current_ = previous_;
    hidden_.reset();  // destroys the forms it owns
    // Children (data module, ...) go now, before ownApp_; one at a time, as a
    // child's destructor may take others with it.
    while (!children().isEmpty()) delete children().constFirst();  // Qt parent ownership
}

QWidget& Application::hiddenWindow() {
    if (!hidden_) {
        hidden_ = std::make_unique<QWidget>();
        hidden_->setObjectName(QStringLiteral("ApplicationWindow"));
    }
    return *hidden_;
}

void Application::setOnException(ExceptionHandler handler) {
    onException_ = std::move(handler);
    if (onException_) handlerOwner_ = this;
    else if (handlerOwner_ == this) handlerOwner_ = nullptr;
}

Application* Application::handlerOwner() { return handlerOwner_; }

void Application::handleNeeded() { (void)hiddenWindow().winId(); }

std::unique_ptr<Dialogs> Application::setDialogs(std::unique_ptr<Dialogs> d) {
    std::unique_ptr<Dialogs> old = std::move(dialogs_);
    dialogs_ = d ? std::move(d) : std::make_unique<QtDialogs>();
    return old;
}

void Application::handleException(const std::exception& e) {
    if (dynamic_cast<const EAbort*>(&e)) return;
    if (onException_) {
        try {
            onException_(e);
            return;
        } catch (...) {
            // The handler itself failed: fall back to a plain box below.
        }
    }
    const auto* ex = dynamic_cast<const Exception*>(&e);
    dialogs_->messageBox(MessageKind::Error, Buttons::Ok, ex ? ex->message() : QString::fromLocal8Bit(e.what()));
}

void Application::handleCurrentException() {
    try {
        throw;
    } catch (const std::exception& e) {
        handleException(e);
    } catch (...) {
        handleException(Exception(QStringLiteral("Unknown failure")));
    }
}

void routeCurrentException() {
    if (Application* app = Application::current()) return app->handleCurrentException();
    try {
        throw;
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        qWarning("%s", qUtf8Printable(e.message()));
    } catch (const std::exception& e) {
        qWarning("%s", e.what());
    } catch (...) {
        qWarning("unknown failure");
    }
}

QString Application::executableDir() { return QCoreApplication::applicationDirPath(); }

}  // namespace vx::ui
