#include "framework/C_Global_Form5.h"

#include "framework/ToolBarPanel.h"
#include "platform/ui/WindowPlacement.h"

namespace vx::framework {

TF_Global_Form5::TF_Global_Form5(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    // Single border: a fixed size until a derived form makes it sizeable.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(398, 210);
    vx::ui::centreOnShow(*this, vx::ui::Placement::OwnerCentre);

    auto* column = new QVBoxLayout(this);  // Qt parent ownership
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const ToolBarPanel band = addToolBarPanel(this, column, 5, 70);
    Panel_ToolBar = band.panel;
    Panel_TopToolBar = band.top;
    ToolBar1 = band.toolBar;
    Bevel_Panel = band.bevel;
    Panel_Separator_1 = new QWidget(ToolBar1);  // Qt parent ownership
    Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFixedWidth(1);
    Panel_Separator_1->setAutoFillBackground(true);
    Panel_Separator_1->setPalette(Panel_ToolBar->palette());  // white

    client_ = new QVBoxLayout;  // owned by the form's layout
    client_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(client_, 1);
}

TF_Global_Form5::~TF_Global_Form5() = default;

}  // namespace vx::framework
