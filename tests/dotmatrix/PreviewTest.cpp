// The preview as the user meets it (real widgets, offscreen): navigation,
// zoom, printing from it, a printer failure shown in it and the job saved from
// it; the page drawing at true pitch and line spacing; the PDF of the pages.

#include "DotMatrixSupport.h"
#include "platform/dotmatrix/EscpWriter.h"
#include "platform/dotmatrix/PageRenderer.h"
#include "platform/dotmatrix/PdfExport.h"
#include "platform/dotmatrix/PreviewDialog.h"
#include "platform/dotmatrix/PrinterChoice.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace vx::dotmatrix {
namespace {

// Runs body on the preview dialog once it is shown modally, then closes it by
// its button. A watchdog closes whatever modal is left, so a failing test
// cannot hang.
class PreviewDriver {
public:
    // The driver must be constructed before the blocking call that shows the preview, because both
    // timers only fire from the event loop that the modal dialog runs. Polling every 20 ms finds
    // the dialog once it is the active modal widget, and the 10-second watchdog is the only exit
    // if the body never runs or the close button is missing.
    explicit PreviewDriver(std::function<void(PreviewDialog&)> body) : body_(std::move(body)) {
        poll_.setInterval(20);
        QObject::connect(&poll_, &QTimer::timeout, [this] { tryRun(); });
        poll_.start();
        watchdog_.setSingleShot(true);
        // The watchdog is single-shot and is not stopped after the body runs, so it stays armed
        // until the driver is destroyed at the end of the test.
        QObject::connect(&watchdog_, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        });
        watchdog_.start(10000);
    }
    bool ran() const { return ran_; }

private:
    // Each timeout checks again for the dialog, so timeouts that fire before the dialog is shown
    // simply do nothing.
    void tryRun() {
        auto* dialog = qobject_cast<PreviewDialog*>(QApplication::activeModalWidget());
        if (!dialog || ran_) return;
        // The flag is set before the body runs, so a poll that fires inside a nested event loop
        // opened by the body returns early instead of running the body a second time.
        ran_ = true;
        poll_.stop();
        body_(*dialog);
        // The dialog is closed through its own button so that the blocking call returns normally;
        // if no button has that name, the dialog stays open until the watchdog closes it.
        if (auto* close = dialog->findChild<QPushButton*>(QStringLiteral("B_Fechar"))) close->click();
    }

    std::function<void(PreviewDialog&)> body_;
    QTimer poll_;
    QTimer watchdog_;
    bool ran_ = false;
};

// A missing child is reported as a non-fatal failure carrying its object name, and the test then
// carries on with a null pointer.
template <typename T>
T* child(QWidget& parent, const char* name) {
    T* widget = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

QString pageLabel(PreviewDialog& dialog) {
    return child<QLabel>(dialog, "L_Pagina")->text();
}

// A component with the real preview and a recorded printer; three forms.
std::unique_ptr<TRDprint> threeBillsWithPreview(vx::test::PrintLog& log) {
    // Builds three pages on a 48-line form, with output sent to the recorded printer, so a print
    // from the preview only appends to the log.
    auto rd = std::make_unique<TRDprint>();
    rd->setObjectName(QStringLiteral("RDprint1"));
    vx::test::setFreightBillForm(*rd, 48);
    rd->setPrinterOutput(std::make_unique<vx::test::RecordingOutput>(log));
    rd->Abrir();
    // The page break is issued only between bills, so three bills give three pages and no trailing
    // empty one.
    for (int bill = 1; bill <= 3; ++bill) {
        if (bill > 1) rd->Novapagina();
        rd->ImpF(6, 86, QStringLiteral("5.352"), P10);
        rd->ImpF(10, 11, QStringLiteral("Remetente %1 — São José").arg(bill), P10);
        rd->ImpD(32, 16, QStringLiteral("1234,50"), P17);
    }
    return rd;
}

TEST(DotMatrixPreview, NavigatesZoomsAndPrintsTheJob) {
    QTemporaryDir config;  // the printer picked is remembered there
    // Pointing XDG_CONFIG_HOME at the temporary directory starts the test with no remembered
    // printer and keeps the user's own settings untouched.
    const vx::test::ScopedEnvironment xdg("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    vx::test::PrintLog log;
    auto rd = threeBillsWithPreview(log);
    PreviewDriver driver([&](PreviewDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Emissão dos Fretes"));
        EXPECT_TRUE(dialog.isModal());
        EXPECT_EQ(pageLabel(dialog), QStringLiteral("Página 1 de 3"));
        // On the first page the backward button is disabled, and on the last page the forward
        // button is disabled, as checked after jumping to the end.
        EXPECT_FALSE(child<QPushButton>(dialog, "B_Anterior")->isEnabled());
        child<QPushButton>(dialog, "B_Proxima")->click();
        EXPECT_EQ(pageLabel(dialog), QStringLiteral("Página 2 de 3"));
        child<QPushButton>(dialog, "B_Ultima")->click();
        EXPECT_EQ(pageLabel(dialog), QStringLiteral("Página 3 de 3"));
        EXPECT_FALSE(child<QPushButton>(dialog, "B_Proxima")->isEnabled());
        child<QPushButton>(dialog, "B_Primeira")->click();
        // The page number here is zero-based, while the label counts from one.
        EXPECT_EQ(dialog.currentPage(), 0);

        // The sheet is the form: 140 columns at 17 cpi by 48 lines at 6 per inch.
        QWidget* sheet = child<QWidget>(dialog, "W_Pagina");
        // The size is taken at the starting zoom of 1, so it serves as the base for the doubled
        // size checked below.
        const QSize atFull = sheet->size();
        const double dpi = sheet->logicalDpiX();
        // The widget is 24 px larger than the page in each direction. At 96 dpi, for example, the
        // page is 140/17·96 ≈ 790.6 px wide and 48/6 = 8 in, or 768 px, high, each within 2 px.
        EXPECT_NEAR(atFull.width() - 24, 140.0 / 17.0 * dpi, 2.0);
        EXPECT_NEAR(atFull.height() - 24, 8.0 * dpi, 2.0);
        auto* zoom = child<QComboBox>(dialog, "CB_Zoom");
        zoom->setCurrentIndex(zoom->findData(2.0));
        EXPECT_DOUBLE_EQ(dialog.zoom(), 2.0);
        // Only the page area doubles; the 24 px around it stays the same at every zoom.
        EXPECT_NEAR(sheet->width() - 24, 2.0 * (atFull.width() - 24), 2.0);
        EXPECT_NEAR(sheet->height() - 24, 2.0 * (atFull.height() - 24), 2.0);

        auto* print = child<QPushButton>(dialog, "B_Imprimir");
        // The visibility check is relative to the dialog, so it holds under the offscreen
        // platform, where the dialog itself never appears on a screen.
        EXPECT_TRUE(print->isVisibleTo(&dialog));
        // Replacing the chooser avoids the printer question dialog. The queue name it returns is
        // what the log must show as the destination.
        dialog.setPrinterChooser([](QWidget*, const std::optional<QString>&) { return QStringLiteral("matricial"); });
        print->click();
        auto* status = child<QLabel>(dialog, "L_Status");
        EXPECT_TRUE(status->isVisibleTo(&dialog));
        // The status label is shown after every print, and only its "failure" property tells
        // success from failure; the label text is printed to help diagnose a failed check.
        EXPECT_FALSE(status->property("failure").toBool()) << status->text().toStdString();
    });
    rd->Fechar();  // returns when the preview is closed
    EXPECT_TRUE(driver.ran());
    // Once the call returns, no modal is left open, which means the close button ended the preview
    // rather than the watchdog.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(log.sent.size(), 1u);
    EXPECT_EQ(log.sent[0], escpBytes(*rd->lastJob()));
    EXPECT_EQ(log.destinations[0].copies, 1);
    // "matricial" is not a port name, so the job goes to the spooler queue of that name and not to
    // a device.
    EXPECT_TRUE(log.destinations[0].useSpooler);
    EXPECT_EQ(log.destinations[0].queue, QStringLiteral("matricial"));
}

TEST(DotMatrixPreview, InactivePrintButtonIsNotOffered) {
    vx::test::PrintLog log;
    auto rd = threeBillsWithPreview(log);
    // The option is set after the pages are written and before the preview is shown, and the check
    // shows it still takes effect.
    rd->OpcoesPreview.BotaoImprimir = PrintButton::Inativo;
    PreviewDriver driver([&](PreviewDialog& dialog) {
        auto* print = child<QPushButton>(dialog, "B_Imprimir");
        EXPECT_FALSE(print->isVisibleTo(&dialog));
        // Even a direct call to print, which bypasses the hidden button, must leave the log empty.
        dialog.printJob();  // not even by a direct call
        EXPECT_TRUE(child<QPushButton>(dialog, "B_Salvar")->isVisibleTo(&dialog));
    });
    rd->Fechar();
    EXPECT_TRUE(driver.ran());
    EXPECT_TRUE(log.sent.empty());
}

TEST(DotMatrixPreview, APrinterFailureIsShownAndTheJobCanBeSaved) {
    QTemporaryDir dir;
    const vx::test::ScopedEnvironment xdg("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    auto rd = std::make_unique<TRDprint>();
    vx::test::setFreightBillForm(*rd);
    // This test uses no recording output; with the spooler turned off, the job is written to the
    // port, and the path given does not exist, so printing fails.
    rd->UsaGerenciadorImpr = false;
    rd->PortaComunicacao = QStringLiteral("/dev/vorex-no-such-printer");  // the real output
    rd->Abrir();
    rd->Imp(3, 120, QStringLiteral("000042"));
    rd->Novapagina();
    rd->Imp(3, 120, QStringLiteral("000043"));
    const QString prn = dir.filePath(QStringLiteral("fretes.prn"));
    const QString pdf = dir.filePath(QStringLiteral("fretes.pdf"));
    QString suggested;
    PreviewDriver driver([&](PreviewDialog& dialog) {
        // The chooser names the same missing device, so the print attempted from the preview
        // fails.
        dialog.setPrinterChooser(
            [](QWidget*, const std::optional<QString>&) { return QStringLiteral("/dev/vorex-no-such-printer"); });
        child<QPushButton>(dialog, "B_Imprimir")->click();
        auto* status = child<QLabel>(dialog, "L_Status");
        EXPECT_TRUE(status->property("failure").toBool());
        // The failure message names the destination, so the user can see which printer was tried.
        EXPECT_TRUE(status->text().contains(QStringLiteral("/dev/vorex-no-such-printer"))) << status->text().toStdString();
        EXPECT_TRUE(dialog.isVisible());  // still open: nothing is lost

        // The file chooser captures target by reference, so changing target between clicks changes
        // what each save returns: first the .prn path, then the .pdf path, then an empty path.
        QString target = prn;
        dialog.setFileChooser([&](QWidget*, const QString& name) {
            suggested = name;
            return target;
        });
        child<QPushButton>(dialog, "B_Salvar")->click();
        // A successful save clears the failure state left by the failed print.
        EXPECT_FALSE(status->property("failure").toBool()) << status->text().toStdString();
        target = pdf;
        child<QPushButton>(dialog, "B_Salvar")->click();
        target.clear();  // cancelled: nothing happens
        child<QPushButton>(dialog, "B_Salvar")->click();
    });
    rd->Fechar();  // the failure stayed in the preview
    EXPECT_TRUE(driver.ran());
    // The name suggested to the file chooser is built from the job title plus ".prn".
    EXPECT_EQ(suggested, QStringLiteral("Emissão dos Fretes.prn"));
    QFile saved(prn);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), escpBytes(*rd->lastJob()));
    QFile savedPdf(pdf);
    ASSERT_TRUE(savedPdf.open(QIODevice::ReadOnly));
    // A PDF file is recognised only by its "%PDF" header here; its pages are checked in the PDF
    // test.
    EXPECT_TRUE(savedPdf.readAll().startsWith("%PDF"));
}

// Ink of an image: the bounding box of its dark pixels within rows [top, bottom).
QRect inkBox(const QImage& image, int top, int bottom) {
    // The rows are clamped to the image, and a pixel counts as ink when qGray < 128. Uniting
    // one-pixel rectangles into an initially null rectangle gives the bounding box, which stays
    // null when nothing is dark.
    QRect box;
    for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    return box;
}

struct PitchCase {
    const char* name;
    Style style;
    // P17 is checked at 120/7 ≈ 17.14 characters per inch, not at 17.
    double charactersPerInch;  // as printed
};

class DotMatrixPageDrawing : public ::testing::TestWithParam<PitchCase> {};

TEST_P(DotMatrixPageDrawing, CharactersTakeTheirTruePitchAtTheirCell) {
    // The glyph positions depend on this monospaced font; without it the test stops with the
    // install hint instead of failing on measurements.
    ASSERT_TRUE(QFontInfo(QFont(QStringLiteral("DejaVu Sans Mono"))).family().contains(QStringLiteral("DejaVu")))
        << "fonts-dejavu-core is needed to draw the pages";
    const PitchCase& c = GetParam();
    PageSetup setup;
    // 36 lines at 6 per inch give the 6-inch sheet height asserted below.
    setup.lines = 36;
    setup.columns = 140;
    setup.defaultSize = FontSize::S17cpp;
    JobComposer composer(setup, QString());
    const int line = 7;
    // Columns count from 1, so 34 cells of 1/17 in lie before this column on the 17-cpi default
    // grid, which puts its left edge at 600 px at 300 dpi.
    const int column = 35;  // two inches from the left edge
    // Two letters 19 cells apart: the distance between their left edges is
    // 19 cells of the printed pitch, whatever the glyphs' side bearings.
    composer.place(line, column, QStringLiteral("H") + QString(18, QLatin1Char(' ')) + QStringLiteral("H"), c.style);
    const PageModel job = std::move(composer).finish();

    constexpr double dpi = 300;
    const PageRenderer renderer(setup);
    const QSizeF inches = renderer.sheetInches(job.pages[0]);
    EXPECT_DOUBLE_EQ(inches.height(), 6.0);
    QImage image(qRound(inches.width() * dpi), qRound(inches.height() * dpi), QImage::Format_RGB32);
    // Red has qGray = 87, which is below the ink threshold, so any part of the image that the
    // sheet leaves uncovered would show up as ink.
    image.fill(Qt::red);
    {
        QPainter painter(&image);
        // The painter is scoped so that painting is finished before any pixel is read.
        renderer.render(painter, job.pages[0], dpi);
    }
    // A white top-left corner confirms that the render paints the paper background over the red
    // fill.
    EXPECT_EQ(image.pixel(0, 0), QColor(Qt::white).rgb());  // the sheet covers the image

    const double lineHeight = dpi / 6;
    const QRect ink = inkBox(image, 0, image.height());
    ASSERT_FALSE(ink.isEmpty());
    // Within its line.
    EXPECT_GE(ink.top(), (line - 1) * lineHeight - 1);
    EXPECT_LE(ink.bottom(), line * lineHeight + 1);

    // A cell is 30 px at P10, 17.5 px at P17 and 60 px at P5.
    const double cell = dpi / c.charactersPerInch;
    const double left = 2.0 * dpi;
    EXPECT_GE(ink.left(), left - 1);
    // The first glyph may start up to 0.35 of a cell right of its cell edge, which allows for the
    // glyph's side bearing.
    EXPECT_LE(ink.left(), left + 0.35 * cell);
    // Cropping from 10 cells right of the first glyph's cell leaves out the first H, so the ink
    // box of the crop starts at the second H.
    const QRect second = inkBox(image.copy(qRound(left + 10 * cell), 0, image.width(), image.height()), 0,
                                image.height());
    ASSERT_FALSE(second.isEmpty());
    const double secondLeft = left + 10 * cell;
    // The crop offset is added back to get the second glyph's absolute left edge; at P10 the gap
    // must be 19 × 30 = 570 px, within 1.5 px.
    EXPECT_NEAR(qRound(secondLeft) + second.left() - ink.left(), 19 * cell, 1.5);
}

// Each case's name becomes the test-name suffix. The bold case checks that emphasis does not
// change the pitch, and the default Style case checks that the 17-cpi default applies.
INSTANTIATE_TEST_SUITE_P(Cases, DotMatrixPageDrawing,
                         ::testing::Values(PitchCase{"P10", P10, 10}, PitchCase{"P12", P12, 12},
                                           PitchCase{"P15", P15, 15}, PitchCase{"P17", P17, 120.0 / 7.0},
                                           PitchCase{"P20", P20, 20}, PitchCase{"expanded", P5, 5},
                                           PitchCase{"default_is_17", Style(), 120.0 / 7.0},
                                           PitchCase{"bold_P10", P10 | FontFlag::Bold, 10}),
                         [](const ::testing::TestParamInfo<PitchCase>& info) { return std::string(info.param.name); });

TEST(DotMatrixPageDrawing, ASheetGrowsForItemsBelowTheForm) {
    PageSetup setup;
    setup.lines = 36;
    JobComposer composer(setup, QString());
    composer.place(40, 1, QStringLiteral("x"), Style());
    const PageModel job = std::move(composer).finish();
    // The sheet grows to reach the item, to 40/6 ≈ 6.67 in instead of the form's 6 in.
    EXPECT_DOUBLE_EQ(PageRenderer(setup).sheetInches(job.pages[0]).height(), 40.0 / 6.0);
}

TEST(DotMatrixPdf, OnePdfPageOfTheFormSizePerPage) {
    PageSetup setup;
    setup.lines = 36;
    setup.columns = 140;
    setup.defaultSize = FontSize::S17cpp;
    // This job gets a title here, while the drawing tests pass an empty one.
    JobComposer composer(setup, QStringLiteral("Emissão dos Fretes"));
    composer.place(3, 120, QStringLiteral("000042"), Style());
    composer.newPage();
    composer.place(3, 120, QStringLiteral("000043"), Style());
    // The newPage after the last item leaves an empty third page, and it still gets its own PDF
    // page.
    composer.newPage();
    const PageModel job = std::move(composer).finish();
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    writePdf(job, buffer);
    const QByteArray pdf = buffer.data();
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    int pages = 0;
    // Every "/Type /Page" match is counted except those followed by "s", which are the page-tree
    // node. The pattern is 11 characters long, so the character checked is the one just after it.
    for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0; at = pdf.indexOf("/Type /Page", at + 1))
        if (pdf.mid(at + 11, 1) != "s") ++pages;
    EXPECT_EQ(pages, 3);
    // 140 columns at 17 cpi by 6 inches, in points.
    const QByteArray box = QByteArray("/MediaBox [0 0 ") + QByteArray::number(140.0 / 17.0 * 72, 'f', 0).left(3);
    EXPECT_TRUE(pdf.contains(box)) << pdf.left(2000).toStdString();
}

TEST(DotMatrixPreview, AnEmptyJobSaysThereIsNothingToPrintAndOffersNothing) {
    vx::test::PrintLog log;
    auto rd = std::make_unique<TRDprint>();
    vx::test::setFreightBillForm(*rd);
    rd->setPrinterOutput(std::make_unique<vx::test::RecordingOutput>(log));
    rd->Abrir();
    bool asked = false;
    PreviewDriver driver([&](PreviewDialog& dialog) {
        // The job has no items because nothing is written between opening and closing.
        EXPECT_TRUE(dialog.isEmptyJob());
        auto* status = child<QLabel>(dialog, "L_Status");
        EXPECT_TRUE(status->isVisibleTo(&dialog));
        EXPECT_EQ(status->text(), QStringLiteral("Não há nada a imprimir."));
        EXPECT_FALSE(child<QPushButton>(dialog, "B_Imprimir")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(dialog, "B_Salvar")->isEnabled());
        // Both choosers set the same flag, so a single check proves that neither was asked.
        dialog.setPrinterChooser([&](QWidget*, const std::optional<QString>&) {
            asked = true;
            return std::optional<QString>(QStringLiteral("matricial"));
        });
        dialog.setFileChooser([&](QWidget*, const QString&) {
            asked = true;
            return SaveChoice(QStringLiteral("/tmp/vorex-never-written.prn"));
        });
        dialog.printJob();  // not even by direct calls
        dialog.saveJob();
    });
    rd->Fechar();
    EXPECT_TRUE(driver.ran());
    EXPECT_FALSE(asked);
    EXPECT_TRUE(log.sent.empty());
    // The component's own print calls, to the default output and to a named queue, also refuse an
    // empty job.
    rd->print(*rd->lastJob());  // nor by the component: a blank form would be fed
    rd->printTo(*rd->lastJob(), QStringLiteral("matricial"));
    EXPECT_TRUE(log.sent.empty());
}

struct SaveCase {
    const char* name;
    const char* chosen;
    const char* filter;
    const char* written;
    SaveFormat format;
};

class DotMatrixSaveTarget : public ::testing::TestWithParam<SaveCase> {};

TEST_P(DotMatrixSaveTarget, TheFilterDecidesTheFormat) {
    const SaveCase& c = GetParam();
    // The path returned by the file dialog and the filter selected in it together give the path
    // written and the format.
    const SaveTarget target = saveTargetFor(SaveChoice(QString::fromUtf8(c.chosen), QString::fromUtf8(c.filter)));
    EXPECT_EQ(target.path, QString::fromUtf8(c.written));
    EXPECT_EQ(target.format, c.format);
}

// A PDF filter forces PDF and appends ".pdf" unless the name already ends in it in any case, so
// ".prn" becomes ".prn.pdf". The printer-file filter appends ".prn". With the any-file filter or
// no filter, only a ".pdf" ending chooses PDF, and nothing is appended.
INSTANTIATE_TEST_SUITE_P(
    Cases, DotMatrixSaveTarget,
    ::testing::Values(SaveCase{"pdf_filter_bare_name", "/d/fretes", "PDF (*.pdf)", "/d/fretes.pdf", SaveFormat::Pdf},
                      SaveCase{"pdf_filter_pdf_name", "/d/fretes.PDF", "PDF (*.pdf)", "/d/fretes.PDF", SaveFormat::Pdf},
                      SaveCase{"pdf_filter_prn_name", "/d/fretes.prn", "PDF (*.pdf)", "/d/fretes.prn.pdf", SaveFormat::Pdf},
                      SaveCase{"printer_filter_bare_name", "/d/fretes", "Arquivo da impressora (*.prn)", "/d/fretes.prn",
                               SaveFormat::Printer},
                      SaveCase{"printer_filter_prn_name", "/d/f.prn", "Arquivo da impressora (*.prn)", "/d/f.prn",
                               SaveFormat::Printer},
                      SaveCase{"any_file_pdf_name", "/d/f.pdf", "Todos os arquivos (*)", "/d/f.pdf", SaveFormat::Pdf},
                      SaveCase{"any_file_other_name", "/d/f.txt", "Todos os arquivos (*)", "/d/f.txt", SaveFormat::Printer},
                      SaveCase{"no_filter_pdf_name", "/d/f.pdf", "", "/d/f.pdf", SaveFormat::Pdf},
                      SaveCase{"no_filter_bare_name", "/d/f", "", "/d/f", SaveFormat::Printer}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

TEST(DotMatrixPreview, SavingWithThePdfFilterWritesAPdfNamedPdf) {
    QTemporaryDir dir;
    vx::test::PrintLog log;
    auto rd = threeBillsWithPreview(log);
    PreviewDriver driver([&](PreviewDialog& dialog) {
        dialog.setFileChooser([&](QWidget*, const QString&) {
            // saveFilters() lists the printer-file filter first and the PDF filter second, as the
            // names expected below show.
            return SaveChoice(dir.filePath(QStringLiteral("fretes")), saveFilters().at(1));
        });
        child<QPushButton>(dialog, "B_Salvar")->click();
        dialog.setFileChooser([&](QWidget*, const QString&) {
            return SaveChoice(dir.filePath(QStringLiteral("matricial")), saveFilters().at(0));
        });
        child<QPushButton>(dialog, "B_Salvar")->click();
    });
    rd->Fechar();
    EXPECT_TRUE(driver.ran());
    // The bare name chosen is never written as such; only the name with the extension appended
    // exists.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("fretes"))));
    QFile pdf(dir.filePath(QStringLiteral("fretes.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
    QFile prn(dir.filePath(QStringLiteral("matricial.prn")));
    ASSERT_TRUE(prn.open(QIODevice::ReadOnly));
    EXPECT_EQ(prn.readAll(), escpBytes(*rd->lastJob()));
}

TEST(DotMatrixPreview, TheSaveDialogIsPortugueseAndOpensInTheDocumentsFolder) {
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Documentos")));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("config")));
    QFile dirs(home.filePath(QStringLiteral("config/user-dirs.dirs")));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    // The user-dirs file points the documents folder at a Portuguese-named folder under the
    // temporary home.
    dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Documentos\"\n");
    dirs.close();
    const vx::test::ScopedEnvironment homeVariable("HOME", home.path().toLocal8Bit());
    const vx::test::ScopedEnvironment config("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    const QLocale saved;
    // The Brazilian Portuguese locale is the default only while the dialog is created and is
    // restored at once, so the translated texts are fixed when the dialog is built.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const auto dialog = makeSaveDialog(nullptr, QStringLiteral("Emissão dos Fretes.prn"));
    QLocale::setDefault(saved);
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(home.filePath(QStringLiteral("Documentos"))).canonicalPath());
    EXPECT_EQ(dialog->nameFilters(), saveFilters());
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    // "fileNameEdit" is a child of Qt's own widget-based file dialog, so finding it also shows
    // that no native dialog is in use.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Emissão dos Fretes.prn"));
    // Qt's own texts come from its Portuguese translation.
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->button(QDialogButtonBox::Cancel), nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
}

// One print from the preview of a job on a form of `lines` lines, answering
// the printer question with `answer`; returns what the question offered.
std::optional<QString> printFromPreview(vx::test::PrintLog& log, int lines, const std::optional<QString>& answer) {
    // Each call builds a new component on a form of the given height, while the same log gathers
    // destinations across calls.
    auto rd = std::make_unique<TRDprint>();
    vx::test::setFreightBillForm(*rd, lines);
    rd->setPrinterOutput(std::make_unique<vx::test::RecordingOutput>(log));
    rd->Abrir();
    rd->Imp(3, 120, QStringLiteral("000042"));
    // The offered value stays nullopt unless the chooser is actually called.
    std::optional<QString> offered;
    PreviewDriver driver([&](PreviewDialog& dialog) {
        dialog.setPrinterChooser([&](QWidget*, const std::optional<QString>& remembered) {
            offered = remembered;
            // Returning nullopt cancels the print, and returning an empty string picks the system
            // default queue.
            return answer;
        });
        child<QPushButton>(dialog, "B_Imprimir")->click();
    });
    rd->Fechar();
    EXPECT_TRUE(driver.ran());
    return offered;
}

TEST(DotMatrixPreview, ThePrinterPickedIsRememberedPerForm) {
    QTemporaryDir config;
    const vx::test::ScopedEnvironment xdg("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    vx::test::PrintLog log;
    // Nothing is remembered yet for either form height, so neither of the first two questions
    // offers a printer.
    EXPECT_EQ(printFromPreview(log, 36, QStringLiteral("matricial")), std::nullopt);
    EXPECT_EQ(printFromPreview(log, 48, QStringLiteral("/dev/usb/lp0")), std::nullopt);
    EXPECT_EQ(printFromPreview(log, 36, std::nullopt), QStringLiteral("matricial"));  // cancelled: nothing sent
    // Each form height remembers its own printer; the 48-line form offers "/dev/usb/lp0" even
    // though the 36-line form was used after it.
    EXPECT_EQ(printFromPreview(log, 48, QStringLiteral("")), QStringLiteral("/dev/usb/lp0"));
    // The empty answer given before is remembered as an empty string, which is not the same as
    // having no remembered printer.
    EXPECT_EQ(printFromPreview(log, 48, std::nullopt), QStringLiteral(""));
    // Only three destinations are logged, because the two cancelled prints sent nothing.
    ASSERT_EQ(log.destinations.size(), 3u);
    EXPECT_TRUE(log.destinations[0].useSpooler);
    EXPECT_EQ(log.destinations[0].queue, QStringLiteral("matricial"));
    EXPECT_FALSE(log.destinations[1].useSpooler);
    EXPECT_EQ(log.destinations[1].port, QStringLiteral("/dev/usb/lp0"));
    EXPECT_TRUE(log.destinations[2].useSpooler);  // the system's default queue
    EXPECT_EQ(log.destinations[2].queue, QString());
}

// A stand-in for lpstat: -e lists two destinations, -d names the default.
QString writeFakeLpstat(const QTemporaryDir& dir) {
    // The script answers "-e" with two queue names and "-d" with the default destination, so queue
    // discovery is tested against known output.
    const QString path = dir.filePath(QStringLiteral("lpstat"));
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n"
                 "case \"$1\" in\n"
                 "  -e) printf 'matricial\\nlaser_escritorio\\n' ;;\n"
                 "  -d) echo 'system default destination: laser_escritorio' ;;\n"
                 "esac\n");
    script.close();
    // Only the owner may run it, which is enough for the test process that created it.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

TEST(DotMatrixPrinterChoice, OffersTheSpoolerQueuesAndTheOneRemembered) {
    QTemporaryDir dir;
    // The program to run is passed in, so the lookup uses the script instead of the system's
    // lpstat.
    const PrinterQueues queues = systemPrinterQueues(writeFakeLpstat(dir));
    EXPECT_EQ(queues.names, (QStringList{QStringLiteral("matricial"), QStringLiteral("laser_escritorio")}));
    EXPECT_EQ(queues.systemDefault, QStringLiteral("laser_escritorio"));

    PrinterChoiceDialog firstTime(queues, std::nullopt);
    auto* box = child<QComboBox>(firstTime, "CB_Impressora");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 2);
    EXPECT_TRUE(box->isEditable());
    // With nothing remembered, the choice starts at the system default queue.
    EXPECT_EQ(firstTime.printer(), QStringLiteral("laser_escritorio"));

    PrinterChoiceDialog remembered(queues, QStringLiteral("matricial"));
    EXPECT_EQ(remembered.printer(), QStringLiteral("matricial"));
    // A remembered printer that is not in the queue list, such as a device path, is still offered.
    PrinterChoiceDialog device(queues, QStringLiteral("/dev/usb/lp0"));
    EXPECT_EQ(device.printer(), QStringLiteral("/dev/usb/lp0"));
    // The combo box is editable, and the text typed into it is returned trimmed.
    child<QComboBox>(device, "CB_Impressora")->setEditText(QStringLiteral("  /dev/lp1 "));
    EXPECT_EQ(device.printer(), QStringLiteral("/dev/lp1"));
}

TEST(DotMatrixPrinterChoice, WithoutASpoolerAPortCanStillBeTyped) {
    // A lookup program that cannot be run yields no queues and no default, without an error.
    const PrinterQueues none = systemPrinterQueues(QStringLiteral("/nonexistent/vorex/lpstat"));
    EXPECT_TRUE(none.names.isEmpty());
    EXPECT_TRUE(none.systemDefault.isEmpty());
    PrinterChoiceDialog dialog(none, std::nullopt);
    EXPECT_TRUE(child<QLabel>(dialog, "L_Impressoras")->text().contains(QStringLiteral("Nenhuma fila")));
    // An empty choice means the system default queue, as the description test shows.
    EXPECT_EQ(dialog.printer(), QString());
}

TEST(DotMatrixPrinterChoice, PortsAndQueuesAreToldApart) {
    // Paths, LPT names and LPT names with a trailing colon all count as ports; plain queue names
    // and the empty string do not.
    for (const char* port : {"/dev/usb/lp0", "./saida.prn", "LPT1", "lpt2:"})
        EXPECT_TRUE(namesAPort(QString::fromLatin1(port))) << port;
    for (const char* queue : {"matricial", "Epson_LX300", ""}) EXPECT_FALSE(namesAPort(QString::fromLatin1(queue))) << queue;
    // LPT1 is described as /dev/lp0, so LPT numbers are shown one lower as Linux device numbers.
    EXPECT_EQ(describePrinter(QStringLiteral("LPT1")), QStringLiteral("a porta /dev/lp0"));
    EXPECT_EQ(describePrinter(QStringLiteral("matricial")), QStringLiteral("a fila \"matricial\""));
    EXPECT_EQ(describePrinter(QString()), QStringLiteral("a impressora padrão do sistema"));
}

}  // namespace
}  // namespace vx::dotmatrix
