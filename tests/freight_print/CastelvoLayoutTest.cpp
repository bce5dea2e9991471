// The Castelvo layout: the items of one bill on the 36-line form, all in the
// default style, with the payment mark chosen by the receivables' kind.
#include "freight_print/FreightFixture.h"
#include "freight_print/U_Impressao_Frete_CTRC_Castelvo.h"

#include <gtest/gtest.h>

namespace {

using vx::dotmatrix::PlacedItem;
using vx::test::FreightFixture;
using vx::test::item;
using vx::test::itemsOnLines;

// Wraps the Castelvo routine in the form that printOne calls.
const auto kCastelvo = [](TF_Fretes_CTRC** screen) { vx::freight::Impressao_Frete_CTRC_Castelvo(screen); };


// The whole page of bill 42 is compared, so an item that is missing, added, moved or restyled
// fails the test.
TEST(CastelvoLayout, PlacesEveryItemOfABill) {
    FreightFixture fx;
    fx.select({42});
    // Confirms that the bill's remarks are the fixture's known text before anything is printed.
    ASSERT_EQ(fx.screen->Q_Fretes->fieldByName(QStringLiteral("OBSERVACAO")).asString(), vx::test::kRemarks42);
    const auto& page = fx.printOne(kCastelvo, 42);
    // Right-aligned texts in the default style fill the cells just left of the
    // column given: "1234,50" before 94 takes columns 87 to 93.
    const std::vector<PlacedItem> expected = {
        item(2, 120, "5352"),
        item(3, 120, "000042"),
        item(4, 120, "05/03/2024"),
        item(8, 12, "Remetente Urbano Ltda"),
        item(8, 81, "Destinatário Urbano SA"),
        item(9, 12, "Rua das Flores 100"),
        item(9, 81, "Avenida Central 300"),
        item(10, 12, "Goiânia"),
        item(10, 60, "GO"),
        item(10, 81, "Anápolis"),
        item(10, 130, "GO"),
        item(11, 12, "IE-111"),
        item(11, 41, "11.111.111/0001-11"),
        item(11, 81, "IE-333"),
        item(11, 110, "33.333.333/0001-33"),
        item(13, 12, "Consignatário Ltda"),
        item(14, 12, "Rua do Porto 7"),
        item(15, 12, "Santos"),
        item(15, 60, "SP"),
        item(17, 24, "X"),
        item(20, 4, "4321,50"),
        item(20, 22, "2345,60"),
        item(20, 39, "0,00"),
        item(20, 52, "0,00"),
        item(20, 62, "5,00"),
        item(20, 72, "0,50"),
        item(20, 87, "1234,50"),
        item(20, 103, "1100,40"),
        item(20, 115, "12,0"),
        item(20, 126, "132,05"),
        item(23, 3, "Gado bovino"),
        item(23, 25, "3"),
        item(23, 37, "Cabeças"),
        item(23, 57, "980,25"),
        item(23, 76, "45678,90"),
        item(25, 3, "007788"),
        item(28, 6, "A  B"),
    };
    EXPECT_EQ(page.items, expected);
    // Castelvo sets a form of 36 lines.
    EXPECT_EQ(fx.job().setup.lines, 36);
}

// The mark's column depends on the receivables' kind and QUEMPAGA: "AV", no receivable and no
// freight invoice put it at 24 when QUEMPAGA is 0 and at 30 for 1 or 3; "CO" and card put it at 50
// when it is 0 and at 57 otherwise.
TEST(CastelvoLayout, PaymentMarkByReceivableKindAndPayer) {
    struct Case {
        const char* freightInvoice;  // SEQUENCIAL_NOTA_SAIDA_FRETE in SQL
        int quemPaga;
        int column;
    };
    const Case cases[] = {
        {"500", 0, 24},   // "AV" receivable
        {"500", 1, 30},
        {"500", 3, 30},
        {"503", 0, 24},   // no receivable: "AV"
        {"503", 1, 30},
        {"NULL", 0, 24},  // no freight invoice: "AV"
        {"NULL", 3, 30},
        {"501", 0, 50},   // "CO"
        {"501", 1, 57},
        {"501", 3, 57},
        {"502", 0, 50},   // card
        {"502", 1, 57},
    };
    // The cases share one fixture; each rewrites both columns of row 3 before printing bill 42.
    FreightFixture fx;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("invoice ") + c.freightInvoice + ", QUEMPAGA " + std::to_string(c.quemPaga));
        // The invoice text is pasted in as it stands, so "NULL" clears the bill's freight invoice.
        fx.exec("UPDATE VOREX_PEC.FRETE_CTRC SET SEQUENCIAL_NOTA_SAIDA_FRETE = " + std::string(c.freightInvoice) +
                ", QUEMPAGA = " + std::to_string(c.quemPaga) + " WHERE ID_FRETE_CTRC = 3");
        const auto& page = fx.printOne(kCastelvo, 42);
        EXPECT_EQ(itemsOnLines(page, 16, 18), (std::vector<PlacedItem>{item(17, c.column, "X")}));
    }
}

// Every amount and count is nulled, so the amount lines print zeros that stay right-aligned to the
// same edges: "4321,50" at column 4 and "0,00" at column 7 both end at column 10.
TEST(CastelvoLayout, ABillWithoutAmountsStillFillsTheAmountLines) {
    FreightFixture fx;
    fx.exec("UPDATE VOREX_PEC.FRETE_CTRC SET PESO_FRETE = NULL, VALOR_SUBTOTAL = NULL, VALOR_SEC_CAT = NULL,"
            " VALOR_DESPESAS = NULL, VALOR_PEDAGIO = NULL, VALOR_OUTROS = NULL, VALOR_TOTAL = NULL, BASE_CALCULO = NULL,"
            " ALIQUOTA = NULL, VALOR_ICMS = NULL, QTDE_VOLUMES = NULL, PESO_FATURA = NULL, TOTAL_FATURA = NULL,"
            " SEQUENCIAL_NOTA_SAIDA = NULL, NOTA_SAIDA_TRANSPORTADA = NULL, ESPECIE = NULL WHERE ID_FRETE_CTRC = 3");
    // The missing invoice number still prints zero-padded to six digits, like "007788", and with
    // ESPECIE null the text beside the count disappears.
    const auto& page = fx.printOne(kCastelvo, 42);
    // A null amount reads as 0; the two fixed texts stand whatever the bill holds.
    EXPECT_EQ(itemsOnLines(page, 19, 26), (std::vector<PlacedItem>{
                                              item(20, 7, "0,00"),
                                              item(20, 25, "0,00"),
                                              item(20, 39, "0,00"),
                                              item(20, 52, "0,00"),
                                              item(20, 62, "0,00"),
                                              item(20, 72, "0,00"),
                                              item(20, 90, "0,00"),
                                              item(20, 106, "0,00"),
                                              item(20, 116, "0,0"),
                                              item(20, 128, "0,00"),
                                              item(23, 3, "Gado bovino"),
                                              item(23, 25, "0"),
                                              item(23, 59, "0,00"),
                                              item(23, 80, "0,00"),
                                              item(25, 3, "000000"),
                                          }));
}

TEST(CastelvoLayout, ConsigneeBlockPrintsWhatTheBillHolds) {
    struct Case {
        const char* name;
        const char* set;  // the bill's consignee columns
        std::vector<PlacedItem> lines13to15;
    };
    const Case cases[] = {
        {"consignee and typed address",
         "ID_CONSIGNATARIO = 6, ENDERECO_CONSIGNATARIO = 'Rua do Porto 7', CIDADE_CONSIGNATARIO = 'Santos', "
         "UF_CONSIGNATARIO = 'SP'",
         {item(13, 12, "Consignatário Ltda"), item(14, 12, "Rua do Porto 7"), item(15, 12, "Santos"),
          item(15, 60, "SP")}},
        {"no consignee, typed address",
         "ID_CONSIGNATARIO = NULL, ENDERECO_CONSIGNATARIO = 'Cais 3', CIDADE_CONSIGNATARIO = 'Paranaguá', "
         "UF_CONSIGNATARIO = 'PR'",
         {item(14, 12, "Cais 3"), item(15, 12, "Paranaguá"), item(15, 60, "PR")}},
        {"no consignee, nothing typed",
         "ID_CONSIGNATARIO = NULL, ENDERECO_CONSIGNATARIO = NULL, CIDADE_CONSIGNATARIO = NULL, UF_CONSIGNATARIO = NULL",
         {}},
    };
    FreightFixture fx;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the consignee columns change; bill 42's other values are left from the previous
        // case.
        fx.exec(std::string("UPDATE VOREX_PEC.FRETE_CTRC SET ") + c.set + " WHERE ID_FRETE_CTRC = 3");
        const auto& page = fx.printOne(kCastelvo, 42);
        EXPECT_EQ(itemsOnLines(page, 12, 16), c.lines13to15);
    }
}

}  // namespace
