#include "host/HostMainWindow.h"

#include "host/HostSession.h"

#include <QApplication>
#include <QMenuBar>
#include <QStatusBar>

namespace vx::host {

HostMainWindow::HostMainWindow(HostSession& session) : session_(session) {
    setObjectName(QStringLiteral("HostMainWindow"));
    setWindowTitle(QStringLiteral("Vorex — Gestão Comercial e Transportes (demonstração)"));
    resize(900, 560);
    QMenu* arquivo = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    arquivo->setObjectName(QStringLiteral("MenuArquivo"));
    QAction* sair = arquivo->addAction(QStringLiteral("&Sair"));
    sair->setObjectName(QStringLiteral("ActionSair"));
    connect(sair, &QAction::triggered, this, &QWidget::close);
    cadastros_ = menuBar()->addMenu(QStringLiteral("&Cadastros"));
    cadastros_->setObjectName(QStringLiteral("MenuCadastros"));
    conhecimentos_ = menuBar()->addMenu(QStringLiteral("Conhecimentos (CTRC)"));
    conhecimentos_->setObjectName(QStringLiteral("MenuConhecimentos"));

    auto* central = new QLabel(this);  // Qt parent ownership
    central->setAlignment(Qt::AlignCenter);
    central->setText(QStringLiteral("<h2>Vorex</h2><p>Módulo de vendas e transportes carregado.</p>"));
    setCentralWidget(central);

    logoLabel_ = new QLabel(this);  // Qt parent ownership
    logoLabel_->setObjectName(QStringLiteral("CompanyLogo"));
    companyLabel_ = new QLabel(this);  // Qt parent ownership
    companyLabel_->setObjectName(QStringLiteral("CompanyName"));
    statusBar()->addWidget(logoLabel_);
    statusBar()->addWidget(companyLabel_, 1);
    const QImage logo = session_.companyLogo();
    if (!logo.isNull()) logoLabel_->setPixmap(QPixmap::fromImage(logo.scaledToHeight(20, Qt::SmoothTransformation)));
    companyLabel_->setText(QStringLiteral("Empresa: ") + session_.companyName());
    refreshMenus();
}

void HostMainWindow::refreshMenus() {
    cadastros_->menuAction()->setVisible(!cadastros_->actions().isEmpty());
    conhecimentos_->menuAction()->setVisible(!conhecimentos_->actions().isEmpty());
}

}  // namespace vx::host
