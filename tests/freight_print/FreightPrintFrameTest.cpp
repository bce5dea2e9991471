// The print frame both layouts share: one page per selected bill in list
// order, the page set-up left on the host's component, the preview, and the
// list refresh at the end.
#include "freight_print/FreightFixture.h"
#include "freight_print/U_Impressao_Frete_CTRC_Castelvo.h"
#include "freight_print/U_Impressao_Frete_CTRC_Dunmora.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

using vx::dotmatrix::FontSize;
using vx::dotmatrix::LinesPerInch;
using vx::dotmatrix::PlacedItem;
using vx::test::FreightFixture;
using vx::test::item;
using vx::test::itemsOnLines;

using Routine = void (*)(TF_Fretes_CTRC**);
const Routine kCastelvo = &vx::freight::Impressao_Frete_CTRC_Castelvo;
const Routine kDunmora = &vx::freight::Impressao_Frete_CTRC_Dunmora;

// The bill numbers the Castelvo pages carry on line 3, page by page.
std::vector<QString> billNumbersOnPages(const vx::dotmatrix::PageModel& job) {
    std::vector<QString> numbers;
    for (const auto& page : job.pages)
        for (const PlacedItem& i : itemsOnLines(page, 3, 3)) numbers.push_back(i.text);
    return numbers;
}

// One fixture serves all cases, so each print starts from the list, records and component state
// the previous case left behind.
TEST(FreightPrintFrame, OnePagePerSelectedBillInListOrder) {
    struct Case {
        std::vector<double> selected;  // in the order given to the grid
        std::vector<QString> pages;
    };
    // The third case selects 44, 42, 43, yet the pages come out 42, 43, 44: page order follows the
    // list, not the order of selection.
    const Case cases[] = {
        {{}, {}},
        {{43}, {"000043"}},
        {{44, 42, 43}, {"000042", "000043", "000044"}},
    };
    FreightFixture fx;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.selected));
        // The selection is replaced for each case, as the count check below confirms.
        fx.select(c.selected);
        ASSERT_EQ(fx.screen->DBGrid1->selectedCount(), static_cast<int>(c.selected.size()));
        // Taken before printing so that the requery at the end can be seen: the old bookmark must
        // no longer be valid.
        const vx::db::Bookmark firstRow = fx.screen->Q_Fretes->bookmarkAt(0);
        // Previews build up across cases on the shared fixture, so only the growth by one is
        // checked.
        const std::size_t previews = fx.record.previews.size();

        fx.print(kCastelvo);

        const auto& job = fx.job();
        EXPECT_FALSE(fx.screen->RDprint1->isOpen());
        if (c.pages.empty()) {
            // The job is opened and closed empty.
            EXPECT_EQ(job.pages.size(), 1u);
            EXPECT_TRUE(job.hasNoItems());
        } else {
            EXPECT_EQ(job.pages.size(), c.pages.size());
            EXPECT_EQ(billNumbersOnPages(job), c.pages);
        }
        ASSERT_EQ(fx.record.previews.size(), previews + 1);
        // The preview is given the very job the component last produced.
        EXPECT_EQ(fx.record.previews.back().job, fx.screen->RDprint1->lastJob());
        // The list was opened again: the rows carry new bookmarks.
        EXPECT_TRUE(fx.screen->Q_Fretes->active());
        EXPECT_FALSE(fx.screen->Q_Fretes->bookmarkValid(firstRow));
    }
}

// The rows are Ctrl-clicked from the bottom up, which leaves the current record on bill 42. The
// pages still follow the list's order.
TEST(FreightPrintFrame, RowsPickedBottomUpPrintInListOrder) {
    FreightFixture fx;
    ASSERT_EQ(fx.listedBills(), (std::vector<double>{42, 43, 44}));
    vx::ui::DBGrid& grid = *fx.screen->DBGrid1;
    fx.screen->show();
    // The clicks need the window on screen so that visualRect returns real cell positions.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fx.screen.get()));
    for (int row : {2, 1, 0}) {
        const QRect cell = grid.visualRect(grid.model()->index(row, 0));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
    }
    ASSERT_EQ(grid.selectedCount(), 3);
    ASSERT_EQ(fx.screen->Q_Fretes->fieldByName(QStringLiteral("NUMERO_CTRC")).asFloat(), 42);  // the last click

    fx.print(kCastelvo);

    EXPECT_EQ(billNumbersOnPages(fx.job()), (std::vector<QString>{"000042", "000043", "000044"}));
}

// Each layout writes its own line count (36 or 48), 140 columns, six lines per inch and 17 cpi
// onto RDprint1 and leaves them there. The job's set-up carries the same values.
TEST(FreightPrintFrame, PageSetUpIsLeftOnTheHostComponent) {
    struct Case {
        const char* layout;
        Routine routine;
        int lines;
    };
    const Case cases[] = {{"Castelvo", kCastelvo, 36}, {"Dunmora", kDunmora, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        // A fresh fixture per case keeps one layout's set-up from leaking into the next.
        FreightFixture fx;
        vx::dotmatrix::TRDprint& rd = *fx.screen->RDprint1;
        // The host's own settings.
        ASSERT_EQ(rd.TamanhoQteLinhas, 48);
        ASSERT_EQ(rd.TamanhoQteColunas, 100);
        ASSERT_EQ(rd.FonteTamanhoPadrao, FontSize::S10cpp);
        // Set to eight lines per inch first, so the Seis check further down shows the routine
        // wrote the spacing rather than keeping it.
        rd.TamanhoQteLPP = LinesPerInch::Oito;
        fx.select({42});

        fx.print(c.routine);

        EXPECT_EQ(rd.TamanhoQteLinhas, c.lines);
        EXPECT_EQ(rd.TamanhoQteColunas, 140);
        EXPECT_EQ(rd.TamanhoQteLPP, LinesPerInch::Seis);
        EXPECT_EQ(rd.FonteTamanhoPadrao, FontSize::S17cpp);
        const vx::dotmatrix::PageSetup& setup = fx.job().setup;
        EXPECT_EQ(setup.lines, c.lines);
        EXPECT_EQ(setup.columns, 140);
        EXPECT_EQ(setup.lineSpacing, LinesPerInch::Seis);
        EXPECT_EQ(setup.defaultSize, FontSize::S17cpp);
        EXPECT_TRUE(setup.defaultFlags.isEmpty());
        EXPECT_EQ(fx.job().title, QStringLiteral("Emissão dos Fretes"));
        // The printing settings stay the host's, and the second component is not touched.
        EXPECT_EQ(rd.PortaComunicacao, QStringLiteral("LPT1"));
        EXPECT_TRUE(rd.UsaGerenciadorImpr);
        EXPECT_TRUE(rd.OpcoesPreview.Preview);
        EXPECT_EQ(rd.NumerodeCopias, 1);
        // The other component stays as built: it has no job and the sizes of a default TRDprint.
        EXPECT_EQ(fx.screen->RDprint->lastJob(), nullptr);
        EXPECT_EQ(fx.screen->RDprint->TamanhoQteLinhas, vx::dotmatrix::TRDprint().TamanhoQteLinhas);
        EXPECT_EQ(fx.screen->RDprint->TamanhoQteColunas, vx::dotmatrix::TRDprint().TamanhoQteColunas);
    }
}

// With preview on there is one preview and nothing is sent; with it off there is no preview and
// one non-empty send.
TEST(FreightPrintFrame, PreviewShowsTheJobOrThePrinterGetsIt) {
    struct Case {
        bool preview;
        std::size_t previews, sent;
    };
    const Case cases[] = {{true, 1, 0}, {false, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preview ? "preview on" : "preview off");
        FreightFixture fx;
        fx.screen->RDprint1->OpcoesPreview.Preview = c.preview;
        fx.select({42, 43});

        fx.print(kDunmora);

        ASSERT_EQ(fx.record.previews.size(), c.previews);
        ASSERT_EQ(fx.record.sent.size(), c.sent);
        if (c.preview) {
            const vx::dotmatrix::PreviewRequest& shown = fx.record.previews[0];
            EXPECT_EQ(shown.job, fx.screen->RDprint1->lastJob());
            EXPECT_EQ(shown.job->pages.size(), 2u);
            EXPECT_EQ(shown.title, QStringLiteral("Emissão dos Fretes"));
            EXPECT_TRUE(shown.canPrint);
            EXPECT_EQ(shown.owner, fx.screen.get());
        } else {
            EXPECT_FALSE(fx.record.sent[0].isEmpty());
        }
    }
}

// The filter is changed after the bills are selected; the list is read with the new filter only
// once the job is over.
TEST(FreightPrintFrame, ListIsRequeriedWithTheScreenFilterAfterTheJobCloses) {
    FreightFixture fx;
    fx.select({42, 43});
    // The user changes the filter while the bills stay selected.
    fx.screen->cbImpressos->setChecked(false);
    fx.screen->cbCancelados->setChecked(true);
    fx.screen->AdrockDateTimeEdit1->setDate(QDate(2024, 3, 5));
    fx.screen->AdrockDateTimeEdit2->setDate(QDate(2024, 3, 6));
    std::vector<double> listedWhilePreviewShown;
    // This runs while the preview is open. It records the list and adds cancelled bill 45, which
    // can only show up if the list is queried again afterwards.
    fx.record.whilePreviewShown = [&] {
        listedWhilePreviewShown = fx.listedBills();
        fx.exec(vx::test::kCancelledBill45);
    };

    fx.print(kCastelvo);

    // During the preview the list still holds the result of the old filter.
    EXPECT_EQ(listedWhilePreviewShown, (std::vector<double>{42, 43, 44}));
    // Pending and cancelled bills of company 1 issued on 05/03 or 06/03/2024.
    EXPECT_EQ(fx.listedBills(), (std::vector<double>{42, 43, 45}));
    // The requery clears the selection and moves the cursor back to the first record.
    EXPECT_EQ(fx.screen->DBGrid1->selectedCount(), 0);
    EXPECT_EQ(fx.screen->Q_Fretes->recNo(), 1);
}

}  // namespace
