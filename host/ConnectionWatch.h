#pragma once
// Watches the session that the host and the module share. Once its server is
// lost (restarted, network cut) and the failure has been shown (the module's
// error dialog is closed), asks whether to reconnect. Reconnecting opens a new
// session of the same login (the password asked again when the server wants
// it), writes the hand-over again and gives the module the new handle
// (DBSync, as at start). The screens open at the moment of the loss are
// closed, with a message: their rows and edits belonged to the lost session,
// whose unfinished work the server has rolled back.

#include <QObject>
#include <QTimer>

#include <functional>

#include "platform/db/Session.h"

class QWidget;

namespace vx::host {

class HostLogin;
class HostSession;
class ModuleLoader;
struct HostOptions;

class ConnectionWatch : public QObject {
public:
    // `mainWindow` stays open through a reconnection; `renewed` runs after one.
    ConnectionWatch(HostSession& session, HostLogin& login, const HostOptions& options, const ModuleLoader& module,
                    QWidget& mainWindow, std::function<void()> renewed);

    // Whether the module's session is not the live one (lost, or not reopened yet).
    bool broken() const;
    // Reconnects now; false when it did not happen (cancelled, or the server still away).
    bool reconnect();

    static QString question();

private:
    void check();
    int closeOpenScreens();

    HostSession& session_;
    HostLogin& login_;
    const HostOptions& options_;
    const ModuleLoader& module_;
    QWidget& mainWindow_;
    std::function<void()> renewed_;
    QTimer timer_;
    vx::db::DbHandle handedOver_;
    bool asked_ = false;  // once per loss; the menu reconnects after a "No"
    bool busy_ = false;
};

}  // namespace vx::host
