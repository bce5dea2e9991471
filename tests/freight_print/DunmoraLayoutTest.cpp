// The Dunmora layout: the items of one bill on the 48-line form, at 10 or 17
// characters per inch on the 17-per-inch grid.
#include "freight_print/FreightFixture.h"
#include "freight_print/U_Impressao_Frete_CTRC_Dunmora.h"
#include "host/FreightQueries.h"

#include <gtest/gtest.h>

namespace {

using vx::dotmatrix::P10;
using vx::dotmatrix::P17;
using vx::dotmatrix::PlacedItem;
using vx::test::FreightFixture;
using vx::test::item;
using vx::test::itemsOnLines;

// Wrapping the routine in a lambda lets the fixture's print templates call it with the address of
// the screen variable, the way the host does.
const auto kDunmora = [](TF_Fretes_CTRC** screen) { vx::freight::Impressao_Frete_CTRC_Dunmora(screen); };


// Prints bill 42 on its own and compares every placed item, with its line, column, pitch and text,
// against the full expected page in line-then-column order.
TEST(DunmoraLayout, PlacesEveryItemOfABill) {
    FreightFixture fx;
    fx.select({42});
    ASSERT_EQ(fx.screen->Q_Fretes->fieldByName(QStringLiteral("OBSERVACAO")).asString(), vx::test::kRemarks42);
    // printOne selects only this bill and throws unless the job closed with exactly one page.
    const auto& page = fx.printOne(kDunmora, 42);
    // Right-aligned widths in grid cells: P10 is 1.7 cells a character, P17
    // 0.9942; w = round(F * n - 0.49). So a seven-character P17 amount ending
    // before 16 starts at 10, a seven-character P10 amount ending before 35 at 24.
    const std::vector<PlacedItem> expected = {
        item(6, 86, "5352", P10),
        item(8, 83, "05", P10),
        item(8, 90, "03", P10),
        item(8, 97, "2024", P10),
        item(10, 11, "Remetente Urbano Ltda", P10),
        item(12, 11, "Rua das Flores 100", P10),
        item(13, 11, "Goiânia", P10),
        item(13, 76, "GO", P10),
        item(14, 11, "11.111.111/0001-11", P10),
        item(15, 11, "IE-111", P10),
        item(17, 11, "Destinatário Urbano SA", P10),
        item(19, 11, "Avenida Central 300", P10),
        item(20, 11, "Anápolis", P10),
        item(20, 76, "GO", P10),
        item(21, 11, "33.333.333/0001-33", P10),
        item(22, 11, "IE-333", P10),
        item(24, 12, "X", P10),
        item(24, 63, "Anápolis", P10),
        item(28, 1, "Gado bovino", P17),
        item(28, 29, "3", P10),
        item(28, 42, "Cabeças", P10),
        item(28, 61, "980,25", P10),    // 6 chars: 10 cells before 71
        item(28, 77, "12,5", P10),      // 4 chars: 6 cells before 83
        item(28, 86, "007788", P10),
        item(28, 117, "45678,90", P10),  // 8 chars: 13 cells before 130
        item(32, 10, "4321,50", P17),    // 7 chars: 6 cells before 16
        item(32, 24, "2345,60", P10),    // 7 chars: 11 cells before 35
        item(32, 43, "12,30", P17),      // 5 chars: 4 cells before 47
        item(32, 55, "5,00", P17),       // 4 chars: 3 cells before 58
        item(32, 64, "7,25", P17),
        item(32, 73, "0,50", P17),
        item(32, 83, "1234,50", P10),
        item(32, 99, "1100,40", P10),
        item(32, 113, "12,0", P10),
        item(32, 120, "132,05", P10),
        item(34, 82, "A  B", P17),
        item(36, 10, "Transportadora Rápida Ltda", P10),
        item(36, 78, "João Motorista", P10),
        item(37, 10, "Rodovia BR-060 km 5", P10),
        item(37, 78, "01234567890", P10),
        item(37, 105, "RG-777", P10),
        item(38, 10, "Rio Verde", P10),
        item(38, 78, "ABC1D23", P10),
        item(38, 112, "XYZ9K87", P10),
        item(39, 10, "44.444.444/0001-44", P10),
        item(39, 47, "(64) 3621-0000", P10),
        item(39, 78, "Jataí", P10),
        item(40, 78, "(64) 99999-7777", P10),
        item(40, 105, "777.777.777-77", P10),
    };
    // The whole vector is compared, so any extra, missing or reordered item fails the test.
    EXPECT_EQ(page.items, expected);
    // The job's page length must be the 48 lines of the form.
    EXPECT_EQ(fx.job().setup.lines, 48);
}

TEST(DunmoraLayout, PaymentMarkFollowsWhoPaysAlone) {
    struct Case {
        const char* freightInvoice;
        int quemPaga;
        int column;
    };
    // The receivable's kind plays no part in this layout.
    const Case cases[] = {{"500", 0, 12}, {"501", 0, 12}, {"500", 1, 24}, {"501", 3, 24}, {"NULL", 3, 24}};
    // One fixture serves every case. Each UPDATE sets both columns, so no case inherits values
    // from the one before.
    FreightFixture fx;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("invoice ") + c.freightInvoice + ", QUEMPAGA " + std::to_string(c.quemPaga));
        // "NULL" is spliced in unquoted, so the column becomes null rather than a string.
        fx.exec("UPDATE VOREX_PEC.FRETE_CTRC SET SEQUENCIAL_NOTA_SAIDA_FRETE = " + std::string(c.freightInvoice) +
                ", QUEMPAGA = " + std::to_string(c.quemPaga) + " WHERE ID_FRETE_CTRC = 3");
        // The destination city at column 63 is checked too, so the mark must not move it.
        const auto& page = fx.printOne(kDunmora, 42);
        EXPECT_EQ(itemsOnLines(page, 23, 25), (std::vector<PlacedItem>{item(24, c.column, "X", P10),
                                                                        item(24, 63, "Anápolis", P10)}));
    }
}

TEST(DunmoraLayout, NullIssueDatePrintsNothingOnLine8) {
    FreightFixture fx;
    QStringList sql = vx::host::freightListQuery();
    // Exactly one matching query line is required, so the test stops if the query text changes
    // instead of silently replacing nothing.
    const qsizetype replaced = std::count(sql.begin(), sql.end(), QStringLiteral("       TRUNC(FR.DATA_EMISSAO) DATA_EMISSAO,"));
    ASSERT_EQ(replaced, 1);
    sql.replace(sql.indexOf(QStringLiteral("       TRUNC(FR.DATA_EMISSAO) DATA_EMISSAO,")),
                QStringLiteral("       NULL DATA_EMISSAO,"));
    // The SQL is set before select, because select re-queries the list with the current text.
    fx.screen->Q_Fretes->setSQL(sql);
    fx.select({42});
    ASSERT_TRUE(fx.screen->Q_Fretes->fieldByName(QStringLiteral("DATA_EMISSAO")).isNull());
    // print is used instead of printOne so that the page count is asserted here.
    fx.print(kDunmora);
    ASSERT_EQ(fx.job().pages.size(), 1u);
    EXPECT_EQ(itemsOnLines(fx.job().pages[0], 6, 9), (std::vector<PlacedItem>{item(6, 86, "5352", P10)}));
}

TEST(DunmoraLayout, WithoutCarrierAndDriverOnlyTheVehicleIsPrinted) {
    struct Case {
        const char* name;
        const char* set;  // bill 43 has neither carrier nor driver
        std::vector<PlacedItem> lines36to40;
    };
    const Case cases[] = {
        {"plates and plate city", "PLACA = 'DEF4G56'",
         {item(38, 78, "DEF4G56", P10), item(38, 112, "GHI7J89", P10), item(39, 78, "Jataí", P10)}},
        {"no vehicle either", "PLACA = NULL, PLACA_CARRETA = NULL, ID_CIDADE_PLACA = NULL", {}},
    };
    FreightFixture fx;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases run in order on one fixture, and the second one clears the plate values that
        // the first left set.
        fx.exec(std::string("UPDATE VOREX_PEC.FRETE_CTRC SET ") + c.set + " WHERE ID_FRETE_CTRC = 2");
        const auto& page = fx.printOne(kDunmora, 43);
        EXPECT_EQ(itemsOnLines(page, 35, 41), c.lines36to40);
    }
}

}  // namespace
