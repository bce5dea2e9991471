/*
 * Builds the flat tool bar without a layout: buttons and dividers are placed left to right at
 * fixed coordinates, each advancing a running left edge, and are kept in the order added. A
 * button's tag is its position in that list; a divider's is -1.
 */
#include "platform/ui/ToolBar.h"

#include <QPalette>

namespace vx::ui {

void setCaptionColor(QWidget& button, const QColor& color) {
    QPalette p = button.palette();
    // The Disabled group is not set, so it keeps the style's grey.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (const QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text})
            p.setColor(group, role, color);
    button.setPalette(p);
}

ToolButton::ToolButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);  // flat
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    setCaptionColor(*this, QColor(Qt::darkBlue));
    // Clicking a button leaves the keyboard focus in the form's control.
    setFocusPolicy(Qt::NoFocus);
}

void ToolButton::makeDivider() {
    setEnabled(false);
    setText(QString());
    setFixedWidth(8);
    setTag(-1);
}

ToolBar::ToolBar(QWidget* parent, int buttonWidth, int buttonHeight)
    : QWidget(parent), buttonWidth_(buttonWidth), buttonHeight_(buttonHeight) {
    setObjectName(QStringLiteral("ToolBar1"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setMinimumHeight(buttonHeight_);
}

ToolButton* ToolBar::addButton(const QString& name, const QString& caption, const QString& hint) {
    auto* b = new ToolButton(this);  // Qt parent ownership
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setGeometry(nextLeft_, 0, buttonWidth_, buttonHeight_);
    // The tag is the index the button is about to take in controls_, dividers included. For
    // example, button, divider, button gives the tags 0, -1 and 2.
    b->setTag(static_cast<int>(controls_.size()));
    nextLeft_ += buttonWidth_;
    controls_.push_back(b);
    return b;
}

ToolButton* ToolBar::addDivider(const QString& name) {
    auto* d = new ToolButton(this);  // Qt parent ownership
    d->setObjectName(name);
    d->makeDivider();
    // The geometry uses 8 pixels, matching the fixed width that makeDivider sets.
    d->setGeometry(nextLeft_, 0, 8, buttonHeight_);
    nextLeft_ += 8;
    controls_.push_back(d);
    return d;
}

}  // namespace vx::ui
