#pragma once
// Where a window opens: centred on the screen or on its owner, every time it
// is shown (a form that is hidden and shown again opens where the first
// showing put it, not wherever the window system last left it).

#include <QRect>

class QWidget;

namespace vx::ui {

enum class Placement {
    ScreenCentre,  // the middle of the screen the window opens on
    OwnerCentre,   // the middle of its owner's window; the screen's without a visible owner
};

// Centres `window` as `placement` says whenever it is shown. The watcher is a
// child of the window and goes with it.
void centreOnShow(QWidget& window, Placement placement);

// The top-left corner that centres a frame of `frameSize` on `target`, kept
// inside `screen` (its left and top edges win when the frame is larger).
QPoint centredPosition(const QSize& frameSize, const QRect& target, const QRect& screen);

}  // namespace vx::ui
