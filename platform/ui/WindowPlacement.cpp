#include "platform/ui/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace vx::ui {

namespace {

// The visible window that owns `window`, if any.
QWidget* visibleOwner(const QWidget& window) {
    QWidget* parent = window.parentWidget();
    QWidget* owner = parent ? parent->window() : nullptr;
    return owner && owner->isVisible() ? owner : nullptr;
}

class CentreOnShow : public QObject {
public:
    CentreOnShow(QWidget& window, Placement placement) : QObject(&window), window_(window), placement_(placement) {
        setObjectName(QStringLiteral("CentreOnShow"));
        window.installEventFilter(this);
    }
    void setPlacement(Placement placement) { placement_ = placement; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Show comes before the window is mapped: it opens in its place.
        if (watched == &window_ && event->type() == QEvent::Show && !window_.isMaximized() && !window_.isFullScreen())
            place();
        return false;
    }

private:
    void place() {
        QWidget* owner = placement_ == Placement::OwnerCentre ? visibleOwner(window_) : nullptr;
        const QScreen* screen = owner ? owner->screen() : nullptr;
        if (!screen) screen = window_.screen();
        if (!screen) screen = QGuiApplication::primaryScreen();
        if (!screen) return;
        const QRect available = screen->availableGeometry();
        const QRect target = owner ? owner->frameGeometry() : available;
        // The frame's margins are known once the window has been shown before.
        const QSize frame = window_.size() + (window_.frameGeometry().size() - window_.geometry().size());
        const QPoint topLeft = centredPosition(frame, target, available);
        window_.move(topLeft);  // move() places the frame of a top-level window
    }

    QWidget& window_;
    Placement placement_;
};

}  // namespace

QPoint centredPosition(const QSize& frameSize, const QRect& target, const QRect& screen) {
    QPoint p(target.x() + (target.width() - frameSize.width()) / 2, target.y() + (target.height() - frameSize.height()) / 2);
    p.setX(std::max(screen.left(), std::min(p.x(), screen.right() + 1 - frameSize.width())));
    p.setY(std::max(screen.top(), std::min(p.y(), screen.bottom() + 1 - frameSize.height())));
    return p;
}

void centreOnShow(QWidget& window, Placement placement) {
    // The last word wins: a derived form may place itself otherwise than its base.
    if (auto* earlier = dynamic_cast<CentreOnShow*>(
            window.findChild<QObject*>(QStringLiteral("CentreOnShow"), Qt::FindDirectChildrenOnly))) {
        earlier->setPlacement(placement);
        return;
    }
    new CentreOnShow(window, placement);  // Qt parent ownership
}

}  // namespace vx::ui
