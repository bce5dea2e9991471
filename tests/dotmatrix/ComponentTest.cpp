// The print component's job: composition by line and column, dropped items,
// pages, the one-open-job rule, the properties read at opening, the closing
// paths (preview or printer) and the items listing.

#include "DotMatrixSupport.h"
#include "platform/Exception.h"
#include "platform/dotmatrix/EscpWriter.h"
#include "platform/dotmatrix/ItemsTsv.h"

#include <gtest/gtest.h>

namespace vx::dotmatrix {
namespace {

using vx::test::PrintLog;
using vx::test::recordingComponent;

// Returns a copy of the items of one page of a closed job. The index is zero-based, whereas
// currentPage() counts from 1, and at() throws std::out_of_range if the job has fewer pages.
std::vector<PlacedItem> itemsOf(const PageModel& job, std::size_t page) {
    return job.pages.at(page).items;
}

// Items are kept sorted by line, then column, not by call order. The right-aligned "1234,50" given
// at column 35 in P10 is stored at its start column 24: seven pitch-10 characters on a 17 cpi form
// take more than eleven cells, so the start lies eleven columns to the left.
TEST(DotMatrixComposition, PageIsOrderedByLineAndColumnWhateverTheCallOrder) {
    PrintLog log;
    auto rd = recordingComponent(log);
    // With preview off, Fechar sends the bytes straight to the printer instead of presenting the
    // job, as the closing tests show.
    rd->OpcoesPreview.Preview = false;
    rd->Abrir();
    // Given bottom-up and right-to-left, as a layout may list them.
    rd->ImpF(34, 82, QStringLiteral("OBS"), P17);
    rd->ImpF(40, 105, QStringLiteral("123.456.789-00"), P10);
    rd->ImpF(36, 10, QStringLiteral("TRANSPORTADORA"), P10);
    rd->ImpD(32, 35, QStringLiteral("1234,50"), P10);
    rd->ImpF(36, 78, QStringLiteral("MOTORISTA"), P10);
    rd->Imp(6, 86, QStringLiteral("5.352"));
    rd->Fechar();

    const auto items = itemsOf(*rd->lastJob(), 0);
    const std::vector<PlacedItem> expected = {
        {6, 86, Style(), QStringLiteral("5.352")},
        {32, 24, P10, QStringLiteral("1234,50")},
        {34, 82, P17, QStringLiteral("OBS")},
        {36, 10, P10, QStringLiteral("TRANSPORTADORA")},
        {36, 78, P10, QStringLiteral("MOTORISTA")},
        {40, 105, P10, QStringLiteral("123.456.789-00")},
    };
    EXPECT_EQ(items, expected);
}

// The sorted page model makes the printer bytes independent of call order. Six mixed left- and
// right-aligned calls, run forward and reversed, must give equal items and equal bytes.
TEST(DotMatrixComposition, SameItemsInAnotherOrderGiveTheSameJobAndBytes) {
    struct Call {
        int line, column;
        const char* text;
        Style style;
        bool right;
    };
    const std::vector<Call> calls = {
        {3, 120, "000042", Style(), false}, {2, 120, "5.352", Style(), false}, {20, 94, "1234,50", Style(), true},
        {8, 12, "Remetente", P10, false},   {8, 81, "Destinatário", P10, false}, {20, 11, "12,00", P17, true},
    };
    auto run = [&](bool reversed) {
        PrintLog log;
        auto rd = recordingComponent(log);
        rd->OpcoesPreview.Preview = false;
        rd->Abrir();
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const Call& c = calls[reversed ? calls.size() - 1 - i : i];
            const QString text = QString::fromUtf8(c.text);
            if (c.right) rd->ImpD(c.line, c.column, text, c.style);
            else rd->ImpF(c.line, c.column, text, c.style);
        }
        rd->Fechar();
        // Exactly one send per closed job that has items; the lambda still returns an empty byte
        // array if nothing was sent, so the comparisons below fail rather than crash.
        EXPECT_EQ(log.sent.size(), 1u);
        return std::make_pair(itemsOf(*rd->lastJob(), 0), log.sent.empty() ? QByteArray() : log.sent.front());
    };
    const auto forward = run(false);
    const auto backward = run(true);
    EXPECT_EQ(forward.first, backward.first);
    EXPECT_EQ(forward.second, backward.second);
    // All six calls lie inside the 140-column form, so none may be dropped.
    EXPECT_EQ(forward.first.size(), calls.size());
}

TEST(DotMatrixComposition, ItemsOnTheSameCellKeepTheirCallOrder) {
    JobComposer composer(PageSetup{}, QString());
    composer.place(5, 10, QStringLiteral("first"), Style());
    composer.place(5, 10, QStringLiteral("second"), P12);
    composer.place(4, 70, QStringLiteral("above"), Style());
    const PageModel job = std::move(composer).finish();
    ASSERT_EQ(job.pages[0].items.size(), 3u);
    EXPECT_EQ(job.pages[0].items[0].text, QStringLiteral("above"));
    EXPECT_EQ(job.pages[0].items[1].text, QStringLiteral("first"));
    EXPECT_EQ(job.pages[0].items[2].text, QStringLiteral("second"));
}

// startColumn is the column the kept item must carry; it is not checked when kept is false.
struct PlacementCase {
    const char* name;
    int line;
    int column;
    const char* text;
    bool rightAligned;
    bool kept;
    int startColumn;
};

class DotMatrixPlacementBounds : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(DotMatrixPlacementBounds, OutOfRangeItemsAreDroppedSilently) {
    const PlacementCase& c = GetParam();
    PrintLog log;
    auto rd = recordingComponent(log);  // 140 columns
    rd->Abrir();
    const QString text = QString::fromUtf8(c.text);
    // A dropped item must not throw; it simply leaves the page empty.
    ASSERT_NO_THROW(c.rightAligned ? rd->ImpD(c.line, c.column, text) : rd->Imp(c.line, c.column, text));
    rd->Fechar();
    const auto items = itemsOf(*rd->lastJob(), 0);
    ASSERT_EQ(items.size(), c.kept ? 1u : 0u);
    if (c.kept) {
        EXPECT_EQ(items[0].line, c.line);
        EXPECT_EQ(items[0].column, c.startColumn);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DotMatrixPlacementBounds,
    ::testing::Values(PlacementCase{"first_cell", 1, 1, "A", false, true, 1},
                      PlacementCase{"last_line_last_column", 999, 140, "A", false, true, 140},
                      PlacementCase{"below_the_form_is_kept", 60, 5, "A", false, true, 5},
                      PlacementCase{"line_zero", 0, 5, "A", false, false, 0},
                      PlacementCase{"negative_line", -3, 5, "A", false, false, 0},
                      PlacementCase{"line_1000", 1000, 5, "A", false, false, 0},
                      PlacementCase{"column_zero", 5, 0, "A", false, false, 0},
                      PlacementCase{"column_past_the_last", 5, 141, "A", false, false, 0},
                      PlacementCase{"empty_text", 5, 5, "", false, false, 0},
                      PlacementCase{"right_before_column_1", 5, 1, "12,00", true, true, 1},
                      PlacementCase{"right_before_last_column", 5, 140, "12,00", true, true, 135},
                      PlacementCase{"right_column_past_the_last", 5, 141, "12,00", true, false, 0},
                      PlacementCase{"right_line_1000", 1000, 50, "12,00", true, false, 0},
                      PlacementCase{"right_empty_text", 5, 50, "", true, false, 0}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

struct EdgeCase {
    const char* name;
    int column;
    Style style;
    int length;        // characters given
    bool rightAligned;
    int kept;          // characters placed
};

// kept is checked against text.left(kept), so it is the leading characters that survive, even for
// right-aligned text.
class DotMatrixFormEdge : public ::testing::TestWithParam<EdgeCase> {};

// Text running past the form's last column is cut there, in the page model
// and so in every output made from it; what fits is printed whole.
TEST_P(DotMatrixFormEdge, TextIsCutAtTheLastColumn) {
    const EdgeCase& c = GetParam();
    PrintLog log;
    auto rd = recordingComponent(log);  // 140 columns at 17 cpi
    rd->OpcoesPreview.Preview = false;
    rd->Abrir();
    QString text;
    // The text repeats A to Z, so it is plain Latin-1 and each prefix can be searched for in the
    // printer bytes.
    for (int i = 0; i < c.length; ++i) text += QChar(u'A' + i % 26);
    if (c.rightAligned) rd->ImpD(28, c.column, text, c.style);
    else rd->ImpF(28, c.column, text, c.style);
    rd->Imp(29, 1, QStringLiteral("abaixo"));  // the line below stays where it is
    rd->Fechar();
    const auto items = itemsOf(*rd->lastJob(), 0);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, text.left(c.kept));
    EXPECT_EQ(items[1], (PlacedItem{29, 1, Style(), QStringLiteral("abaixo")}));
    // The printer receives no character of what was cut.
    ASSERT_EQ(log.sent.size(), 1u);
    EXPECT_TRUE(log.sent[0].contains(text.left(c.kept).toLatin1()));
    if (c.kept < c.length) {
        // The bytes contain the kept prefix but not that prefix plus one more character, so the
        // first cut character was never sent.
        EXPECT_FALSE(log.sent[0].contains(text.left(c.kept + 1).toLatin1()));
    }
}

// Cells are 17 cpi columns, and a character of pitch p takes 17/p cells. At column 120 in P10
// there are 21 cells: 12 characters take 20.4 and fit, 13 take 22.1 and do not. At 121 in P5, 5
// characters take 17 of the 20 cells and a sixth would need 20.4. At 82 in P17, 140 − 82 + 1 = 59
// characters fit. A right-aligned text of 200 characters at 140 keeps 140.
INSTANTIATE_TEST_SUITE_P(
    Cases, DotMatrixFormEdge,
    ::testing::Values(EdgeCase{"default_fits_exactly", 131, Style(), 10, false, 10},
                      EdgeCase{"default_past_the_edge", 131, Style(), 26, false, 10},
                      EdgeCase{"last_column_takes_one", 140, Style(), 5, false, 1},
                      EdgeCase{"condensed_remark_at_82", 82, P17, 120, false, 59},
                      EdgeCase{"pitch10_takes_1_7_cells", 120, P10, 20, false, 12},
                      EdgeCase{"expanded", 121, P5, 20, false, 5},
                      EdgeCase{"right_aligned_longer_than_the_line", 140, Style(), 200, true, 140},
                      EdgeCase{"right_aligned_fits", 140, P10, 7, true, 7}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

// The musical symbol is one code point but two UTF-16 units. Columns 138 to 140 leave three cells,
// and the kept "a", symbol, "b" are three characters, so the count goes by code points.
TEST(DotMatrixFormEdge, AnAstralCharacterCountsAsOne) {
    PrintLog log;
    auto rd = recordingComponent(log);
    rd->Abrir();
    rd->Imp(1, 138, QStringLiteral("a\U0001D11Ebcd"));
    rd->Fechar();
    EXPECT_EQ(itemsOf(*rd->lastJob(), 0).at(0).text, QStringLiteral("a\U0001D11Eb"));
}

// Each Novapagina starts a new page even with nothing on it, so two calls give three pages, the
// last one empty. itemCount() sums over all pages, and page 2 is sorted independently of page 1.
TEST(DotMatrixPages, NewPageSendsTheFollowingItemsToTheNextForm) {
    PrintLog log;
    auto rd = recordingComponent(log);
    rd->Abrir();
    EXPECT_EQ(rd->currentPage(), 1);
    rd->Imp(3, 120, QStringLiteral("000001"));
    rd->Novapagina();
    rd->Imp(3, 120, QStringLiteral("000002"));
    rd->Imp(1, 1, QStringLiteral("topo"));
    rd->Novapagina();
    EXPECT_EQ(rd->currentPage(), 3);
    rd->Fechar();

    const PageModel& job = *rd->lastJob();
    ASSERT_EQ(job.pages.size(), 3u);
    EXPECT_EQ(itemsOf(job, 0), (std::vector<PlacedItem>{{3, 120, Style(), QStringLiteral("000001")}}));
    EXPECT_EQ(itemsOf(job, 1), (std::vector<PlacedItem>{{1, 1, Style(), QStringLiteral("topo")},
                                                        {3, 120, Style(), QStringLiteral("000002")}}));
    EXPECT_TRUE(itemsOf(job, 2).empty());
    EXPECT_EQ(job.itemCount(), 3);
}

// Only one job may be open: the second Abrir throws a vx::Exception whose message names the
// component and says a job is open, and the first job goes on receiving items. After Fechar a
// fresh job starts at page 1 with no items.
TEST(DotMatrixJobLifecycle, ASecondOpenIsRefusedAndTheOpenJobIsKept) {
    PrintLog log;
    auto rd = recordingComponent(log);
    rd->Abrir();
    rd->Imp(2, 2, QStringLiteral("kept"));
    try {
        rd->Abrir();
        FAIL() << "a second open job was accepted";
    } catch (const vx::Exception& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("RDprint1"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("aberto"))) << e.message().toStdString();
    }
    EXPECT_TRUE(rd->isOpen());
    rd->Imp(3, 3, QStringLiteral("after"));
    rd->Fechar();
    EXPECT_FALSE(rd->isOpen());
    EXPECT_EQ(rd->lastJob()->itemCount(), 2);
    // Closed: a new job may open, and starts empty at page 1.
    rd->Abrir();
    EXPECT_EQ(rd->currentPage(), 1);
    rd->Fechar();
    EXPECT_EQ(rd->lastJob()->itemCount(), 0);
    ASSERT_EQ(rd->lastJob()->pages.size(), 1u);
}

// Every operation needs an open job and throws otherwise; nothing reaches the printer or the
// preview.
TEST(DotMatrixJobLifecycle, OperationsWithoutAnOpenJobFail) {
    PrintLog log;
    auto rd = recordingComponent(log);
    EXPECT_THROW(rd->Imp(1, 1, QStringLiteral("x")), vx::Exception);
    EXPECT_THROW(rd->ImpF(1, 1, QStringLiteral("x"), P10), vx::Exception);
    EXPECT_THROW(rd->ImpD(1, 10, QStringLiteral("x")), vx::Exception);
    EXPECT_THROW(rd->Novapagina(), vx::Exception);
    EXPECT_THROW(rd->Fechar(), vx::Exception);
    EXPECT_TRUE(log.sent.empty());
    EXPECT_TRUE(log.previews.empty());
}

TEST(DotMatrixJobLifecycle, PagePropertiesAreReadWhenTheJobOpens) {
    PrintLog log;
    auto rd = recordingComponent(log);
    rd->TamanhoQteColunas = 140;
    rd->Abrir();
    rd->TamanhoQteColunas = 50;  // governs the next job only
    rd->FonteTamanhoPadrao = FontSize::S10cpp;
    rd->Imp(1, 120, QStringLiteral("kept"));
    rd->ImpD(2, 35, QStringLiteral("1234,50"), P10);
    rd->Fechar();
    const PageModel& job = *rd->lastJob();
    EXPECT_EQ(job.setup.columns, 140);
    EXPECT_EQ(job.setup.defaultSize, FontSize::S17cpp);
    EXPECT_EQ(job.setup.lines, 36);
    EXPECT_EQ(job.title, QStringLiteral("Emissão dos Fretes"));
    EXPECT_EQ(itemsOf(job, 0), (std::vector<PlacedItem>{{1, 120, Style(), QStringLiteral("kept")},
                                                        {2, 24, P10, QStringLiteral("1234,50")}}));
    // The properties stay as the caller left them.
    EXPECT_EQ(rd->TamanhoQteColunas, 50);
}

// property is the property name the error message must contain.
struct InvalidSetupCase {
    const char* name;
    int lines;
    int columns;
    LinesPerInch spacing;
    const char* property;
};

class DotMatrixInvalidSetup : public ::testing::TestWithParam<InvalidSetupCase> {};

TEST_P(DotMatrixInvalidSetup, OpeningFailsNamingThePropertyAndNoJobIsOpen) {
    const InvalidSetupCase& c = GetParam();
    PrintLog log;
    auto rd = recordingComponent(log);
    rd->TamanhoQteLinhas = c.lines;
    rd->TamanhoQteColunas = c.columns;
    rd->TamanhoQteLPP = c.spacing;
    try {
        rd->Abrir();
        FAIL() << "accepted";
    } catch (const vx::Exception& e) {
        EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.property))) << e.message().toStdString();
    }
    EXPECT_FALSE(rd->isOpen());
}

// Length is limited to 22 inches: at 6 lpi that is 132 lines, so 133 fails, and at 8 lpi 176, so
// 177 fails. Zero lines or columns and 1000 columns fail too.
INSTANTIATE_TEST_SUITE_P(Cases, DotMatrixInvalidSetup,
                         ::testing::Values(InvalidSetupCase{"no_lines", 0, 140, LinesPerInch::Seis, "TamanhoQteLinhas"},
                                           InvalidSetupCase{"longer_than_22_inches", 133, 140, LinesPerInch::Seis,
                                                            "TamanhoQteLinhas"},
                                           InvalidSetupCase{"longer_than_22_inches_at_8", 177, 140, LinesPerInch::Oito,
                                                            "TamanhoQteLinhas"},
                                           InvalidSetupCase{"no_columns", 36, 0, LinesPerInch::Seis, "TamanhoQteColunas"},
                                           InvalidSetupCase{"too_many_columns", 36, 1000, LinesPerInch::Seis,
                                                            "TamanhoQteColunas"}),
                         [](const ::testing::TestParamInfo<InvalidSetupCase>& info) {
                             return std::string(info.param.name);
                         });

// The bytes sent equal escpBytes of the closed job. The destination carries port, queue, copies
// and title from the component's properties; the queue is passed along even with the spooler off.
TEST(DotMatrixClosing, WithoutPreviewTheJobGoesStraightToThePrinter) {
    PrintLog log;
    auto rd = recordingComponent(log);
    rd->OpcoesPreview.Preview = false;
    rd->UsaGerenciadorImpr = false;
    rd->PortaComunicacao = QStringLiteral("/dev/usb/lp0");
    rd->NumerodeCopias = 2;
    rd->spoolerQueue = QStringLiteral("matricial");
    rd->Abrir();
    rd->Imp(3, 120, QStringLiteral("000042"));
    rd->Fechar();
    EXPECT_TRUE(log.previews.empty());
    ASSERT_EQ(log.sent.size(), 1u);
    EXPECT_EQ(log.sent[0], escpBytes(*rd->lastJob()));
    const PrintDestination& d = log.destinations[0];
    EXPECT_FALSE(d.useSpooler);
    EXPECT_EQ(d.port, QStringLiteral("/dev/usb/lp0"));
    EXPECT_EQ(d.queue, QStringLiteral("matricial"));
    EXPECT_EQ(d.copies, 2);
    EXPECT_EQ(d.title, QStringLiteral("Emissão dos Fretes"));
}

TEST(DotMatrixClosing, AJobWithoutItemsIsNotSentToThePrinter) {
    PrintLog log;
    auto rd = recordingComponent(log);
    rd->OpcoesPreview.Preview = false;
    rd->Abrir();
    rd->Imp(0, 1, QStringLiteral("dropped"));
    rd->Fechar();
    EXPECT_TRUE(log.sent.empty());
    ASSERT_TRUE(rd->lastJob());
    EXPECT_TRUE(rd->lastJob()->hasNoItems());
}

// Preview is on by default. Fechar hands the closed job to the preview instead of the printer, and
// the job is already closed when it is presented. canPrint mirrors BotaoImprimir, and the
// request's print callback sends the same ESC/P bytes.
TEST(DotMatrixClosing, WithPreviewTheClosedJobIsPresentedAndPrintsFromThere) {
    PrintLog log;
    auto rd = recordingComponent(log);
    rd->OpcoesPreview.BotaoImprimir = PrintButton::Inativo;
    rd->Abrir();
    rd->Imp(3, 120, QStringLiteral("000042"));
    rd->Fechar();
    EXPECT_TRUE(log.sent.empty());
    ASSERT_EQ(log.previews.size(), 1u);
    const PreviewRequest& request = log.previews[0];
    EXPECT_EQ(request.job, rd->lastJob());
    EXPECT_FALSE(request.canPrint);
    EXPECT_EQ(request.title, QStringLiteral("Emissão dos Fretes"));
    EXPECT_FALSE(rd->isOpen());
    // The print action of the preview sends the same job.
    request.print();
    ASSERT_EQ(log.sent.size(), 1u);
    EXPECT_EQ(log.sent[0], escpBytes(*rd->lastJob()));
}

// Rows follow the page model's order (page, line, column) rather than call order, after a fixed
// header. The style column is the pitch code or "default", with +B, +I, +U for the flags. Tab,
// backslash, CR and LF in the text are written as backslash escapes, so each item stays on one
// line.
TEST(DotMatrixItemsListing, TsvListsEveryItemWithItsStyleCodeAndEscapes) {
    PrintLog log;
    auto rd = recordingComponent(log);
    rd->Abrir();
    rd->ImpF(8, 83, QStringLiteral("05"), P10);
    rd->Imp(28, 6, QStringLiteral("A\tB\\C"));
    rd->ImpF(1, 1, QStringLiteral("Ação"), P5 | FontFlag::Bold);
    rd->Novapagina();
    rd->ImpF(2, 2, QStringLiteral("x\r\ny"), Style(Pitch::P12, FontFlag::Italic | FontFlag::Underline));
    rd->ImpF(3, 3, QStringLiteral("flags"), Style(FontFlags(FontFlag::Underline)));
    rd->ImpF(4, 4, QStringLiteral("p15"), P15);
    rd->ImpF(5, 5, QStringLiteral("p17"), P17);
    rd->ImpF(6, 6, QStringLiteral("p20"), P20 | FontFlag::Bold | FontFlag::Italic | FontFlag::Underline);
    rd->Fechar();
    // The text column holds the text encoded as UTF-8.
    const QByteArray expected =
        "page\tline\tcolumn\tstyle\ttext\n"
        "1\t1\t1\tP5+B\tA\xC3\xA7\xC3\xA3o\n"
        "1\t8\t83\tP10\t05\n"
        "1\t28\t6\tdefault\tA\\tB\\\\C\n"
        "2\t2\t2\tP12+I+U\tx\\r\\ny\n"
        "2\t3\t3\tdefault+U\tflags\n"
        "2\t4\t4\tP15\tp15\n"
        "2\t5\t5\tP17\tp17\n"
        "2\t6\t6\tP20+B+I+U\tp20\n";
    EXPECT_EQ(itemsTsv(*rd->lastJob()), expected);
}

// Base letters with combining marks are composed before placing. The six UTF-16 units become four
// characters, so the right-aligned text at column 50 starts at 50 − 4 = 46.
TEST(DotMatrixText, DecomposedAccentsAreComposedAndCountedAsOneCharacter) {
    PrintLog log;
    auto rd = recordingComponent(log);
    rd->Abrir();
    // "Ação" with the combining tilde and cedilla: four printed characters.
    rd->ImpD(10, 50, QStringLiteral("Ac\u0327a\u0303o"));
    rd->Fechar();
    const auto items = itemsOf(*rd->lastJob(), 0);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, QStringLiteral("Ação"));
    EXPECT_EQ(items[0].column, 46);
}

}  // namespace
}  // namespace vx::dotmatrix
