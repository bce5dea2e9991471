#pragma once
// The page model of a print job, and the composer that builds it.
//
// The composer takes items in any order; a finished page lists its items by
// line, then column (items on the same cell keep the order they were given),
// which is the order the printer head meets them.

#include "platform/dotmatrix/PageSetup.h"

#include <QString>

#include <vector>

namespace vx::dotmatrix {

struct PlacedItem {
    int line = 1;
    int column = 1;  // start column, after alignment
    Style style;
    QString text;    // in Unicode normalisation form C
    bool operator==(const PlacedItem&) const = default;
};

struct Page {
    std::vector<PlacedItem> items;
};

struct PageModel {
    PageSetup setup;
    QString title;
    std::vector<Page> pages;  // a job has at least one page

    int itemCount() const;
    // True when no page holds an item.
    bool hasNoItems() const { return itemCount() == 0; }
};

// Number of characters the printer prints for a text: one per code point.
int printedLength(QStringView text);
// The first `count` printed characters of a text.
QString leadingCharacters(const QString& text, int count);
// How many characters of a style fit from a column to the form's last column.
int charactersThatFit(const PageSetup& setup, int column, const Style& style);

class JobComposer {
public:
    JobComposer(const PageSetup& setup, const QString& title);

    // Places a text starting in the given cell of the current page. An empty
    // text, a line outside 1..999 or a column outside 1..columns places nothing;
    // the characters that would pass the form's last column are dropped.
    void place(int line, int column, const QString& text, const Style& style);
    // Places a text so that it ends just before the given column; the same
    // bounds apply to the column given.
    void placeRightAligned(int line, int column, const QString& text, const Style& style);
    // The items that follow go to the next page.
    void newPage();

    int currentPage() const { return static_cast<int>(model_.pages.size()); }
    const PageSetup& setup() const { return model_.setup; }

    // Ends the job: each page ordered by line and column.
    PageModel finish() &&;

private:
    bool accepts(int line, int column, const QString& text) const;
    void add(int line, int column, QString&& text, const Style& style);

    PageModel model_;
};

}  // namespace vx::dotmatrix
