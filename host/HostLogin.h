#pragma once
// The server login's password, asked of the user when libpq has none (no
// PGPASSWORD, no line in the password file or the service file). It goes to
// libpq only, as a connection parameter held in memory, and is kept there for
// reconnecting: never in a file, a log, a message, a command line or the
// environment of the programs the host starts.

#include "platform/Exception.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <optional>
#include <string>

namespace vx::host {

// The password dialog: the server and the login shown, the password masked.
class LoginDialog : public QDialog {
public:
    // `problem`: why it asks again (the server's refusal of the last password), empty the first time.
    LoginDialog(const QString& server, const QString& login, const QString& problem, QWidget* parent = nullptr);

    std::string password() const;

    QLabel* L_Usuario;
    QLabel* L_Problema;
    QLineEdit* E_Senha;
    QPushButton* B_OK;
    QPushButton* B_Cancelar;
};

class HostLogin {
public:
    // Asks for a password after the server refused the login; none: the user cancelled.
    using Ask = std::function<std::optional<std::string>(const vx::ELogonDenied& refusal)>;

    // Without `ask` (no display) a refusal propagates to the caller.
    explicit HostLogin(Ask ask = {});
    ~HostLogin();
    HostLogin(const HostLogin&) = delete;
    HostLogin& operator=(const HostLogin&) = delete;

    // Runs `attempt` with the password in hand (at first none: libpq's own
    // sources) until the server takes it, asking after each refusal. False
    // when the user cancelled. Other failures propagate.
    bool connect(const std::function<void(const std::string& password)>& attempt);

private:
    void forget();

    Ask ask_;
    std::string password_;
};

// Asks with the login dialog.
std::optional<std::string> askPasswordWithDialog(const vx::ELogonDenied& refusal);

// For a run without a display: the password is missing, and where to give it.
QString missingPasswordHelp(const vx::ELogonDenied& refusal);

}  // namespace vx::host
