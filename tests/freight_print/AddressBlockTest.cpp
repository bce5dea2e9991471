// The sender and recipient blocks of both layouts: rural parties print their
// property's data, typed recipient values win unless null, and the property
// is looked up once per rural party.
#include "freight_print/FreightFixture.h"
#include "freight_print/U_Impressao_Frete_CTRC_Castelvo.h"
#include "freight_print/U_Impressao_Frete_CTRC_Dunmora.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using vx::dotmatrix::P10;
using vx::dotmatrix::PlacedItem;
using vx::dotmatrix::Style;
using vx::test::FreightFixture;
using vx::test::item;
using vx::test::itemsOnLines;

// The six texts a party's block prints; an empty string means that field prints nothing, since
// expectedBlocks drops empty items.
struct Block {
    const char* name;
    const char* street;
    const char* city;
    const char* state;
    const char* document;
    const char* registration;
};

// A typed recipient value: nullopt is NULL, "" the empty text (which the
// server stores as NULL: it has no empty text).
using Typed = std::optional<const char*>;

// Both values are pasted into the UPDATE as they stand, so the text "NULL" stores SQL NULL in the
// property column.
struct Party {
    int entity;
    const char* property;  // the bill's property column in SQL
};

// One state of bill 42: the parties and typed recipient address written into the bill, the blocks
// expected, and the properties the print must look up.
struct Case {
    const char* name;
    Party sender;
    Party recipient;
    Typed street, city, state;
    Block senderBlock;
    Block recipientBlock;
    bool recipientRural;
    std::vector<double> lookups;  // properties looked up, in order
    const char* cityBesideMark;   // Dunmora, line 24
};

const Block kEntity1{"Remetente Urbano Ltda", "Rua das Flores 100", "Goiânia", "GO", "11.111.111/0001-11", "IE-111"};
const Block kEntity3{"Destinatário Urbano SA", "Avenida Central 300", "Anápolis", "GO", "33.333.333/0001-33", "IE-333"};
const Block kEntity5{"Entidade Marcada Dois", "Rua Cinco 5", "Cidade Cinco", "SP", "555.555.555-55", "RG-555"};
const Block kProperty100{"Produtor Remetente", "Fazenda Boa Vista", "Rio Verde", "GO", "10.100.100/0001-00", "IP-100"};
// The sender's property 999 does not exist, so only the name prints and the other fields stay
// empty.
const Block kNoProperty{"Produtor Remetente", "", "", "", "", ""};
const Block kProperty200{"Fazendeiro Destinatário", "Fazenda Santa Luzia", "Cuiabá", "MT", "444.444.444-44", "IP-200"};

// Entity 5 carries flag 2 and, although the bill names properties 100 and 200, prints its own data
// with no lookup; a typed street alone replaces only the street, and an empty typed street reads
// as null while a typed state MS still wins.
const Case kCases[] = {
    {"entities, nothing typed", {1, "NULL"}, {3, "NULL"}, std::nullopt, std::nullopt, std::nullopt,
     kEntity1, kEntity3, false, {}, "Anápolis"},
    {"rural sender and rural recipient, nothing typed", {2, "100"}, {4, "200"}, std::nullopt, std::nullopt,
     std::nullopt, kProperty100, kProperty200, true, {100, 200}, "Mineiros"},
    {"rural sender whose property is missing", {2, "999"}, {3, "NULL"}, std::nullopt, std::nullopt, std::nullopt,
     kNoProperty, kEntity3, false, {999}, "Anápolis"},
    {"flag 2 is not rural", {5, "100"}, {5, "200"}, std::nullopt, std::nullopt, std::nullopt, kEntity5,
     kEntity5, false, {}, "Cidade Cinco"},
    {"rural recipient with a typed address", {1, "NULL"}, {4, "200"}, "Rua Digitada 99", "Cidade Digitada", "MS",
     kEntity1,
     {"Fazendeiro Destinatário", "Rua Digitada 99", "Cidade Digitada", "MS", "444.444.444-44", "IP-200"}, true,
     {200}, "Cidade Digitada"},
    {"rural recipient with a typed street only", {1, "NULL"}, {4, "200"}, "Rua Digitada 99", std::nullopt,
     std::nullopt, kEntity1,
     {"Fazendeiro Destinatário", "Rua Digitada 99", "Cuiabá", "MT", "444.444.444-44", "IP-200"}, true, {200},
     "Mineiros"},
    {"empty typed street is null and gives the recipient's own street", {1, "NULL"}, {3, "NULL"}, "", std::nullopt,
     "MS", kEntity1, {"Destinatário Urbano SA", "Avenida Central 300", "Anápolis", "MS", "33.333.333/0001-33", "IE-333"},
     false, {}, "Anápolis"},
};

// nullopt becomes NULL and any text is quoted as it stands, so "" becomes '' and the server stores
// it as NULL.
std::string sqlOf(const Typed& v) { return v ? "'" + std::string(*v) + "'" : "NULL"; }

// Where a layout prints the blocks.
struct Positions {
    // Every pair below is a line and a column; firstLine to lastLine bound the lines compared.
    int firstLine, lastLine;
    Style style;
    std::pair<int, int> senderName, senderStreet, senderCity, senderState, senderDocument, senderRegistration;
    std::pair<int, int> recipientName, recipientStreet, recipientCity, recipientState, recipientDocument;
    int recipientRegistrationLine;
    // A rural recipient's registration goes to ruralRegistrationColumn: on Castelvo that is column
    // 80 instead of 81, while on Dunmora both are 11.
    int ruralRegistrationColumn, registrationColumn;
};

const Positions kCastelvo{8,       11,       Style(),  {8, 12},  {9, 12},   {10, 12}, {10, 60},
                          {11, 41}, {11, 12}, {8, 81},  {9, 81},  {10, 81},  {10, 130}, {11, 110},
                          11,      80,       81};
const Positions kDunmora{10,       22,       P10,      {10, 11}, {12, 11}, {13, 11}, {13, 76},
                         {14, 11}, {15, 11}, {17, 11}, {19, 11}, {20, 11}, {20, 76}, {21, 11},
                         22,       11,       11};

// Builds the items the blocks should yield, then sorts them into page order to match what
// itemsOnLines returns.
std::vector<PlacedItem> expectedBlocks(const Positions& p, const Case& c) {
    std::vector<PlacedItem> out;
    auto add = [&](std::pair<int, int> at, const char* text) { out.push_back(item(at.first, at.second, text, p.style)); };
    add(p.senderName, c.senderBlock.name);
    add(p.senderStreet, c.senderBlock.street);
    add(p.senderCity, c.senderBlock.city);
    add(p.senderState, c.senderBlock.state);
    add(p.senderDocument, c.senderBlock.document);
    add(p.senderRegistration, c.senderBlock.registration);
    add(p.recipientName, c.recipientBlock.name);
    add(p.recipientStreet, c.recipientBlock.street);
    add(p.recipientCity, c.recipientBlock.city);
    add(p.recipientState, c.recipientBlock.state);
    add(p.recipientDocument, c.recipientBlock.document);
    add({p.recipientRegistrationLine, c.recipientRural ? p.ruralRegistrationColumn : p.registrationColumn},
        c.recipientBlock.registration);
    // An empty text places nothing.
    std::erase_if(out, [](const PlacedItem& i) { return i.text.isEmpty(); });
    return vx::test::inPageOrder(std::move(out));
}

// Prints bill 42 made into each case with the given layout and checks the blocks.
template <class Routine>
void checkEveryCase(Routine routine, const Positions& positions, bool checkCityBesideMark) {
    // One fixture serves every case, so each case rewrites the bill, closes the property query and
    // clears the lookups before it prints.
    FreightFixture fx;
    std::vector<double> lookups;
    // Each open of the property query records its Propriedade parameter, so lookups holds one
    // entry per lookup, in order.
    fx.screen->Q_PropriedadeRural->afterOpen = [&](vx::db::Query& q) {
        lookups.push_back(q.paramByName(QStringLiteral("Propriedade")).asFloat());
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Row 3 is the one selected as bill 42; the parties and typed recipient values of this
        // case replace whatever the previous case left there.
        fx.exec("UPDATE VOREX_PEC.FRETE_CTRC SET ID_REMETENTE = " + std::to_string(c.sender.entity) +
                ", ID_PROPRIEDADE_REMETENTE = " + c.sender.property +
                ", ID_DESTINATARIO = " + std::to_string(c.recipient.entity) +
                ", ID_PROPRIEDADE_DESTINATARIO = " + c.recipient.property + ", ENDERECO_DESTINATARIO = " +
                sqlOf(c.street) + ", CIDADE_DESTINATARIO = " + sqlOf(c.city) + ", UF_DESTINATARIO = " +
                sqlOf(c.state) + " WHERE ID_FRETE_CTRC = 3");
        fx.select({42});
        // The typed values reach the screen's list as typed: null or text.
        const vx::db::Query& bills = *fx.screen->Q_Fretes;
        // Both an absent value and an empty text come back from the server as NULL.
        const auto typedNull = [](const Typed& v) { return !v.has_value() || std::string_view(*v).empty(); };
        ASSERT_EQ(bills.fieldByName(QStringLiteral("ENDERECO_DESTINATARIO")).isNull(), typedNull(c.street));
        ASSERT_EQ(bills.fieldByName(QStringLiteral("CIDADE_DESTINATARIO")).isNull(), typedNull(c.city));
        // Closed here so that the active check after printing reflects only this print, and
        // lookups are cleared so that opens made by the select do not count.
        fx.screen->Q_PropriedadeRural->close();
        lookups.clear();

        fx.print(routine);

        ASSERT_EQ(fx.job().pages.size(), 1u);
        const auto& page = fx.job().pages[0];
        EXPECT_EQ(itemsOnLines(page, positions.firstLine, positions.lastLine), expectedBlocks(positions, c));
        EXPECT_EQ(lookups, c.lookups);
        // The property query stays open on the last property looked up.
        EXPECT_EQ(fx.screen->Q_PropriedadeRural->active(), !c.lookups.empty());
        if (checkCityBesideMark) {
            const auto line24 = itemsOnLines(page, 24, 24);
            ASSERT_EQ(line24.size(), 2u);
            EXPECT_EQ(line24[1], item(24, 63, c.cityBesideMark, P10));
        }
    }
}

TEST(AddressBlocks, Castelvo) {
    checkEveryCase([](TF_Fretes_CTRC** s) { vx::freight::Impressao_Frete_CTRC_Castelvo(s); }, kCastelvo, false);
}

TEST(AddressBlocks, Dunmora) {
    checkEveryCase([](TF_Fretes_CTRC** s) { vx::freight::Impressao_Frete_CTRC_Dunmora(s); }, kDunmora, true);
}

}  // namespace
