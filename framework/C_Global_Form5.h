#pragma once
// The plain framework form: the platform's form class with the white tool-bar
// frame at the top and a client area below it for the screen's own controls.

#include "platform/ui/ToolBar.h"

#include <QDialog>
#include <QFrame>
#include <QVBoxLayout>

namespace vx::framework {

class TF_Global_Form5 : public QDialog {
public:
    explicit TF_Global_Form5(QWidget* owner = nullptr);
    ~TF_Global_Form5() override;

    QWidget* Panel_ToolBar;      // white, 37 pixels, docked at the top
    QWidget* Panel_TopToolBar;   // 5-pixel spacer above the buttons
    QFrame* Bevel_Panel;         // the line under the bar
    vx::ui::ToolBar* ToolBar1;   // buttons 26 pixels high, 70 wide
    QWidget* Panel_Separator_1;  // 1-pixel white panel on the bar

    // Where derived screens put their controls (under the tool bar).
    QVBoxLayout* clientLayout() const { return client_; }

private:
    QVBoxLayout* client_;
};

}  // namespace vx::framework
