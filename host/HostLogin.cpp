/*
 * Builds the password dialog and runs the loop that feeds a password to a connection attempt until
 * the server accepts it. HostLogin::connect calls the caller's attempt with the held password,
 * which is empty at first. On an ELogonDenied refusal it asks through the Ask callback, wipes the
 * old password, stores the typed one and tries again. askPasswordWithDialog is the dialog-based
 * Ask, and missingPasswordHelp gives the text for a run with no display.
 */
#include "host/HostLogin.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace vx::host {

LoginDialog::LoginDialog(const QString& server, const QString& login, const QString& problem, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("LoginDialog"));
    setWindowTitle(QStringLiteral("Conexão com o banco de dados"));
    auto* layout = new QVBoxLayout(this);  // Qt parent ownership
    auto* form = new QFormLayout;          // owned by `layout` below
    auto* servidor = new QLabel(server, this);  // Qt parent ownership
    servidor->setObjectName(QStringLiteral("L_Servidor"));
    L_Usuario = new QLabel(login, this);  // Qt parent ownership
    L_Usuario->setObjectName(QStringLiteral("L_Usuario"));
    E_Senha = new QLineEdit(this);  // Qt parent ownership
    E_Senha->setObjectName(QStringLiteral("E_Senha"));
    E_Senha->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Servidor:"), servidor);
    form->addRow(QStringLiteral("Usuário:"), L_Usuario);
    form->addRow(QStringLiteral("&Senha:"), E_Senha);
    layout->addLayout(form);
    L_Problema = new QLabel(problem, this);  // Qt parent ownership
    L_Problema->setObjectName(QStringLiteral("L_Problema"));
    L_Problema->setWordWrap(true);
    L_Problema->setStyleSheet(QStringLiteral("color: #a00000"));
    // The red problem line stays hidden on the first ask, when no refusal text is passed.
    L_Problema->setVisible(!problem.isEmpty());
    layout->addWidget(L_Problema);
    auto* buttons = new QHBoxLayout;  // owned by `layout` below
    buttons->addStretch();
    B_OK = new QPushButton(QStringLiteral("OK"), this);  // Qt parent ownership
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_OK->setDefault(true);
    B_Cancelar = new QPushButton(QStringLiteral("Cancelar"), this);  // Qt parent ownership
    B_Cancelar->setObjectName(QStringLiteral("B_Cancelar"));
    buttons->addWidget(B_OK);
    buttons->addWidget(B_Cancelar);
    layout->addLayout(buttons);
    connect(B_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(B_Cancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Focus starts in the password field, so the user can type at once and Enter triggers the
    // default OK button.
    E_Senha->setFocus();
    setMinimumWidth(420);
}

std::string LoginDialog::password() const { return E_Senha->text().toStdString(); }

HostLogin::HostLogin(Ask ask) : ask_(std::move(ask)) {}

HostLogin::~HostLogin() { forget(); }

void HostLogin::forget() {
    // Overwritten before the memory goes back to the allocator.
    std::fill(password_.begin(), password_.end(), '\0');
    password_.clear();
}

// Ends only on success (true), on a cancel (false), or when some other exception escapes the
// attempt. Example: the first attempt with an empty password is refused as missing, the dialog is
// shown, and the second attempt with the typed password succeeds, so connect returns true.
bool HostLogin::connect(const std::function<void(const std::string& password)>& attempt) {
    for (;;) {
        try {
            attempt(password_);
            return true;
        } catch (const vx::ELogonDenied& refusal) {
            // With no asker the refusal is rethrown unchanged to the caller.
            if (!ask_) throw;
            std::optional<std::string> typed = ask_(refusal);
            if (!typed) return false;
            // The old password's bytes are zeroed before its buffer is reused or released by the
            // assignment.
            forget();
            password_ = std::move(*typed);
            // Zero-fills whatever the moved-from string in `typed` still holds.
            std::fill(typed->begin(), typed->end(), '\0');
        }
    }
}

std::optional<std::string> askPasswordWithDialog(const vx::ELogonDenied& refusal) {
    // A refusal of a password given is the server's; a missing one is only asked for.
    const QString problem =
        refusal.passwordMissing()
            ? QString()
            : QStringLiteral("Usuário ou senha do banco de dados inválidos: o servidor recusou a senha.\n") +
                  refusal.message();
    LoginDialog dialog(QString::fromStdString(refusal.server()), QString::fromStdString(refusal.login()), problem,
                       QApplication::activeWindow());
    // Cancel or closing the dialog gives nullopt, which connect turns into false.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    std::optional<std::string> password = dialog.password();
    // The field is cleared once its text is copied, so the widget does not keep the password until
    // the dialog is destroyed.
    dialog.E_Senha->clear();
    return password;
}

QString missingPasswordHelp(const vx::ELogonDenied& refusal) {
    // %1 becomes the server and %2 the login, both taken from the refusal.
    return QStringLiteral("O servidor de banco de dados %1 pede a senha do usuário %2, e nenhuma foi informada. Sem "
                          "tela para pedi-la, informe-a na variável de ambiente PGPASSWORD ou numa linha "
                          "(servidor:porta:banco:usuário:senha) do arquivo de senhas que PGPASSFILE indica "
                          "(~/.pgpass quando não definida).")
        .arg(QString::fromStdString(refusal.server()), QString::fromStdString(refusal.login()));
}

}  // namespace vx::host
