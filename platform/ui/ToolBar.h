#pragma once
// The white tool bar at the top of every form: flat buttons with bold navy
// captions, each carrying a Tag that gives its place in the display order.

#include <QToolButton>
#include <QWidget>

#include <vector>

namespace vx::ui {

// The caption colour of an enabled button; a disabled one keeps the style's
// greyed caption, so that it looks as unavailable as it is. A palette, not a
// style sheet: a sheet gives each button its own style object, parsed at
// creation and consulted at every paint.
void setCaptionColor(QWidget& button, const QColor& color);

// A control of the tool bar with its tag.
class ToolButton : public QToolButton {
public:
    explicit ToolButton(QWidget* parent = nullptr);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // A divider is a narrow, captionless control.
    void makeDivider();

private:
    int tag_ = 0;
};

class ToolBar : public QWidget {
public:
    explicit ToolBar(QWidget* parent = nullptr, int buttonWidth = 67, int buttonHeight = 26);

    ToolButton* addButton(const QString& name, const QString& caption, const QString& hint = {});
    ToolButton* addDivider(const QString& name);
    // Controls in the order of the bar's control list.
    const std::vector<ToolButton*>& controls() const { return controls_; }

private:
    int buttonWidth_, buttonHeight_;
    int nextLeft_ = 0;
    std::vector<ToolButton*> controls_;
};

}  // namespace vx::ui
