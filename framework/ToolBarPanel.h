#pragma once
// The white band docked at the top of the module's forms: a spacer strip, the
// tool bar that holds the form's buttons, and the sunken line under it.

#include "platform/ui/ToolBar.h"

#include <QBoxLayout>
#include <QFrame>

namespace vx::framework {

struct ToolBarPanel {
    QFrame* panel;               // Panel_ToolBar, 37 pixels high
    QFrame* top;                 // Panel_TopToolBar, the spacer above the buttons
    vx::ui::ToolBar* toolBar;    // ToolBar1
    QFrame* bevel;               // Bevel_Panel
};

// Builds the band on `form` and adds it to the form's column layout.
ToolBarPanel addToolBarPanel(QWidget* form, QBoxLayout* column, int topHeight, int buttonWidth, int buttonHeight = 26);

}  // namespace vx::framework
