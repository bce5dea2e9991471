#pragma once
// Draws a page as the printer prints it: each item at its grid position, its
// characters at the true pitch of its style (17 cpi items at the printer's
// 17.14 cpi, expanded at 5), lines at the set spacing, on a sheet of the form's
// length, characters outside the code page shown as the printer prints them.

#include "platform/dotmatrix/PageModel.h"

#include <QFont>
#include <QSizeF>

class QPainter;

namespace vx::dotmatrix {

class PageRenderer {
public:
    explicit PageRenderer(const PageSetup& setup);

    // The sheet in inches: the form, made longer when an item lies below it.
    QSizeF sheetInches(const Page& page) const;

    // Draws the sheet with its top-left corner at the painter's origin, at the
    // given resolution (device units per inch).
    void render(QPainter& painter, const Page& page, double unitsPerInch) const;

private:
    void drawItem(QPainter& painter, const PlacedItem& item, double unitsPerInch) const;

    PageSetup setup_;
    QFont baseFont_;
    double referenceAdvance_ = 0;  // advance of one character of baseFont_
};

}  // namespace vx::dotmatrix
