#pragma once
// A table view that lays out its headers and scroll bars from its first
// showing on. Forms build their grids hidden, item by item; a plain view
// measures every header title again at each item added, for a geometry that
// the first showing computes anew anyway.

#include <QTableView>

namespace vx::ui {

class TableView : public QTableView {
public:
    using QTableView::QTableView;

protected:
    void updateGeometries() override;
    void showEvent(QShowEvent* event) override;

private:
    bool shown_ = false;
    bool geometriesPending_ = false;
};

}  // namespace vx::ui
