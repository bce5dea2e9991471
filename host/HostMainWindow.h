#pragma once
// The demo host's main window: its menus and, in the status area, the
// company the session works for.

#include "host/shared/TF_Fretes_CTRC.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenu>

#include <functional>

namespace vx::host {

class HostSession;
class HostFretesScreen;
class ModuleLoader;

class HostMainWindow : public QMainWindow {
public:
    HostMainWindow(HostSession& session, const ModuleLoader& module, int company);
    ~HostMainWindow() override;

    // The freight-bill screen, created on first use.
    HostFretesScreen& freightScreen();
    // Prints the bills selected on the freight screen through the module.
    void printBills(const QString& layout);
    // Opens the module's sales-team screen, modally (after its clock check) or not.
    void openSalesTeams(bool modal);

    // Menus that later features fill; a menu shows only once it has an entry.
    QMenu* cadastros() const { return cadastros_; }
    QMenu* conhecimentos() const { return conhecimentos_; }
    QMenu* pesquisas() const { return pesquisas_; }
    void refreshMenus();
    QMenu* demonstracao() const { return demonstracao_; }
    // Runs a demo action; a failure that no handler took is shown here.
    void runDemo(void (*action)());

    // The menu entry that reconnects to the database after a loss.
    void setReconnect(std::function<void()> reconnect);
    // After a reconnection: the freight screen (closed with the old session) is
    // made afresh when next opened; the company is read again.
    void sessionRenewed();

protected:
    // Quitting while another of the host's windows is open (a screen of the
    // module, the freight bills) asks first.
    void closeEvent(QCloseEvent* event) override;

private:
    HostSession& session_;
    const ModuleLoader& module_;
    int company_;
    // The host's variable that refers to its open freight-bill screen; the
    // print exports receive its address.
    TF_Fretes_CTRC* F_Fretes_CTRC = nullptr;
    QMenu* arquivo_;
    QMenu* cadastros_;
    QMenu* conhecimentos_;
    QMenu* pesquisas_;
    QMenu* demonstracao_;
    QLabel* companyLabel_;
    QLabel* logoLabel_;
};

}  // namespace vx::host
