#pragma once
// The base of plain screens that are neither a browse nor a record detail:
// the framework's tool bar with one exit button, the exit menu (Esc), and
// Enter moving to the next control.

#include "framework/C_Global_Form5.h"

#include <QAction>
#include <QMenu>

class QKeyEvent;

namespace vx::framework {

class TF_Single_Form5 : public TF_Global_Form5 {
public:
    explicit TF_Single_Form5(QWidget* owner = nullptr);
    ~TF_Single_Form5() override;

    vx::ui::ToolButton* B_Sair;
    QMenu* PopupMenu3;
    QAction* Sair1;

    void B_SairClick();
    void Sair1Click();
    // Derived screens that handle these events call the base first.
    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormDestroy();
    // Enter (character 13): true when the key was swallowed.
    virtual bool FormKeyPress(QKeyEvent* event);

protected:
    // For derived screens: their constructor runs FormCreate once it has built its components.
    struct Derived {};
    TF_Single_Form5(QWidget* owner, Derived);

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

}  // namespace vx::framework
