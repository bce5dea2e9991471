// The print exports as a host reaches them: the module loaded with dlopen,
// attached to the host's connection with DBSync, and called by name with the
// address of the host's variable that refers to its freight-bill screen.
#include "freight_print/FreightFixture.h"
#include "support/LoadedModule.h"
#include "host/FreightQueries.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <stdexcept>

namespace {

using vx::dotmatrix::P10;
using vx::dotmatrix::PlacedItem;
using vx::test::FreightFixture;
using vx::test::item;
using vx::test::itemsOnLines;

using PrintFn = void (*)(TF_Fretes_CTRC**);

// The module is unloaded at the end of each test: whatever it composed is
// checked before then, except where a test checks what outlives it.
using vx::test::LoadedModule;

TEST(FreightPrintExport, PrintsTheSelectedBillsOnTheHostScreen) {
    struct Case {
        const char* exportName;
        int formLength;
        int probeLine;
        std::vector<PlacedItem> firstPage, secondPage;  // the probe line of bills 42 and 43
    };
    const Case cases[] = {
        // The payment marks come from the receivables, read through the module's own alias.
        {"ex_Impressao_Frete_CTRC_Castelvo", 36, 17, {item(17, 24, "X")}, {item(17, 57, "X")}},
        {"ex_impressao_frete_ctrc_dunmora", 48, 8,
         {item(8, 83, "05", P10), item(8, 90, "03", P10), item(8, 97, "2024", P10)},
         {item(8, 83, "06", P10), item(8, 90, "03", P10), item(8, 97, "2024", P10)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exportName);
        FreightFixture fx(FreightFixture::ModuleAlias::LeftToTheModule);
        LoadedModule module;
        const PrintFn printBills = module.exported<PrintFn>(c.exportName);
        ASSERT_NE(printBills, nullptr);
        module.dbSync(0, fx.registration.handle, 0);
        fx.select({43, 42});
        const vx::db::Bookmark firstRow = fx.screen->Q_Fretes->bookmarkAt(0);

        TF_Fretes_CTRC* screenVariable = fx.screen.get();
        printBills(&screenVariable);

        EXPECT_EQ(screenVariable, fx.screen.get());
        const auto& job = fx.job();
        EXPECT_EQ(job.setup.lines, c.formLength);
        EXPECT_EQ(fx.screen->RDprint1->TamanhoQteLinhas, c.formLength);
        EXPECT_EQ(fx.screen->RDprint1->TamanhoQteColunas, 140);
        ASSERT_EQ(job.pages.size(), 2u);
        EXPECT_EQ(itemsOnLines(job.pages[0], c.probeLine, c.probeLine), c.firstPage);
        EXPECT_EQ(itemsOnLines(job.pages[1], c.probeLine, c.probeLine), c.secondPage);
        ASSERT_EQ(fx.record.previews.size(), 1u);
        EXPECT_EQ(fx.record.previews[0].job, fx.screen->RDprint1->lastJob());
        EXPECT_FALSE(fx.screen->Q_Fretes->bookmarkValid(firstRow));
    }
}

TEST(FreightPrintExport, FailureReachesTheHostUnchanged) {
    FreightFixture fx(FreightFixture::ModuleAlias::LeftToTheModule);
    LoadedModule module;
    module.dbSync(0, fx.registration.handle, 0);
    QStringList sql = vx::host::freightListQuery();
    ASSERT_EQ(sql.removeAll(QStringLiteral("       FR.ID_PROPRIEDADE_DESTINATARIO,")), 1);
    fx.screen->Q_Fretes->setSQL(sql);
    fx.select({42, 43, 44});
    TF_Fretes_CTRC* screenVariable = fx.screen.get();

    QString message;
    try {
        module.exported<PrintFn>("ex_impressao_frete_ctrc_dunmora")(&screenVariable);
        FAIL() << "the print ended without a failure";
    } catch (const vx::EDatabaseError& e) {
        message = e.message();
    }

    try {
        fx.screen->Q_Fretes->fieldByName(QStringLiteral("ID_PROPRIEDADE_DESTINATARIO"));
        FAIL() << "the field is listed";
    } catch (const vx::EDatabaseError& e) {
        EXPECT_EQ(message, e.message());
    }
    // The closed job holds bill 42 and the start of bill 43, up to the recipient's name.
    const auto& job = fx.job();
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_EQ(itemsOnLines(job.pages[1], 17, 48), (std::vector<PlacedItem>{item(17, 11, "Fazendeiro Destinatário", P10)}));
    EXPECT_FALSE(fx.screen->RDprint1->isOpen());
}

TEST(FreightPrintExport, TheClosedJobOutlivesTheModule) {
    FreightFixture fx(FreightFixture::ModuleAlias::LeftToTheModule);
    {
        LoadedModule module;
        module.dbSync(0, fx.registration.handle, 0);
        fx.select({42});
        TF_Fretes_CTRC* screenVariable = fx.screen.get();
        module.exported<PrintFn>("ex_Impressao_Frete_CTRC_Castelvo")(&screenVariable);
    }  // LibExit and dlclose: the module's code and literals are gone
    // The host may reprint or save its last job: every text is still its own.
    const auto& job = fx.job();
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_EQ(itemsOnLines(job.pages[0], 17, 17), (std::vector<PlacedItem>{item(17, 24, "X")}));
    EXPECT_EQ(itemsOnLines(job.pages[0], 20, 20).at(2).text, QStringLiteral("0,00"));
    EXPECT_EQ(vx::db::formatDate(vx::db::dateTimeFromParts(2024, 3, 5), false), QStringLiteral("05/03/2024"));
}

}  // namespace
