// The report engine on its layout model: bands per page, growing memos, page
// numbers, orientation, empty data, band events; and one PDF read back.
#include "platform/Exception.h"
#include "platform/report/Fonts.h"
#include "platform/report/Layout.h"
#include "platform/report/Output.h"
#include "platform/report/PreviewDialog.h"
#include "platform/report/QueryModel.h"
#include "platform/ui/Dialogs.h"
#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/db/Variant.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QSet>
#include <QTemporaryDir>

#include <cmath>

using namespace vx::report;

namespace {

// Rows "CODIGO" = 1..n, "TEXTO" = a text per row.
std::unique_ptr<QStandardItemModel> rowsModel(int n, const std::function<QString(int)>& text = {}) {
    // A two-column model with upper-case headers. The frame's detail asks for "texto" in lower
    // case, so the layout resolves field names without regard to case.
    auto m = std::make_unique<QStandardItemModel>(n, 2);
    m->setHorizontalHeaderLabels({QStringLiteral("CODIGO"), QStringLiteral("TEXTO")});
    for (int r = 0; r < n; ++r) {
        m->setItem(r, 0, new QStandardItem(QString::number(r + 1)));
        // Without a text function, row r reads "linha r+1"; row index 55 therefore holds "56" and
        // "linha 56".
        m->setItem(r, 1, new QStandardItem(text ? text(r) : QStringLiteral("linha %1").arg(r + 1)));
    }
    return m;
}

// Header 56, column header 20, detail 17, footer 33: the page frame of the listings.
void frame(Report& r) {
    // The title also names output files: the preview and the default print suggest Teste.pdf.
    r.title = QStringLiteral("Teste");
    Band& header = r.addBand(BandKind::PageHeader, QStringLiteral("QRBand2"), 56);
    Element& title = header.add(ElementKind::Label, QStringLiteral("QRLabel1"), {0, 8, 200, 22});
    title.caption = QStringLiteral("Título do Relatório");
    title.font.pointSize = 14;
    title.alignment = Qt::AlignRight;
    // The label is stretched to the band's width, so with right alignment its right edge meets the
    // band's, as the orientation test checks.
    title.alignToBand = true;
    Band& columns = r.addBand(BandKind::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 20);
    columns.color = Qt::lightGray;
    columns.add(ElementKind::Label, QStringLiteral("L_Codigo"), {1, 2, 60, 14}).caption = QStringLiteral("Código");
    Band& detail = r.addBand(BandKind::Detail, QStringLiteral("DetailBand1"), 17);
    detail.add(ElementKind::DBText, QStringLiteral("T_Codigo"), {1, 1, 60, 14}).fieldName = QStringLiteral("CODIGO");
    detail.add(ElementKind::DBText, QStringLiteral("T_Texto"), {80, 1, 300, 14}).fieldName = QStringLiteral("texto");
    Band& footer = r.addBand(BandKind::PageFooter, QStringLiteral("QRBand4"), 33);
    footer.frameTop = true;
    Element& page = footer.add(ElementKind::SysData, QStringLiteral("QRSysData2"), {600, 8, 100, 14});
    // Prints "Página n de total", so every footer needs the page count of the whole layout.
    page.sysData = SysDataKind::PageNumberOfTotal;
    page.alignment = Qt::AlignRight;
    Element& at = footer.add(ElementKind::SysData, QStringLiteral("QRSysData1"), {60, 8, 100, 14});
    at.sysData = SysDataKind::DateTime;
    // A fixed print time, so the date-time text is the same on every run and can be matched
    // exactly.
    r.printDateTime = QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7));
}

std::vector<int> detailRows(const Layout& l) {
    // Zero-based row indexes of every placed detail band, page by page, so a test can check that
    // each row appears once and in order.
    std::vector<int> rows;
    for (const Page& p : l.pages)
        for (const PlacedBand* b : p.bandsOf(BandKind::Detail)) rows.push_back(b->row);
    return rows;
}

}  // namespace

TEST(ReportLayout, BandsPerPageFollowThePrintableHeight) {
    auto model = rowsModel(150);
    Report r;
    frame(r);
    r.setModel(model.get());
    const Layout l = layoutReport(r);
    // A4 portrait at 96 per inch with 10 mm margins: 1122.5 - 2 * 37.8 = 1046.9 pixels
    // between the margins; 56 + 20 above and 33 below leave room for 55 rows of 17.
    const double usable = l.paperPx.height() - l.marginsPx.top() - l.marginsPx.bottom() - 56 - 20 - 33;
    // Worked: 1046.9 - 109 = 937.9, and 937.9 / 17 = 55.2, which floors to 55 rows a page.
    const int perPage = static_cast<int>(std::floor(usable / 17));
    ASSERT_EQ(perPage, 55);
    // 150 rows at 55 a page make pages of 55, 55 and 40, so three pages.
    ASSERT_EQ(l.pageCount(), 3);
    EXPECT_TRUE(l.complete);
    for (const Page& p : l.pages) {
        ASSERT_EQ(p.bandsOf(BandKind::PageHeader).size(), 1u) << p.number;
        ASSERT_EQ(p.bandsOf(BandKind::ColumnHeader).size(), 1u);
        ASSERT_EQ(p.bandsOf(BandKind::PageFooter).size(), 1u);
        // The first band of each page, the header, starts at the top margin.
        EXPECT_EQ(p.bands.front().rect.top(), l.marginsPx.top());
        // The footer sits on the bottom margin; details never reach into it.
        const PlacedBand* footer = p.bandsOf(BandKind::PageFooter).front();
        EXPECT_DOUBLE_EQ(footer->rect.bottom(), l.paperPx.height() - l.marginsPx.bottom());
        for (const PlacedBand* d : p.bandsOf(BandKind::Detail)) EXPECT_LE(d->rect.bottom(), footer->rect.top());
    }
    EXPECT_EQ(l.pages[0].bandsOf(BandKind::Detail).size(), 55u);
    EXPECT_EQ(l.pages[1].bandsOf(BandKind::Detail).size(), 55u);
    EXPECT_EQ(l.pages[2].bandsOf(BandKind::Detail).size(), 40u);
    // Every row once, in order, with its values.
    const std::vector<int> rows = detailRows(l);
    ASSERT_EQ(rows.size(), 150u);
    for (int i = 0; i < 150; ++i) EXPECT_EQ(rows[static_cast<std::size_t>(i)], i);
    // Row index 55 is the 56th row and the first on page 2, so it sits right under header and
    // column header (56 + 20) and shows code 56.
    const PlacedBand* row56 = l.pages[1].bandsOf(BandKind::Detail).front();
    EXPECT_EQ(row56->element(QStringLiteral("T_Codigo"))->text, QStringLiteral("56"));
    EXPECT_EQ(row56->element(QStringLiteral("T_Texto"))->text, QStringLiteral("linha 56"));
    EXPECT_EQ(row56->rect.top(), l.marginsPx.top() + 56 + 20);
}

TEST(ReportLayout, PageNumbersAndPrintingTimeOnEveryPage) {
    auto model = rowsModel(120);
    Report r;
    frame(r);
    // A second page-number element with a caption; the caption is printed in front of the number.
    Element& plain = r.band(QStringLiteral("QRBand4"))->add(ElementKind::SysData, QStringLiteral("Pag"), {300, 8, 60, 14});
    plain.sysData = SysDataKind::PageNumber;
    plain.caption = QStringLiteral("Pag.: ");
    r.setModel(model.get());
    const Layout l = layoutReport(r);
    // 120 rows at 55 a page make pages of 55, 55 and 10.
    ASSERT_EQ(l.pageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const PlacedBand* footer = l.pages[static_cast<std::size_t>(i)].band(QStringLiteral("QRBand4"));
        ASSERT_NE(footer, nullptr);
        // Every footer shows a total of 3, page 1 included, so footer texts are set only once the
        // last page is known.
        EXPECT_EQ(footer->element(QStringLiteral("QRSysData2"))->text, QStringLiteral("Página %1 de 3").arg(i + 1));
        EXPECT_EQ(footer->element(QStringLiteral("Pag"))->text, QStringLiteral("Pag.: %1").arg(i + 1));
        EXPECT_EQ(footer->element(QStringLiteral("QRSysData1"))->text, QStringLiteral("09/03/2026 14:05:07"));
    }
}

TEST(ReportLayout, MemoGrowsItsBandAndPushesTheNextRowDown) {
    const QString longText = QStringLiteral("Conta contábil não informada para o histórico padrão do documento. ").repeated(12);
    auto model = rowsModel(3, [&](int r) { return r == 1 ? longText : QStringLiteral("curto"); });
    Report r;
    frame(r);
    Band& detail = *r.band(QStringLiteral("DetailBand1"));
    // The DBText is removed and a memo takes the same box (y 1, height 14) in the 17-high band.
    detail.remove(QStringLiteral("T_Texto"));
    Element& memo = detail.add(ElementKind::Memo, QStringLiteral("M_Texto"), {80, 1, 300, 14});
    memo.fieldName = QStringLiteral("TEXTO");
    r.setModel(model.get());
    const Layout l = layoutReport(r);
    const auto details = l.pages.at(0).bandsOf(BandKind::Detail);
    // All three rows fit on the first page, so their bands can be compared there.
    ASSERT_EQ(details.size(), 3u);
    EXPECT_DOUBLE_EQ(details[0]->rect.height(), 17);
    // The long row's text wraps over several lines, and its band grows with the memo.
    EXPECT_GT(details[1]->rect.height(), 17 * 5);  // several wrapped lines
    // What lies below the memo in the design (2 pixels) stays below it.
    const PlacedElement* grown = details[1]->element(QStringLiteral("M_Texto"));
    EXPECT_NEAR(details[1]->rect.bottom() - grown->rect.bottom(), 2, 0.01);
    EXPECT_EQ(grown->text, longText);  // whole, not cut
    // The third row starts exactly where the grown second row ends, with no gap and no overlap,
    // and keeps the design height.
    EXPECT_DOUBLE_EQ(details[2]->rect.top(), details[1]->rect.bottom());
    EXPECT_DOUBLE_EQ(details[2]->rect.height(), 17);
}

TEST(ReportLayout, OrientationTurnsThePaperAndWidensTheBands) {
    struct Case {
        Orientation orientation;
        double paperWidth, paperHeight;
    };
    // A4 at 96 per inch is 793.7 by 1122.5 pixels; landscape swaps the two.
    for (const Case c : {Case{Orientation::Portrait, 793.7, 1122.5}, Case{Orientation::Landscape, 1122.5, 793.7}}) {
        auto model = rowsModel(5);
        Report r;
        frame(r);
        r.page.orientation = c.orientation;
        r.setModel(model.get());
        const Layout l = layoutReport(r);
        EXPECT_NEAR(l.paperPx.width(), c.paperWidth, 0.1);
        EXPECT_NEAR(l.paperPx.height(), c.paperHeight, 0.1);
        const PlacedBand* header = l.pages.at(0).band(QStringLiteral("QRBand2"));
        // 10 mm at 96 per inch is 37.795 pixels, taken off both sides of the paper width.
        EXPECT_NEAR(header->rect.width(), l.paperPx.width() - 2 * 37.795, 0.01);
        // The title aligned to the band spans it and keeps its right alignment.
        const PlacedElement* title = header->element(QStringLiteral("QRLabel1"));
        EXPECT_DOUBLE_EQ(title->rect.right(), header->rect.right());
        EXPECT_TRUE(title->alignment & Qt::AlignRight);
    }
}

TEST(ReportLayout, EmptyDataPrintsFrameOnlyOrNothing) {
    auto model = rowsModel(0);
    // One empty model serves both cases, since the report only reads it.
    for (const bool printIfEmpty : {true, false}) {
        Report r;
        frame(r);
        r.printIfEmpty = printIfEmpty;
        r.setModel(model.get());
        const Layout l = layoutReport(r);
        EXPECT_TRUE(l.complete);
        if (printIfEmpty) {
            // With printIfEmpty set, the frame still prints on one page without detail rows, and
            // its total is 1.
            ASSERT_EQ(l.pageCount(), 1);
            EXPECT_FALSE(l.suppressed);
            EXPECT_TRUE(l.pages[0].bandsOf(BandKind::Detail).empty());
            EXPECT_EQ(l.pages[0].bandsOf(BandKind::PageHeader).size(), 1u);
            EXPECT_EQ(l.pages[0].band(QStringLiteral("QRBand4"))->element(QStringLiteral("QRSysData2"))->text,
                      QStringLiteral("Página 1 de 1"));
        } else {
            // Without it no page is made and the layout is marked suppressed; the preview test
            // shows that case as a message.
            EXPECT_EQ(l.pageCount(), 0);
            EXPECT_TRUE(l.suppressed);
        }
    }
}

TEST(ReportLayout, FirstAndLastPageSwitchesAndBandEvents) {
    auto model = rowsModel(100);
    Report r;
    frame(r);
    // The page header is left off page 1, and the footer is left off the last page.
    r.band(QStringLiteral("QRBand2"))->printOnFirstPage = false;
    r.band(QStringLiteral("QRBand4"))->printOnLastPage = false;
    int headerEvents = 0;
    r.band(QStringLiteral("QRBand2"))->beforePrint = [&](Band& b, bool&) {
        ++headerEvents;
        b.element(QStringLiteral("QRLabel1"))->caption = QStringLiteral("Cabeçalho %1").arg(headerEvents);
    };
    bool reportEvent = false;
    r.beforePrint = [&](Report&, bool&) { reportEvent = true; };
    r.setModel(model.get());
    const Layout l = layoutReport(r);
    // Page 1 has only the column header and the footer: 1046.9 - 20 - 33 = 993.9 gives room for 58
    // rows of 17, and the other 42 rows go to page 2.
    ASSERT_EQ(l.pageCount(), 2);
    EXPECT_TRUE(reportEvent);
    EXPECT_TRUE(l.pages[0].bandsOf(BandKind::PageHeader).empty());
    ASSERT_EQ(l.pages[1].bandsOf(BandKind::PageHeader).size(), 1u);
    // The header's event runs only where the header prints, which is once, on page 2. The caption
    // it sets appears in that page's text.
    EXPECT_EQ(headerEvents, 1);
    EXPECT_EQ(l.pages[1].band(QStringLiteral("QRBand2"))->element(QStringLiteral("QRLabel1"))->text,
              QStringLiteral("Cabeçalho 1"));
    // The footer does print on page 1, which is not the last page.
    EXPECT_EQ(l.pages[0].bandsOf(BandKind::PageFooter).size(), 1u);
    EXPECT_TRUE(l.pages[1].bandsOf(BandKind::PageFooter).empty());
    // Without a header on page 1 the column headers start at the margin and one more row fits.
    EXPECT_EQ(l.pages[0].bandsOf(BandKind::Detail).size(), 58u);

    Report skipping;
    frame(skipping);
    // The counter continues from 1, so its increments run 2, 3, 4 and so on: every other row
    // prints, 50 of 100. The element check passes because the frame's detail band holds T_Codigo.
    skipping.band(QStringLiteral("DetailBand1"))->beforePrint = [&](Band& b, bool& print) {
        print = b.element(QStringLiteral("T_Codigo")) != nullptr && (++headerEvents % 2 == 0);
    };
    bool no = false;
    skipping.setModel(model.get());
    const Layout half = layoutReport(skipping);
    EXPECT_EQ(detailRows(half).size(), 50u);
    Report refused;
    frame(refused);
    refused.setModel(model.get());
    // A report event that sets print to false suppresses the whole report: no pages, as with empty
    // data and printIfEmpty off.
    refused.beforePrint = [&](Report&, bool& print) { print = no; };
    const Layout none = layoutReport(refused);
    EXPECT_EQ(none.pageCount(), 0);
    EXPECT_TRUE(none.suppressed);
}

TEST(ReportLayout, AutoSizedTextKeepsTheEdgeOfItsAlignment) {
    auto model = rowsModel(1);
    Report r;
    frame(r);
    Band& detail = *r.band(QStringLiteral("DetailBand1"));
    // Right-aligned and auto-sized: its design box at x 400 with width 50 is resized to its text,
    // while its right edge stays at 450.
    Element& right = detail.add(ElementKind::DBText, QStringLiteral("Right"), {400, 1, 50, 14});
    right.fieldName = QStringLiteral("TEXTO");
    right.alignment = Qt::AlignRight;
    Element& fixed = detail.add(ElementKind::DBText, QStringLiteral("Fixed"), {500, 1, 50, 14});
    fixed.fieldName = QStringLiteral("TEXTO");
    // With auto-size off, the placed box keeps the design size, shifted only by the left margin
    // and the band's top.
    fixed.autoSize = false;
    r.setModel(model.get());
    const Layout l = layoutReport(r);
    const PlacedBand* d = l.pages.at(0).bandsOf(BandKind::Detail).front();
    const double left = l.marginsPx.left();
    EXPECT_DOUBLE_EQ(d->element(QStringLiteral("Right"))->rect.right(), left + 450);
    EXPECT_GT(d->element(QStringLiteral("Right"))->rect.width(), 20);
    EXPECT_NE(d->element(QStringLiteral("Right"))->rect.width(), 50);
    EXPECT_EQ(d->element(QStringLiteral("Fixed"))->rect, QRectF(left + 500, d->rect.top() + 1, 50, 14));
}

TEST(ReportFonts, DesignFamiliesMapToInstalledMetricCompatibleFonts) {
    for (const char* family : {"MS Sans Serif", "Arial"}) {
        // 8 points at 96 per inch is 8 × 96 / 72 = 10.67 pixels, which rounds to 11.
        const QFont f = reportFont(FontSpec{QLatin1String(family), 8, false, false, false, Qt::black});
        EXPECT_EQ(QFontInfo(f).family(), QStringLiteral("Liberation Sans")) << family;
        EXPECT_EQ(f.pixelSize(), 11);  // 8 points at 96 per inch
    }
    EXPECT_EQ(installedFamily(QStringLiteral("Courier New")), QStringLiteral("Liberation Mono"));
    // A family with no mapping falls back to DejaVu Sans.
    EXPECT_EQ(installedFamily(QStringLiteral("No Such Family")), QStringLiteral("DejaVu Sans"));
}

TEST(ReportModel, QueryModelFeedsFieldsByName) {
    // Resets the global format so that the date below prints as dd/mm/yyyy, whatever an earlier
    // test set.
    vx::db::FormatSettings::current() = vx::db::FormatSettings{};  // dd/mm/yyyy
    vx::test::TestDatabase db;
    db.exec("INSERT INTO VOREX_FIS.INCONSISTENCIA_CONTABILIZACAO (DATA, ESPECIE, DOCUMENTO, CODIGO_EMPRESA, DESCRICAO_ERRO) "
            "VALUES (TO_DATE('05/02/2026', 'DD/MM/YYYY'), 'NF', '123', 1, 'sem conta')");
    const vx::db::DbHandle handle = vx::db::Session::defaultSession().registerConnection(db.shared());
    vx::db::Database database;
    database.setDatabaseName(QStringLiteral("Rpt_Base"));
    database.setHandle(handle);
    vx::db::Query q;
    q.setDatabaseName(QStringLiteral("Rpt_Base"));
    q.setSQLText(QStringLiteral("select i.* from vorex_fis.inconsistencia_contabilizacao i"));
    // The model reads rows through the query and follows its state: no rows while it is closed,
    // its one row after open, and none again after close.
    QueryModel model(nullptr, &q);
    Report r;
    r.setModel(&model);
    EXPECT_EQ(r.rowCount(), 0);  // closed
    q.open();
    ASSERT_EQ(r.rowCount(), 1);
    // Field names resolve regardless of case, and the date prints in the short date format; an
    // unknown name gives -1.
    EXPECT_EQ(r.fieldText(0, QStringLiteral("documento")), QStringLiteral("123"));
    EXPECT_EQ(r.fieldText(0, QStringLiteral("DATA")), QStringLiteral("05/02/2026"));
    EXPECT_EQ(r.columnOf(QStringLiteral("NO_FIELD")), -1);
    q.close();
    EXPECT_EQ(r.rowCount(), 0);
    // The database is closed before its handle is released.
    database.close();
    vx::db::Session::defaultSession().releaseHandle(handle);
}

TEST(ReportPdf, PdfHoldsThePagesTexts) {
    auto model = rowsModel(70, [](int r) { return QStringLiteral("Documento %1 ação").arg(r + 1); });
    Report r;
    frame(r);
    r.setModel(model.get());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    exportPdf(r, pdf);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString meta = QString::fromUtf8(info.readAllStandardOutput());
    // 70 rows fill 55 on page 1 and 15 on page 2; the size in points that pdfinfo reports is A4
    // portrait.
    EXPECT_TRUE(meta.contains(QRegularExpression(QStringLiteral("Pages:\\s+2")))) << meta.toStdString();
    EXPECT_TRUE(meta.contains(QStringLiteral("595 x 842 pts (A4)"))) << meta.toStdString();  // portrait
    QProcess text;
    // -layout keeps the text's arrangement on the page, and "-" sends the text to standard output,
    // which is read back here.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    for (const QString& expected : {QStringLiteral("Título do Relatório"), QStringLiteral("Documento 1 ação"),
                                    QStringLiteral("Documento 70 ação"), QStringLiteral("Página 1 de 2"),
                                    QStringLiteral("Página 2 de 2"), QStringLiteral("09/03/2026 14:05:07")})
        EXPECT_TRUE(out.contains(expected)) << expected.toStdString() << "\n" << out.toStdString();
    // A folder that does not exist: a clear message, no file.
    try {
        // A folder that does not exist makes the export throw a vx::Exception whose message is
        // checked below.
        exportPdf(r, dir.filePath(QStringLiteral("no/such/r.pdf")));
        FAIL() << "no failure";
    } catch (const vx::Exception& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível gravar o arquivo"))) << e.message().toStdString();
    }
}

TEST(ReportPreview, EmptyReportShowsAMessageInsteadOfAPreview) {
    auto model = rowsModel(0);
    Report r;
    frame(r);
    r.printIfEmpty = false;
    r.setModel(model.get());
    vx::ui::ScriptedDialogs dialogs;
    // The information message needs an answer, so Ok is queued before the call.
    dialogs.answer(vx::ui::Answer::Ok);
    // With no rows and printIfEmpty off, the preview shows one information message with the
    // empty-report text instead of pages.
    previewReport(r, nullptr, dialogs);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, emptyReportMessage());
    EXPECT_EQ(dialogs.shown()[0].kind, vx::ui::MessageKind::Information);
}

TEST(ReportPreview, FirstPageShowsBeforeTheLastIsLaidOutAndPdfIsSaved) {
    auto model = rowsModel(3000);
    Report r;
    frame(r);
    r.setModel(model.get());
    // The engine is handed over to the preview, which owns it from here on.
    auto engine = std::make_unique<LayoutEngine>(r);
    PreviewDialog preview(std::move(engine));
    // 3000 rows take many pages, and the preview shows page 1 before the layout is complete; the
    // label therefore reads "1 de 1+".
    EXPECT_GE(preview.layout().pageCount(), 1);
    EXPECT_FALSE(preview.layoutComplete());
    EXPECT_EQ(preview.findChild<QLabel*>(QStringLiteral("L_Pagina"))->text(), QStringLiteral("Página 1 de 1+"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("p.pdf"));
    // The chooser replaces the file dialog: it checks the suggested name (the title plus .pdf) and
    // returns the temporary path.
    preview.setFileChooser([&](QWidget*, const QString& suggested) {
        EXPECT_EQ(suggested, QStringLiteral("Teste.pdf"));
        return pdf;
    });
    // Going to the last page finishes the layout, after which the label shows the real total in
    // both places.
    preview.findChild<QPushButton*>(QStringLiteral("B_Ultima"))->click();
    EXPECT_TRUE(preview.layoutComplete());
    EXPECT_EQ(preview.currentPage(), preview.layout().pageCount() - 1);
    EXPECT_EQ(preview.findChild<QLabel*>(QStringLiteral("L_Pagina"))->text(),
              QStringLiteral("Página %1 de %1").arg(preview.layout().pageCount()));
    preview.findChild<QPushButton*>(QStringLiteral("B_SalvarPdf"))->click();
    // More than 1000 bytes shows that a real PDF was written at the chosen path.
    EXPECT_TRUE(QFileInfo(pdf).size() > 1000);
    // Zoom: 100 % is 1; the page width is wider than the whole page.
    preview.findChild<QPushButton*>(QStringLiteral("B_Zoom100"))->click();
    EXPECT_DOUBLE_EQ(preview.zoomFactor(), 1.0);
    preview.setZoom(PreviewDialog::Zoom::WholePage);
    const double whole = preview.zoomFactor();
    preview.setZoom(PreviewDialog::Zoom::PageWidth);
    EXPECT_GE(preview.zoomFactor(), whole);
}

TEST(ReportPreview, EveryCaptionOfTheToolBarStaysWholeAtAnyWidth) {
    auto model = rowsModel(40);
    Report r;
    frame(r);
    r.setModel(model.get());
    PreviewDialog preview(std::make_unique<LayoutEngine>(r));
    // Normal window state, so the window takes the sizes that are set below.
    preview.setWindowState(Qt::WindowNoState);
    preview.show();
    QList<QWidget*> captions;
    for (QPushButton* b : preview.findChildren<QPushButton*>()) captions << b;
    captions << preview.findChild<QLabel*>(QStringLiteral("L_Pagina"));
    // Ten push buttons and the page label.
    ASSERT_EQ(captions.size(), 11);
    int rowsAtNarrowest = 0;
    // From wide to narrow: at each width every caption is checked, and the distinct rows of button
    // groups are counted.
    for (const int width : {1400, 900, 700, 500, 380}) {
        SCOPED_TRACE(width);
        preview.resize(width, 600);
        QApplication::processEvents();
        // The window may stay wider than asked only as far as its minimum size hint requires.
        EXPECT_LE(preview.width(), std::max(width, preview.minimumSizeHint().width()));
        QSet<int> rows;
        for (QWidget* w : captions) {
            const QRect inWindow(w->mapTo(&preview, QPoint(0, 0)), w->size());
            // Whole: as wide as its caption asks and inside the window.
            EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
            EXPECT_TRUE(preview.rect().contains(inWindow)) << w->objectName().toStdString();
            rows.insert(w->parentWidget()->y());  // the group of buttons it sits in
        }
        // The page itself keeps most of the window.
        const auto* page = preview.findChild<QWidget*>(QStringLiteral("W_Pagina"));
        EXPECT_GT(page->height(), preview.height() / 2);
        if (width == 1400) {
            // At 1400 pixels all groups sit on one row.
            EXPECT_EQ(rows.size(), 1);
        }
        rowsAtNarrowest = static_cast<int>(rows.size());
    }
    EXPECT_GE(rowsAtNarrowest, 2);  // a narrow window takes a second row
}

TEST(ReportPrint, TheMessageSaysWhereThePrintWent) {
    // The printer name is quoted and its message ends in a full stop; the file path stands bare,
    // with no full stop.
    const std::pair<PrintDestination, const char*> cases[] = {
        {{PrintDestination::Kind::Printer, QStringLiteral("HP_LaserJet_Financeiro")},
         "Relatório enviado para a impressora \"HP_LaserJet_Financeiro\"."},
        {{PrintDestination::Kind::File, QStringLiteral("/home/ana/relatorios/Inconsistências.pdf")},
         "Relatório gravado no arquivo /home/ana/relatorios/Inconsistências.pdf"},
    };
    for (const auto& [destination, text] : cases) EXPECT_EQ(printedMessage(destination), QString::fromUtf8(text));
}

TEST(ReportPrint, WithoutAPrinterTheFolderForPdfFilesTakesThePrint) {
    auto model = rowsModel(3);
    Report r;
    frame(r);
    r.setModel(model.get());
    QTemporaryDir dir;
    // The variable is set only around the call, so no later test sees it; the file is named after
    // the report title.
    qputenv("VOREX_REPORT_PDF_DIR", dir.path().toLocal8Bit());
    const PrintDestination destination = printToDefaultPrinter(r);
    qunsetenv("VOREX_REPORT_PDF_DIR");
    EXPECT_EQ(destination.kind, PrintDestination::Kind::File);
    EXPECT_EQ(destination.name, dir.filePath(QStringLiteral("Teste.pdf")));
    EXPECT_GT(QFileInfo(destination.name).size(), 1000);
}

TEST(ReportLayout, ImagesStretchIntoTheirBoxAndDisabledElementsStayOut) {
    auto model = rowsModel(1);
    Report r;
    frame(r);
    Band& header = *r.band(QStringLiteral("QRBand2"));
    // A 300 by 100 image placed in a 146 by 47 box.
    Element& logo = header.add(ElementKind::Image, QStringLiteral("QRImage1"), {0, 4, 146, 47});
    logo.image = QImage(300, 100, QImage::Format_RGB32);
    logo.image.fill(Qt::red);
    header.add(ElementKind::Line, QStringLiteral("QRShape1"), {0, 52, 700, 4});
    Element& hidden = header.add(ElementKind::Label, QStringLiteral("Hidden"), {0, 0, 10, 10});
    hidden.caption = QStringLiteral("não sai");
    hidden.enabled = false;
    r.setModel(model.get());
    const Layout l = layoutReport(r);
    const PlacedBand* h = l.pages.at(0).band(QStringLiteral("QRBand2"));
    const PlacedElement* image = h->element(QStringLiteral("QRImage1"));
    ASSERT_NE(image, nullptr);
    // The placed box is the design box shifted by the margins, not the image's own size, which the
    // element keeps unchanged.
    EXPECT_EQ(image->rect, QRectF(l.marginsPx.left(), l.marginsPx.top() + 4, 146, 47));
    EXPECT_EQ(image->image.size(), QSize(300, 100));
    EXPECT_NE(h->element(QStringLiteral("QRShape1")), nullptr);
    // A disabled element is not placed at all.
    EXPECT_EQ(h->element(QStringLiteral("Hidden")), nullptr);
    // Painted: the logo's box is red, the line crosses the middle of its box.
    QImage sheet(l.paperPx.toSize(), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    PageRenderer().paint(painter, l, 0);
    painter.end();
    const QPointF inLogo = image->rect.center();
    EXPECT_EQ(sheet.pixelColor(inLogo.toPoint()), QColor(Qt::red));
    const QRectF line = h->element(QStringLiteral("QRShape1"))->rect;
    // 300 pixels into the line's box, at its vertical middle, the sheet is black.
    EXPECT_EQ(sheet.pixelColor(QPoint(static_cast<int>(line.left() + 300), static_cast<int>(line.center().y()))),
              QColor(Qt::black));
}
