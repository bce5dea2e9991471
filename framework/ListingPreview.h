#pragma once
// What the listings share: the placement of one printed column, the preview
// with its extra "Salvar CSV", and the CSV form of a listing.

#include "platform/report/Report.h"

#include <QWidget>

namespace vx::framework {

// The footer texts that move with the page's turn to landscape.
struct MovingFooter {
    vx::report::Element* label5;
    vx::report::Element* sysData1;
    vx::report::Element* label6;
    vx::report::Element* sysData2;
};

// Places one grid column: a bold heading in `header` and the field's value in
// `detail`, 10 pixels right of the headings already there. A column too wide
// for a portrait page turns it to landscape (the footer texts move 328 pixels
// right); a column too wide even then is left out. True when it was placed.
bool placeListingColumn(vx::report::Report& report, vx::report::Band& header, vx::report::Band& detail,
                        const MovingFooter& footer, const QString& title, const QString& fieldName, int width,
                        Qt::Alignment titleAlignment, Qt::Alignment valueAlignment);

// The listed columns in order (headings, then one line per row): UTF-8 with a
// byte-order mark, ";" between fields, the values as the listing shows them
// (the locale's decimal comma). Throws vx::Exception when the file cannot be written.
void writeListingCsv(const vx::report::Report& report, const QString& path);

// The modal preview of a listing, with "Salvar CSV" next to the PDF button.
void previewListing(vx::report::Report& report, QWidget* parent);

}  // namespace vx::framework
