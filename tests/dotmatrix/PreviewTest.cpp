// The preview as the user meets it (real widgets, offscreen): navigation,
// zoom, printing from it, a printer failure shown in it and the job saved from
// it; the page drawing at true pitch and line spacing; the PDF of the pages.

#include "DotMatrixSupport.h"
#include "platform/dotmatrix/EscpWriter.h"
#include "platform/dotmatrix/PageRenderer.h"
#include "platform/dotmatrix/PdfExport.h"
#include "platform/dotmatrix/PreviewDialog.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace vx::dotmatrix {
namespace {

// Runs body on the preview dialog once it is shown modally, then closes it by
// its button. A watchdog closes whatever modal is left, so a failing test
// cannot hang.
class PreviewDriver {
public:
    explicit PreviewDriver(std::function<void(PreviewDialog&)> body) : body_(std::move(body)) {
        poll_.setInterval(20);
        QObject::connect(&poll_, &QTimer::timeout, [this] { tryRun(); });
        poll_.start();
        watchdog_.setSingleShot(true);
        QObject::connect(&watchdog_, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        });
        watchdog_.start(10000);
    }
    bool ran() const { return ran_; }

private:
    void tryRun() {
        auto* dialog = qobject_cast<PreviewDialog*>(QApplication::activeModalWidget());
        if (!dialog || ran_) return;
        ran_ = true;
        poll_.stop();
        body_(*dialog);
        if (auto* close = dialog->findChild<QPushButton*>(QStringLiteral("B_Fechar"))) close->click();
    }

    std::function<void(PreviewDialog&)> body_;
    QTimer poll_;
    QTimer watchdog_;
    bool ran_ = false;
};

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
    auto rd = std::make_unique<TRDprint>();
    rd->setObjectName(QStringLiteral("RDprint1"));
    vx::test::setFreightBillForm(*rd, 48);
    rd->setPrinterOutput(std::make_unique<vx::test::RecordingOutput>(log));
    rd->Abrir();
    for (int bill = 1; bill <= 3; ++bill) {
        if (bill > 1) rd->Novapagina();
        rd->ImpF(6, 86, QStringLiteral("5.352"), P10);
        rd->ImpF(10, 11, QStringLiteral("Remetente %1 — São José").arg(bill), P10);
        rd->ImpD(32, 16, QStringLiteral("1234,50"), P17);
    }
    return rd;
}

TEST(DotMatrixPreview, NavigatesZoomsAndPrintsTheJob) {
    vx::test::PrintLog log;
    auto rd = threeBillsWithPreview(log);
    PreviewDriver driver([&](PreviewDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Emissão dos Fretes"));
        EXPECT_TRUE(dialog.isModal());
        EXPECT_EQ(pageLabel(dialog), QStringLiteral("Página 1 de 3"));
        EXPECT_FALSE(child<QPushButton>(dialog, "B_Anterior")->isEnabled());
        child<QPushButton>(dialog, "B_Proxima")->click();
        EXPECT_EQ(pageLabel(dialog), QStringLiteral("Página 2 de 3"));
        child<QPushButton>(dialog, "B_Ultima")->click();
        EXPECT_EQ(pageLabel(dialog), QStringLiteral("Página 3 de 3"));
        EXPECT_FALSE(child<QPushButton>(dialog, "B_Proxima")->isEnabled());
        child<QPushButton>(dialog, "B_Primeira")->click();
        EXPECT_EQ(dialog.currentPage(), 0);

        // The sheet is the form: 140 columns at 17 cpi by 48 lines at 6 per inch.
        QWidget* sheet = child<QWidget>(dialog, "W_Pagina");
        const QSize atFull = sheet->size();
        const double dpi = sheet->logicalDpiX();
        EXPECT_NEAR(atFull.width() - 24, 140.0 / 17.0 * dpi, 2.0);
        EXPECT_NEAR(atFull.height() - 24, 8.0 * dpi, 2.0);
        auto* zoom = child<QComboBox>(dialog, "CB_Zoom");
        zoom->setCurrentIndex(zoom->findData(2.0));
        EXPECT_DOUBLE_EQ(dialog.zoom(), 2.0);
        EXPECT_NEAR(sheet->width() - 24, 2.0 * (atFull.width() - 24), 2.0);
        EXPECT_NEAR(sheet->height() - 24, 2.0 * (atFull.height() - 24), 2.0);

        auto* print = child<QPushButton>(dialog, "B_Imprimir");
        EXPECT_TRUE(print->isVisibleTo(&dialog));
        print->click();
        auto* status = child<QLabel>(dialog, "L_Status");
        EXPECT_TRUE(status->isVisibleTo(&dialog));
        EXPECT_FALSE(status->property("failure").toBool()) << status->text().toStdString();
    });
    rd->Fechar();  // returns when the preview is closed
    EXPECT_TRUE(driver.ran());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(log.sent.size(), 1u);
    EXPECT_EQ(log.sent[0], escpBytes(*rd->lastJob()));
    EXPECT_EQ(log.destinations[0].copies, 1);
}

TEST(DotMatrixPreview, InactivePrintButtonIsNotOffered) {
    vx::test::PrintLog log;
    auto rd = threeBillsWithPreview(log);
    rd->OpcoesPreview.BotaoImprimir = PrintButton::Inativo;
    PreviewDriver driver([&](PreviewDialog& dialog) {
        auto* print = child<QPushButton>(dialog, "B_Imprimir");
        EXPECT_FALSE(print->isVisibleTo(&dialog));
        dialog.printJob();  // not even by a direct call
        EXPECT_TRUE(child<QPushButton>(dialog, "B_Salvar")->isVisibleTo(&dialog));
    });
    rd->Fechar();
    EXPECT_TRUE(driver.ran());
    EXPECT_TRUE(log.sent.empty());
}

TEST(DotMatrixPreview, APrinterFailureIsShownAndTheJobCanBeSaved) {
    QTemporaryDir dir;
    auto rd = std::make_unique<TRDprint>();
    vx::test::setFreightBillForm(*rd);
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
        child<QPushButton>(dialog, "B_Imprimir")->click();
        auto* status = child<QLabel>(dialog, "L_Status");
        EXPECT_TRUE(status->property("failure").toBool());
        EXPECT_TRUE(status->text().contains(QStringLiteral("/dev/vorex-no-such-printer"))) << status->text().toStdString();
        EXPECT_TRUE(dialog.isVisible());  // still open: nothing is lost

        QString target = prn;
        dialog.setFileChooser([&](QWidget*, const QString& name) {
            suggested = name;
            return target;
        });
        child<QPushButton>(dialog, "B_Salvar")->click();
        EXPECT_FALSE(status->property("failure").toBool()) << status->text().toStdString();
        target = pdf;
        child<QPushButton>(dialog, "B_Salvar")->click();
        target.clear();  // cancelled: nothing happens
        child<QPushButton>(dialog, "B_Salvar")->click();
    });
    rd->Fechar();  // the failure stayed in the preview
    EXPECT_TRUE(driver.ran());
    EXPECT_EQ(suggested, QStringLiteral("Emissão dos Fretes.prn"));
    QFile saved(prn);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), escpBytes(*rd->lastJob()));
    QFile savedPdf(pdf);
    ASSERT_TRUE(savedPdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(savedPdf.readAll().startsWith("%PDF"));
}

// Ink of an image: the bounding box of its dark pixels within rows [top, bottom).
QRect inkBox(const QImage& image, int top, int bottom) {
    QRect box;
    for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    return box;
}

struct PitchCase {
    const char* name;
    Style style;
    double charactersPerInch;  // as printed
};

class DotMatrixPageDrawing : public ::testing::TestWithParam<PitchCase> {};

TEST_P(DotMatrixPageDrawing, CharactersTakeTheirTruePitchAtTheirCell) {
    ASSERT_TRUE(QFontInfo(QFont(QStringLiteral("DejaVu Sans Mono"))).family().contains(QStringLiteral("DejaVu")))
        << "fonts-dejavu-core is needed to draw the pages";
    const PitchCase& c = GetParam();
    PageSetup setup;
    setup.lines = 36;
    setup.columns = 140;
    setup.defaultSize = FontSize::S17cpp;
    JobComposer composer(setup, QString());
    const int line = 7;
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
    image.fill(Qt::red);
    {
        QPainter painter(&image);
        renderer.render(painter, job.pages[0], dpi);
    }
    EXPECT_EQ(image.pixel(0, 0), QColor(Qt::white).rgb());  // the sheet covers the image

    const double lineHeight = dpi / 6;
    const QRect ink = inkBox(image, 0, image.height());
    ASSERT_FALSE(ink.isEmpty());
    // Within its line.
    EXPECT_GE(ink.top(), (line - 1) * lineHeight - 1);
    EXPECT_LE(ink.bottom(), line * lineHeight + 1);

    const double cell = dpi / c.charactersPerInch;
    const double left = 2.0 * dpi;
    EXPECT_GE(ink.left(), left - 1);
    EXPECT_LE(ink.left(), left + 0.35 * cell);
    const QRect second = inkBox(image.copy(qRound(left + 10 * cell), 0, image.width(), image.height()), 0,
                                image.height());
    ASSERT_FALSE(second.isEmpty());
    const double secondLeft = left + 10 * cell;
    EXPECT_NEAR(qRound(secondLeft) + second.left() - ink.left(), 19 * cell, 1.5);
}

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
    EXPECT_DOUBLE_EQ(PageRenderer(setup).sheetInches(job.pages[0]).height(), 40.0 / 6.0);
}

TEST(DotMatrixPdf, OnePdfPageOfTheFormSizePerPage) {
    PageSetup setup;
    setup.lines = 36;
    setup.columns = 140;
    setup.defaultSize = FontSize::S17cpp;
    JobComposer composer(setup, QStringLiteral("Emissão dos Fretes"));
    composer.place(3, 120, QStringLiteral("000042"), Style());
    composer.newPage();
    composer.place(3, 120, QStringLiteral("000043"), Style());
    composer.newPage();
    const PageModel job = std::move(composer).finish();
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    writePdf(job, buffer);
    const QByteArray pdf = buffer.data();
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    int pages = 0;
    for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0; at = pdf.indexOf("/Type /Page", at + 1))
        if (pdf.mid(at + 11, 1) != "s") ++pages;
    EXPECT_EQ(pages, 3);
    // 140 columns at 17 cpi by 6 inches, in points.
    const QByteArray box = QByteArray("/MediaBox [0 0 ") + QByteArray::number(140.0 / 17.0 * 72, 'f', 0).left(3);
    EXPECT_TRUE(pdf.contains(box)) << pdf.left(2000).toStdString();
}

}  // namespace
}  // namespace vx::dotmatrix
