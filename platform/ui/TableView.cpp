/*
 * Holds back header and scroll-bar layout until the view is first shown, remembering a pending
 * request and running it at the first show event.
 */
#include "platform/ui/TableView.h"

namespace vx::ui {

void TableView::updateGeometries() {
    if (!shown_) {
        geometriesPending_ = true;
        return;
    }
    geometriesPending_ = false;
    QTableView::updateGeometries();
}

void TableView::showEvent(QShowEvent* event) {
    shown_ = true;
    if (geometriesPending_) updateGeometries();
    QTableView::showEvent(event);
}

}  // namespace vx::ui
