/*
 * Polls the session shared by the host and the module every 200 ms and, when the link is down or
 * its handle is not the one last given to the module, asks once whether to reconnect, but only
 * after any error dialog is closed. check is the timer's slot. busy_ keeps it from re-entering
 * while the question or the reconnect loop runs a nested event loop. asked_ allows one question
 * per loss until the link is healthy again. reconnect retries the login until it succeeds or the
 * user gives up, hands the new handle to the module, records it so broken() turns false, then
 * closes the other windows and runs the renewed callback.
 */
#include "host/ConnectionWatch.h"

#include "host/HostLogin.h"
#include "host/HostSession.h"
#include "host/ModuleLoader.h"
#include "platform/Exception.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace vx::host {

ConnectionWatch::ConnectionWatch(HostSession& session, HostLogin& login, const HostOptions& options,
                                 const ModuleLoader& module, QWidget& mainWindow, std::function<void()> renewed)
    : session_(session),
      login_(login),
      options_(options),
      module_(module),
      mainWindow_(mainWindow),
      renewed_(std::move(renewed)),
      handedOver_(session.handle()) {
    // Looking costs nothing: libpq keeps the link's state, the server is not asked.
    timer_.setInterval(200);
    connect(&timer_, &QTimer::timeout, this, [this] { check(); });
    timer_.start();
}

QString ConnectionWatch::question() {
    return QStringLiteral("A conexão com o banco de dados foi perdida. Reconectar?\n\n"
                          "As telas abertas serão fechadas; o que não foi gravado não está no banco.");
}

bool ConnectionWatch::broken() const {
    const vx::db::Database& db = session_.database();
    // handedOver_ is the handle the module last received, so a session reopened with a new handle
    // still counts as broken until reconnect records it.
    return !db.connected() || db.handle() != handedOver_ || db.connectionLost();
}

void ConnectionWatch::check() {
    // The question and the reconnect dialogs spin nested event loops in which the timer keeps
    // firing; this guard stops a second check from starting inside them.
    if (busy_) return;
    if (!broken()) {
        // A healthy link clears asked_, so the next loss is asked about again.
        asked_ = false;
        return;
    }
    if (asked_) return;
    // The failure is told first: the question comes once the error dialog (the
    // module's, or a message box of the host's) is closed.
    QWidget* modal = QApplication::activeModalWidget();
    // "F_Erro" is the object name of the module's error dialog; while it or any host message box
    // is on top, the question waits for a later tick.
    if (modal && (modal->objectName() == QLatin1String("F_Erro") || qobject_cast<QMessageBox*>(modal))) return;
    asked_ = true;
    busy_ = true;
    const auto answer = QMessageBox::question(&mainWindow_, QApplication::applicationDisplayName(), question(),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer == QMessageBox::Yes) reconnect();
    busy_ = false;
}

bool ConnectionWatch::reconnect() {
    for (;;) {
        try {
            // A false return means the user backed out of the login; the lambda reopens the
            // session with the password the login obtained.
            if (!login_.connect([this](const std::string& password) { session_.reconnect(options_, password); }))
                return false;
            // dbSync runs before handedOver_ is updated, so if it throws, broken() stays true and
            // the user is offered a retry.
            module_.dbSync(session_.handle());
            handedOver_ = session_.handle();
            break;
        } catch (const std::exception& e) {
            // A vx::Exception carries its own user message; any other exception's what() is
            // decoded from the local 8-bit encoding.
            const QString why = dynamic_cast<const vx::Exception*>(&e) ? static_cast<const vx::Exception&>(e).message()
                                                                       : QString::fromLocal8Bit(e.what());
            if (QMessageBox::question(&mainWindow_, QApplication::applicationDisplayName(),
                                      QStringLiteral("Não foi possível reconectar ao banco de dados:\n%1\n\n"
                                                     "Tentar novamente?")
                                          .arg(why),
                                      QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry) != QMessageBox::Retry)
                return false;
        }
    }
    // Screens are closed only after a successful reconnect, and renewed_ runs after they are gone.
    const int closed = closeOpenScreens();
    if (renewed_) renewed_();
    if (closed > 0)
        QMessageBox::information(&mainWindow_, QApplication::applicationDisplayName(),
                                 QStringLiteral("A conexão com o banco de dados foi restabelecida. As telas que "
                                                "estavam abertas foram fechadas: abra-as novamente."));
    return true;
}

int ConnectionWatch::closeOpenScreens() {
    int closed = 0;
    auto closeWindow = [&closed](QWidget& w) {
        w.close();
        // The screen is counted even when it only hid.
        if (w.isVisible()) w.hide();  // a screen that refuses to close still leaves
        ++closed;
    };
    // Modal screens from the top: each ends its own event loop as it closes.
    while (QWidget* modal = QApplication::activeModalWidget()) {
        // Stops when the main window is the modal one, which must stay open.
        if (modal == &mainWindow_) break;
        closeWindow(*modal);
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        // Hidden windows, popups and tooltips are not screens the user opened, so they are neither
        // closed nor counted.
        if (w == &mainWindow_ || !w->isVisible() || type == Qt::Popup || type == Qt::ToolTip) continue;
        closeWindow(*w);
    }
    return closed;
}

}  // namespace vx::host
