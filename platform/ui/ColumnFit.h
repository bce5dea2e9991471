#pragma once
// Column widths that use a grid's whole width and never cut a header: columns
// with a width of their own keep it, the others share what is left by their
// contents; without any column to take the rest, every column grows or shrinks
// in proportion to its width. Either way a column is never narrower than its
// header's caption.

#include <QObject>

#include <functional>
#include <vector>

class QTableView;

namespace vx::ui {

struct ColumnNeed {
    int width = 0;    // wanted: the design width, or the contents' width for a sharing column
    int minimum = 0;  // never less: the header's caption
    bool fixed = false;  // keeps its width while others share the rest
};

// Widths for `available` pixels, one per need (see above). Columns that
// cannot shrink to fit keep their minimum; the view then scrolls.
std::vector<int> shareWidth(const std::vector<ColumnNeed>& needs, int available);

// The width the header of a column asks for its caption (and sort mark).
int headerWidth(const QTableView& view, int column);
// The width the widest of the first `rows` cells of a column asks for.
int contentsWidth(const QTableView& view, int column, int rows = 100);

// Keeps a view's columns fitted to its width: again whenever the view is
// resized, and whenever fit() is called (a new set of columns, new rows).
// A child of the view, gone with it.
class ColumnFitter : public QObject {
public:
    // The needs of the view's columns, in column order; hidden columns are left alone.
    using Needs = std::function<std::vector<ColumnNeed>()>;
    ColumnFitter(QTableView& view, Needs needs);
    void fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitOnce();

    QTableView& view_;
    Needs needs_;
    bool fitting_ = false;
    bool again_ = false;
};

}  // namespace vx::ui
