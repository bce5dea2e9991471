/*
 * Builds a form's top tool-bar band: a white 37-pixel frame stacking a spacer strip of topHeight,
 * the tool bar with the given button size and a sunken horizontal line. It appends the band to the
 * form's column layout and returns the parts so the form can reach them.
 */
#include "framework/ToolBarPanel.h"

#include <QPalette>

namespace vx::framework {

ToolBarPanel addToolBarPanel(QWidget* form, QBoxLayout* column, int topHeight, int buttonWidth, int buttonHeight) {
    ToolBarPanel band{};
    band.panel = new QFrame(form);  // Qt parent ownership (as every part below)
    band.panel->setObjectName(QStringLiteral("Panel_ToolBar"));
    band.panel->setFixedHeight(37);
    band.panel->setAutoFillBackground(true);
    QPalette white = band.panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    band.panel->setPalette(white);

    auto* bar = new QVBoxLayout(band.panel);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    band.top = new QFrame(band.panel);
    band.top->setObjectName(QStringLiteral("Panel_TopToolBar"));
    band.top->setFixedHeight(topHeight);
    bar->addWidget(band.top);
    band.toolBar = new vx::ui::ToolBar(band.panel, buttonWidth, buttonHeight);
    // Stretch 1 gives the tool bar whatever height the fixed 37 pixels leave after the strip and
    // the line.
    bar->addWidget(band.toolBar, 1);
    band.bevel = new QFrame(band.panel);
    band.bevel->setObjectName(QStringLiteral("Bevel_Panel"));
    band.bevel->setFrameShape(QFrame::HLine);
    band.bevel->setFrameShadow(QFrame::Sunken);
    bar->addWidget(band.bevel);
    column->addWidget(band.panel);
    return band;
}

}  // namespace vx::framework
