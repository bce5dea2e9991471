#include "platform/ui/ColumnFit.h"

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <algorithm>
#include <numeric>

namespace vx::ui {

std::vector<int> shareWidth(const std::vector<ColumnNeed>& needs, int available) {
    const std::size_t n = needs.size();
    std::vector<int> widths(n, 0);
    std::vector<int> wanted(n);
    for (std::size_t i = 0; i < n; ++i) wanted[i] = std::max({needs[i].width, needs[i].minimum, 0});

    // Columns that share: those without a width of their own, or all of them.
    std::vector<std::size_t> sharing;
    long long room = available;
    for (std::size_t i = 0; i < n; ++i) {
        if (needs[i].fixed) {
            widths[i] = wanted[i];
            room -= wanted[i];
        } else {
            sharing.push_back(i);
        }
    }
    if (sharing.empty()) {
        room = available;
        for (std::size_t i = 0; i < n; ++i) sharing.push_back(i);
    }
    // In proportion to what each wants; one that would fall below its minimum
    // keeps its minimum and the others share what remains.
    bool settled = false;
    while (!settled && !sharing.empty()) {
        settled = true;
        const long long sum = std::accumulate(sharing.begin(), sharing.end(), 0LL,
                                              [&](long long s, std::size_t i) { return s + wanted[i]; });
        for (auto it = sharing.begin(); it != sharing.end();) {
            const std::size_t i = *it;
            const bool belowMinimum = sum <= 0 || room <= 0 || wanted[i] * room < needs[i].minimum * sum;
            if (belowMinimum) {
                widths[i] = std::max(needs[i].minimum, 0);
                room -= widths[i];
                it = sharing.erase(it);
                settled = false;
            } else {
                ++it;
            }
        }
    }
    if (sharing.empty()) return widths;
    const long long sum = std::accumulate(sharing.begin(), sharing.end(), 0LL,
                                          [&](long long s, std::size_t i) { return s + wanted[i]; });
    long long given = 0;
    for (std::size_t i : sharing) {
        widths[i] = static_cast<int>(wanted[i] * room / sum);
        given += widths[i];
    }
    widths[sharing.back()] += static_cast<int>(room - given);  // the pixels that rounding left over
    return widths;
}

int headerWidth(const QTableView& view, int column) {
    return std::max(0, view.horizontalHeader()->sectionSizeHint(column));
}

int contentsWidth(const QTableView& view, int column, int rows) {
    const QAbstractItemModel* model = view.model();
    if (!model) return 0;
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.font = view.font();
    option.fontMetrics = view.fontMetrics();
    option.widget = &view;
    int widest = 0;
    const int count = std::min(model->rowCount(), rows);
    for (int r = 0; r < count; ++r) {
        const QModelIndex index = model->index(r, column);
        if (const QAbstractItemDelegate* delegate = view.itemDelegateForIndex(index))
            widest = std::max(widest, delegate->sizeHint(option, index).width());
    }
    return widest + (view.showGrid() ? 1 : 0);
}

ColumnFitter::ColumnFitter(QTableView& view, Needs needs) : QObject(&view), view_(view), needs_(std::move(needs)) {
    setObjectName(QStringLiteral("ColumnFitter"));
    view.viewport()->installEventFilter(this);
}

void ColumnFitter::fit() {
    if (fitting_) {
        // New widths can show or hide a scroll bar, which resizes the viewport
        // while they are being set: fit once more when this round is done.
        again_ = true;
        return;
    }
    fitting_ = true;
    // A scroll bar that comes and goes with the widths settles within a few rounds.
    for (int round = 0; round < 3; ++round) {
        again_ = false;
        fitOnce();
        if (!again_) break;
    }
    fitting_ = false;
}

void ColumnFitter::fitOnce() {
    const std::vector<ColumnNeed> needs = needs_();
    std::vector<int> columns;
    std::vector<ColumnNeed> shown;
    for (std::size_t c = 0; c < needs.size(); ++c) {
        if (view_.isColumnHidden(static_cast<int>(c))) continue;
        columns.push_back(static_cast<int>(c));
        shown.push_back(needs[c]);
    }
    const std::vector<int> widths = shareWidth(shown, view_.viewport()->width());
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (view_.columnWidth(columns[i]) != widths[i]) view_.setColumnWidth(columns[i], widths[i]);
}

bool ColumnFitter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_.viewport() && event->type() == QEvent::Resize) fit();
    return false;
}

}  // namespace vx::ui
