#include "framework/C_Global_Form5.h"

#include <QPalette>

namespace vx::framework {

TF_Global_Form5::TF_Global_Form5(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    // Single border: a fixed size until a derived form makes it sizeable.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(398, 210);

    Panel_ToolBar = new QWidget(this);  // Qt parent ownership
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFixedHeight(37);
    Panel_ToolBar->setAutoFillBackground(true);
    QPalette white = Panel_ToolBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel_ToolBar->setPalette(white);

    auto* bar = new QVBoxLayout(Panel_ToolBar);  // Qt parent ownership
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    Panel_TopToolBar = new QWidget(Panel_ToolBar);  // Qt parent ownership
    Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->setFixedHeight(5);
    bar->addWidget(Panel_TopToolBar);
    ToolBar1 = new vx::ui::ToolBar(Panel_ToolBar, 70, 26);  // Qt parent ownership
    bar->addWidget(ToolBar1, 1);
    Bevel_Panel = new QFrame(Panel_ToolBar);  // Qt parent ownership
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    bar->addWidget(Bevel_Panel);
    Panel_Separator_1 = new QWidget(ToolBar1);  // Qt parent ownership
    Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFixedWidth(1);
    Panel_Separator_1->setAutoFillBackground(true);
    Panel_Separator_1->setPalette(white);

    auto* column = new QVBoxLayout(this);  // Qt parent ownership
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(Panel_ToolBar);
    client_ = new QVBoxLayout;  // owned by the form's layout
    client_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(client_, 1);
}

TF_Global_Form5::~TF_Global_Form5() = default;

}  // namespace vx::framework
