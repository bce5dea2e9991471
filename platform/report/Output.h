#pragma once
// Where a report goes: painted pages, a PDF file, a printer, the preview.
// Every output lays the report out first; a failure comes back as a
// vx::Exception with a message for the user.

#include "platform/report/Layout.h"

class QPainter;
class QPrinter;
class QWidget;

namespace vx::ui {
class Dialogs;
}

namespace vx::report {

// Paints a page of a layout; the painter works in design pixels with the
// sheet's top-left corner at (0, 0).
class PageRenderer {
public:
    void paint(QPainter& painter, const Layout& layout, int pageIndex);

private:
    FontCache fonts_;
};

// The text shown instead of a preview when there is nothing to print.
QString emptyReportMessage();

// Writes the layout to a PDF file.
void writePdf(const Layout& layout, const QString& path);
void exportPdf(Report& report, const QString& path);
// Prints on a set-up printer (any QPrinter: a system printer or a PDF file).
void printLayout(const Layout& layout, QPrinter& printer);
void printReport(Report& report, QPrinter& printer);
// Where a print went: a printer (by its name) or a file (by its path).
struct PrintDestination {
    enum class Kind { Printer, File } kind;
    QString name;
};
// Prints on the system's default printer without asking; throws when there is none.
// With the environment variable VOREX_REPORT_PDF_DIR set, writes "<title>.pdf"
// into that folder instead (machines without a printer: batch runs, demos).
PrintDestination printToDefaultPrinter(Report& report);
// The sentence that tells the user where a print went.
QString printedMessage(const PrintDestination& destination);
// Asks for the printer in Qt's print dialog and prints; false when cancelled.
bool printWithDialog(const Layout& layout, QWidget* parent);
// The modal preview. A report that prints nothing shows `emptyReportMessage()`
// through `dialogs` instead of an empty preview.
void previewReport(Report& report, QWidget* parent, vx::ui::Dialogs& dialogs);

}  // namespace vx::report
