/*
 * Builds the host's main window. Some menu entries appear only when the loaded module exports the
 * matching symbol, and the status bar shows the session's company logo and name. freightScreen
 * creates the freight-bill screen on first use and stores it in F_Fretes_CTRC. printBills hands
 * that variable's address to the module's print export, and sessionRenewed drops the screen so the
 * next use builds a fresh one. Each call into the module is wrapped so that a vx::Exception or
 * std::exception shows a critical message box instead of leaving the Qt event handler.
 */
#include "host/HostMainWindow.h"

#include "host/DemoFailures.h"
#include "host/HostFretesScreen.h"
#include "host/HostSession.h"
#include "host/LookupMenu.h"
#include "host/PrintExports.h"
#include "platform/Exception.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>

namespace vx::host {

HostMainWindow::HostMainWindow(HostSession& session, const ModuleLoader& module, int company)
    : session_(session), module_(module), company_(company) {
    setObjectName(QStringLiteral("HostMainWindow"));
    // The system adds the application's name ("Vorex") to every window title.
    setWindowTitle(QStringLiteral("Gestão Comercial e Transportes (demonstração)"));
    resize(900, 560);
    arquivo_ = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    arquivo_->setObjectName(QStringLiteral("MenuArquivo"));
    QAction* sair = arquivo_->addAction(QStringLiteral("&Sair"));
    sair->setObjectName(QStringLiteral("ActionSair"));
    connect(sair, &QAction::triggered, this, &QWidget::close);
    cadastros_ = menuBar()->addMenu(QStringLiteral("&Cadastros"));
    cadastros_->setObjectName(QStringLiteral("MenuCadastros"));
    // The sales-team entries exist only when the module exports "ex_equipe"; otherwise the menu
    // stays empty and refreshMenus hides it.
    if (module_.symbol("ex_equipe")) {
        QAction* modal = cadastros_->addAction(QStringLiteral("&Equipe de Vendas"));
        modal->setObjectName(QStringLiteral("ActionEquipe"));
        connect(modal, &QAction::triggered, this, [this] { openSalesTeams(true); });
        QAction* modeless = cadastros_->addAction(QStringLiteral("Equipe de Vendas (&não modal)"));
        modeless->setObjectName(QStringLiteral("ActionEquipeNaoModal"));
        connect(modeless, &QAction::triggered, this, [this] { openSalesTeams(false); });
    }
    conhecimentos_ = menuBar()->addMenu(QStringLiteral("Conhecimentos (CTRC)"));
    conhecimentos_->setObjectName(QStringLiteral("MenuConhecimentos"));
    // The freight entry depends on a single print export being present, even though the screen
    // offers two layouts.
    if (module_.symbol("ex_Impressao_Frete_CTRC_Castelvo")) {
        QAction* fretes = conhecimentos_->addAction(QStringLiteral("&Conhecimentos de Frete (CTRC)..."));
        fretes->setObjectName(QStringLiteral("ActionFretes"));
        connect(fretes, &QAction::triggered, this, [this] {
            // Repeated use reuses the one screen: show makes it visible and raise brings it in
            // front if it is already open.
            freightScreen().show();
            freightScreen().raise();
        });
    }
    demonstracao_ = menuBar()->addMenu(QStringLiteral("&Demonstração"));
    demonstracao_->setObjectName(QStringLiteral("MenuDemonstracao"));
    QAction* serverError = demonstracao_->addAction(QStringLiteral("Erro do &servidor (equipe com código repetido)"));
    serverError->setObjectName(QStringLiteral("ActionErroServidor"));
    connect(serverError, &QAction::triggered, this, [this] { runDemo(provokeServerError); });
    QAction* accounting = demonstracao_->addAction(QStringLiteral("Falha da &contabilização online"));
    accounting->setObjectName(QStringLiteral("ActionContabilizacaoOnline"));
    connect(accounting, &QAction::triggered, this, [this] { runDemo(provokeOnlineAccountingFailure); });

    pesquisas_ = menuBar()->addMenu(QStringLiteral("&Pesquisas"));
    pesquisas_->setObjectName(QStringLiteral("MenuPesquisas"));
    // Lookup results go to the status bar and stay for 10000 ms, that is 10 seconds.
    fillLookupMenu(*pesquisas_, *this, [this](const QString& text) { statusBar()->showMessage(text, 10000); });

    auto* central = new QLabel(this);  // Qt parent ownership
    central->setObjectName(QStringLiteral("CentralPanel"));
    // The window keeps the keyboard focus itself when a screen it opened
    // closes: with nothing else to focus, its menu bar would take it and
    // plain letters would open the menus (and Enter choose "Sair").
    central->setFocusPolicy(Qt::StrongFocus);
    central->setAlignment(Qt::AlignCenter);
    central->setText(QStringLiteral("<h2>Vorex</h2><p>Módulo de vendas e transportes carregado.</p>"));
    setCentralWidget(central);

    logoLabel_ = new QLabel(this);  // Qt parent ownership
    logoLabel_->setObjectName(QStringLiteral("CompanyLogo"));
    companyLabel_ = new QLabel(this);  // Qt parent ownership
    companyLabel_->setObjectName(QStringLiteral("CompanyName"));
    statusBar()->addWidget(logoLabel_);
    statusBar()->addWidget(companyLabel_, 1);
    // A null logo leaves the label empty; otherwise it is scaled to a height of 20 px to fit the
    // status bar.
    const QImage logo = session_.companyLogo();
    if (!logo.isNull()) logoLabel_->setPixmap(QPixmap::fromImage(logo.scaledToHeight(20, Qt::SmoothTransformation)));
    companyLabel_->setText(QStringLiteral("Empresa: ") + session_.companyName());
    // Run last, after every menu has been filled, so menus without entries are hidden.
    refreshMenus();
}

void HostMainWindow::setReconnect(std::function<void()> reconnect) {
    QAction* action = new QAction(QStringLiteral("&Reconectar ao banco de dados"), arquivo_);  // Qt parent ownership
    action->setObjectName(QStringLiteral("ActionReconectar"));
    // Inserted before the first existing action, so the reconnect entry sits above "Sair".
    arquivo_->insertAction(arquivo_->actions().value(0), action);
    // The callback is moved into the lambda, so the action owns its copy for the window's
    // lifetime.
    connect(action, &QAction::triggered, this, [reconnect = std::move(reconnect)] { reconnect(); });
}

void HostMainWindow::sessionRenewed() {
    // The pointer is cleared before deletion is queued, so freightScreen creates a new screen on
    // its next call. deleteLater defers the deletion until control returns to the event loop.
    if (TF_Fretes_CTRC* screen = F_Fretes_CTRC) {
        F_Fretes_CTRC = nullptr;
        screen->deleteLater();
    }
    // companyName may throw with the new session; the error text then takes the label's place.
    try {
        companyLabel_->setText(QStringLiteral("Empresa: ") + session_.companyName());
    } catch (const vx::Exception& e) {
        companyLabel_->setText(e.message());
    }
}

HostMainWindow::~HostMainWindow() = default;

void HostMainWindow::closeEvent(QCloseEvent* event) {
    bool othersOpen = false;
    // Counts only other visible top-level windows, leaving out popups and tooltips. If the main
    // window and a tooltip are the only ones, othersOpen stays false and the window closes without
    // asking.
    for (const QWidget* w : QApplication::topLevelWidgets())
        othersOpen = othersOpen || (w != this && w->isVisible() && w->isWindow() && !w->isHidden() &&
                                    w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip);
    // No is the default button, so pressing Enter in the question keeps the program running.
    if (othersOpen && QMessageBox::question(this, QApplication::applicationDisplayName(),
                                            QStringLiteral("Há telas abertas. Deseja realmente sair?"),
                                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
        // An ignored close event leaves the window open.
        event->ignore();
        return;
    }
    event->accept();
    // Closing the host's window quits the host, whatever else is still open.
    QCoreApplication::quit();
}

HostFretesScreen& HostMainWindow::freightScreen() {
    if (!F_Fretes_CTRC) {
        // Uses the database alias "Host_Base" and the window's company.
        auto* screen = new HostFretesScreen(this, QStringLiteral("Host_Base"), company_);  // Qt parent ownership
        connect(screen->printCastelvo, &QPushButton::clicked, this, [this] { printBills(QStringLiteral("castelvo")); });
        connect(screen->printDunmora, &QPushButton::clicked, this, [this] { printBills(QStringLiteral("dunmora")); });
        F_Fretes_CTRC = screen;
    }
    // The cast relies on F_Fretes_CTRC holding a HostFretesScreen, which is the only type this
    // method puts there.
    return static_cast<HostFretesScreen&>(*F_Fretes_CTRC);
}

void HostMainWindow::printBills(const QString& layout) {
    try {
        // printExport gives a callable that receives the address of the screen variable, not the
        // screen itself. The module therefore reads whichever screen is current, or null when none
        // has been opened.
        printExport(module_, layout)(&F_Fretes_CTRC);
    } catch (const vx::Exception& e) {
        QMessageBox::critical(this, windowTitle(), e.message());
    } catch (const std::exception& e) {
        QMessageBox::critical(this, windowTitle(), QString::fromLocal8Bit(e.what()));
    }
}

// `action` is a plain function pointer, and any exception it throws is reported in a box titled
// with the window title.
void HostMainWindow::runDemo(void (*action)()) {
    try {
        action();
    } catch (const vx::Exception& e) {
        QMessageBox::critical(this, windowTitle(), e.message());
    } catch (const std::exception& e) {
        QMessageBox::critical(this, windowTitle(), QString::fromLocal8Bit(e.what()));
    }
}

void HostMainWindow::openSalesTeams(bool modal) {
    try {
        // The second argument is 1 for modal and 0 for modeless; the first is always 0.
        salesTeamExport(module_)(0, modal ? 1 : 0);
    } catch (const vx::Exception& e) {
        QMessageBox::critical(this, windowTitle(), e.message());
    } catch (const std::exception& e) {
        QMessageBox::critical(this, windowTitle(), QString::fromLocal8Bit(e.what()));
    }
}

void HostMainWindow::refreshMenus() {
    // A menu's title shows only when it has at least one action.
    cadastros_->menuAction()->setVisible(!cadastros_->actions().isEmpty());
    conhecimentos_->menuAction()->setVisible(!conhecimentos_->actions().isEmpty());
    pesquisas_->menuAction()->setVisible(!pesquisas_->actions().isEmpty());
}

}  // namespace vx::host
