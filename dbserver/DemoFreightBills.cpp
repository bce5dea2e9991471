/*
 * Generates the demo freight bills and, for each one, the goods invoice, freight invoice and
 * receivables that the bill row points to. FreightBills::run builds the list from one bill per
 * entry of kBillCases plus a scaled number of random ones. It sorts the list by issue day and
 * passes each bill to addBill together with per-company running counters. addBill draws the
 * parties and the charges (chargesFor), then inserts the invoices and receivables (addInvoice,
 * addTitles), and only then inserts the bill row, which stores the keys of those invoices. Every
 * draw comes from the context's single Random, so with a given seed the order of the calls fixes
 * the data that comes out.
 */
#include "dbserver/DemoSteps.h"

#include "dbserver/DemoBillCases.h"
#include "dbserver/DemoCalendar.h"
#include "dbserver/DemoDocuments.h"
#include "dbserver/DemoFreightCharges.h"
#include "dbserver/DemoReceivables.h"
#include "dbserver/DemoText.h"
#include "platform/db/Variant.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vx::dbserver::demo {

namespace {

using vx::db::Variant;

// Texts for Remarks::OneLine, taken by remarksText; none of them has a line break.
constexpr std::array<std::string_view, 6> kOneLineRemarks = {
    "Carga conferida na origem.",
    "Entregar no período da manhã.",
    "Animais vacinados contra febre aftosa.",
    "Descarga por conta do destinatário.",
    "Mercadoria segurada conforme apólice vigente.",
    "Frete combinado por tonelada transportada.",
};

// Texts for Remarks::MultiLine; each holds CRLF pairs, so these bills carry remarks with two or
// three lines.
constexpr std::array<std::string_view, 4> kMultiLineRemarks = {
    "GTA nº 458712 - série B\r\nAnimais vacinados contra febre aftosa.\r\nDescarga no curral 3.",
    "Carga lonada e amarrada.\r\nEntregar no armazém 2, portão lateral.",
    "Pedágios pagos pelo remetente.\r\nAgendar descarga pelo telefone com 24 h de antecedência.\r\nNão aceitar devolução parcial.",
    "Nota fiscal do produtor nº 003215.\r\nPeso conferido na balança da cooperativa.",
};

// A property id that no property has: a bill typed for a property that was
// removed later.
constexpr long long kRemovedPropertyId = 999999;

// The freight bills: one of each case the prints tell apart, then bulk ones,
// numbered in the order of their issue, each with its invoices and
// receivables.
class FreightBills {
public:
    // Only references are kept, so the parties, drivers and carriers must outlive run(). rnd_ is
    // the context's shared generator, so draws made here advance the same sequence the other demo
    // steps use.
    FreightBills(DemoContext& ctx, const Parties& parties, const std::vector<Employee>& drivers,
                 const std::vector<long long>& carriers)
        : ctx_(ctx), rnd_(ctx.rnd()), parties_(parties), drivers_(drivers), carriers_(carriers)
    {
    }

    // Builds the whole list of bills before inserting any, because numbering depends on the sorted
    // issue order.
    void run()
    {
        std::vector<Bill> bills;
        // The first nine cases go to company 1; later cases alternate between 3 (odd i) and 2
        // (even i), so i = 9 gives 2 + 1 = 3 and i = 10 gives 2. Only case 0 gets the fixed
        // values.
        for (std::size_t i = 0; i < kBillCases.size(); ++i)
            bills.push_back(Bill{kBillCases[i], i < 9 ? 1 : 2 + static_cast<int>(i % 2), issueTime(), i == 0});
        // The bulk count grows with the scale, e.g. scale 2 adds 80 random bills after the listed
        // cases.
        for (int i = 0; i < 40 * ctx_.scale(); ++i) {
            const int draw = rnd_.between(1, 100);
            // The draw splits 60/25/15: 1–60 gives company 1, 61–85 gives company 2 and 86–100
            // gives company 3.
            bills.push_back(Bill{randomCase(rnd_), draw <= 60 ? 1 : (draw <= 85 ? 2 : 3), issueTime(), false});
        }
        // Numbers follow the issue dates, as they do when bills are typed.
        std::stable_sort(bills.begin(), bills.end(),
                         [](const Bill& a, const Bill& b) { return a.issued.days < b.issued.days; });

        // Per-company starting points. The bill number is pre-incremented here, so company 1's
        // first bill is 3401. Companies here are only 1, 2 or 3, which are all keys of the three
        // maps.
        std::map<int, long long> billNumber = {{1, 3400}, {2, 1100}, {3, 800}};
        std::map<int, long long> goodsNumber = {{1, 12500}, {2, 4300}, {3, 9800}};
        // The goods and freight counters go to addBill by reference, and it increments them only
        // when it actually inserts that invoice, so invoice numbers have no gaps.
        std::map<int, long long> freightNumber = {{1, 2200}, {2, 700}, {3, 450}};
        for (const auto& bill : bills)
            addBill(bill, ++billNumber[bill.company], goodsNumber[bill.company], freightNumber[bill.company]);
    }

private:
    // One bill to insert: its case, the company (1 to 3), its issue date and time, and whether it
    // takes the deterministic charges.
    struct Bill {
        BillCase kind;
        int company = 1;
        DateTime issued;
        bool fixedValues = false;
    };

    // All three rural kinds draw from the producers; they differ only in propertyOf. The throw
    // after the switch is reached only for a Party value none of the cases names. pick itself
    // throws when the chosen pool is empty.
    const Entity& pickParty(Party p)
    {
        switch (p) {
        case Party::RuralWithProperty:
        case Party::RuralMissingProperty:
        case Party::RuralWithoutProperty:
            return rnd_.pick(parties_.producers);
        case Party::Business:
            return rnd_.pick(parties_.businesses);
        case Party::BusinessNullFlag:
            return rnd_.pick(parties_.nullFlag);
        case Party::Flag2:
            return rnd_.pick(parties_.flag2);
        }
        throw std::logic_error("demo data: unknown party kind");
    }

    // RuralWithProperty picks one of the entity's own properties, and pick throws if the entity
    // has none. RuralMissingProperty writes the id no property has. Every other kind gets a null.
    Variant propertyOf(Party p, const Entity& e)
    {
        switch (p) {
        case Party::RuralWithProperty:
            return Variant(rnd_.pick(e.properties));
        case Party::RuralMissingProperty:
            return Variant(kRemovedPropertyId);
        default:
            return Variant();
        }
    }

    // CFOP of a transport service: 5xxx within the state, 6xxx across
    // states; 352 industry, 353 trade, 356 rural producer; a few carry a
    // variant decimal.
    double cfopFor(const Entity& from, const Entity& to, Party recipient)
    {
        // The states are compared through the UF of each entity's city.
        const bool sameState = ctx_.city(from.city).uf == ctx_.city(to.city).uf;
        const bool rural = recipient == Party::RuralWithProperty || recipient == Party::RuralMissingProperty ||
                           recipient == Party::RuralWithoutProperty;
        const int service = rural ? 356 : (rnd_.chance(50) ? 352 : 353);
        // One bill in five gets a decimal of .1, .2 or .3; the rest get none.
        const double variant = rnd_.chance(20) ? rnd_.between(1, 3) / 10.0 : 0.0;
        // For example, a rural recipient in the sender's state with no decimal gives 5000 + 356 =
        // 5356, while a trade recipient in another state with .2 gives 6353.2.
        return (sameState ? 5000 : 6000) + service + variant;
    }

    DateTime issueTime()
    {
        // Day offset 0 to kIssueSpanDays − 1 from the first issue day, plus a minute from 420 to
        // 1139 (07:00 to 18:59) as a fraction of a day. For example, minute 600 adds 600 / 1440 ≈
        // 0.4167, which is 10:00.
        return plusDays(firstIssueDay(), rnd_.between(0, kIssueSpanDays - 1) + rnd_.between(7 * 60, 18 * 60 + 59) / 1440.0);
    }

    // An address typed on the bill; null parts mean "the entity's own".
    struct TypedPlace {
        Variant street, city, uf;
    };

    // Only TypedAddress::Filled yields text. The street is either a rural road name followed by a
    // number from 2 to 300, or a context street address, chosen 50/50. City and UF come from the
    // same drawn city index, so they agree with each other.
    TypedPlace typedDelivery(TypedAddress kind)
    {
        TypedPlace p;
        if (kind != TypedAddress::Filled)
            return p;   // an empty text is written after the insert
        const std::size_t ci = ctx_.randomCity();
        p.street = rnd_.chance(50) ? str(rnd_.pick(kRuralRoads)) + " " + std::to_string(rnd_.between(2, 300))
                                   : ctx_.streetAddress();
        p.city = str(ctx_.city(ci).name);
        p.uf = str(ctx_.city(ci).uf);
        return p;
    }

    // With a consignee, seven bills in ten copy its address, city name and UF. Otherwise, and
    // whenever there is no consignee, all three parts stay null.
    TypedPlace typedConsigneePlace(const Entity* consignee)
    {
        TypedPlace p;
        if (consignee && rnd_.chance(70)) {
            p.street = consignee->address;
            p.city = str(ctx_.city(consignee->city).name);
            p.uf = str(ctx_.city(consignee->city).uf);
        }
        return p;
    }

    // Remarks::None falls out of the switch and yields a null Variant.
    Variant remarksText(Remarks kind)
    {
        switch (kind) {
        case Remarks::OneLine: return str(rnd_.pick(kOneLineRemarks));
        case Remarks::MultiLine: return str(rnd_.pick(kMultiLineRemarks));
        case Remarks::None: break;
        }
        return {};
    }

    // The steps run in a set order: parties, charges, invoices and receivables, then the bill row,
    // because the row binds the invoice keys. number is already final, while the two invoice
    // counters are advanced here only when needed.
    void addBill(const Bill& bill, long long number, long long& goodsNumber, long long& freightNumber)
    {
        const BillCase& k = bill.kind;
        const Entity& sender = pickParty(k.sender);
        const Entity* recipientPtr = &pickParty(k.recipient);
        // Up to five redraws keep the recipient apart from the sender. If the pool has a single
        // entity, or all five redraws hit the sender again, the same entity is accepted.
        for (int tries = 0; recipientPtr->id == sender.id && tries < 5; ++tries)
            recipientPtr = &pickParty(k.recipient);
        const Entity& recipient = *recipientPtr;
        // A consignee exists only when the case asks for one, and it comes from the business or
        // the null-flag pool with equal chance.
        const Entity* consignee = k.consignee ? &rnd_.pick(rnd_.chance(50) ? parties_.businesses : parties_.nullFlag) : nullptr;

        // The charges are drawn before the invoices because goodsValue and total are the invoice
        // totals.
        const Charges ch = chargesFor(rnd_, bill.fixedValues);

        // The transported goods invoice and the bill's own freight invoice.
        Variant goodsInvoice;
        Variant carriedNumber;
        // Linked and Both create a series "1" goods invoice in the recipient's name, dated 0 to 2
        // days before the issue day.
        if (k.carried == Carried::Linked || k.carried == Carried::Both)
            goodsInvoice = addInvoice(ctx_, bill.company, "1", ++goodsNumber, recipient.id,
                                            plusDays(dateOnly(bill.issued), -rnd_.between(0, 2)), ch.goodsValue);
        // Typed and Both store a typed invoice number that has no invoice row behind it; Both also
        // links the real invoice above.
        if (k.carried == Carried::Typed || k.carried == Carried::Both)
            carriedNumber = rnd_.between(1200, 185000);

        // whoPays 0 is the sender and 1 the recipient; any other value is the consignee, falling
        // back to the sender when the bill has none.
        const Entity& payer = k.whoPays == 0 ? sender : (k.whoPays == 1 ? recipient : (consignee ? *consignee : sender));
        Variant freightInvoice;
        // NoInvoice skips both the freight invoice and its receivables. NoTitles still creates the
        // invoice here, and addTitles then returns without receivables. The total is rounded to
        // cents so the instalments add up to the two-decimal amount.
        if (k.payment != Payment::NoInvoice) {
            const long long invoiceNumber = ++freightNumber;
            const long long invoice = addInvoice(ctx_, bill.company, "2", invoiceNumber, payer.id, bill.issued, ch.total);
            freightInvoice = invoice;
            addTitles(ctx_, k.payment, bill.company, invoice, invoiceNumber, payer.id, round2(ch.total), bill.issued);
        }

        const TypedPlace delivery = typedDelivery(k.recipientAddress);
        const TypedPlace consigneePlace = typedConsigneePlace(consignee);

        // Vehicle: the driver's truck, or the carrier's.
        const bool vehicle = k.driver || k.carrier;
        // A case that fixes a positive CFOP keeps it; otherwise one is drawn from the states and
        // the recipient kind.
        const double cfop = k.cfop > 0 ? k.cfop : cfopFor(sender, recipient, k.recipient);

        // The key is taken from the bill sequence before the insert, so the follow-up update can
        // find the row.
        const long long id = ctx_.nextKey("VOREX_PEC.SQ_FRETE_CTRC");
        // The values form a braced list, which is evaluated left to right, so the random draws
        // inside it always happen in the same order. The at() call throws if the reference data
        // step did not create a cargo key for this index. Plate, trailer plate (70%) and plate
        // city (85%) are drawn only when the case has a driver or a carrier.
        ctx_.exec("INSERT INTO VOREX_PEC.FRETE_CTRC (ID_FRETE_CTRC, CODIGO_EMPRESA, NUMERO_CTRC, SERIE, "
                  "CODIGO_NATUREZA_OPERACAO, DATA_EMISSAO, SITUACAO, ID_REMETENTE, ID_DESTINATARIO, ID_CONSIGNATARIO, "
                  "ID_PROPRIEDADE_REMETENTE, ID_PROPRIEDADE_DESTINATARIO, ENDERECO_DESTINATARIO, CIDADE_DESTINATARIO, "
                  "UF_DESTINATARIO, ENDERECO_CONSIGNATARIO, CIDADE_CONSIGNATARIO, UF_CONSIGNATARIO, QUEMPAGA, "
                  "SEQUENCIAL_NOTA_SAIDA_FRETE, SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA_TRANSPORTADA, PESO_FRETE, "
                  "VALOR_FRETE_PESO, VALOR_SUBTOTAL, VALOR_SEC_CAT, VALOR_DESPESAS, VALOR_PEDAGIO, VALOR_OUTROS, "
                  "VALOR_TOTAL, BASE_CALCULO, ALIQUOTA, VALOR_ICMS, ID_NATUREZA_CARGA, QTDE_VOLUMES, ESPECIE, "
                  "PESO_FATURA, M3_LITROS, TOTAL_FATURA, OBSERVACAO, ID_TRANSPORTADORA, ID_MOTORISTA, PLACA, "
                  "PLACA_CARRETA, ID_CIDADE_PLACA) "
                  "VALUES (:ID, :EMPRESA, :NUMERO, '1', :CFOP, :EMISSAO, :SITUACAO, :REMETENTE, :DESTINATARIO, "
                  ":CONSIGNATARIO, :PROP_REMETENTE, :PROP_DESTINATARIO, :END_DEST, :CID_DEST, :UF_DEST, :END_CONS, "
                  ":CID_CONS, :UF_CONS, :QUEMPAGA, :NOTA_FRETE, :NOTA, :NOTA_TRANSPORTADA, :PESO, :FRETE_PESO, "
                  ":SUBTOTAL, :SEC_CAT, :DESPESAS, :PEDAGIO, :OUTROS, :TOTAL, :BASE, :ALIQUOTA, :ICMS, :NATUREZA, "
                  ":VOLUMES, :ESPECIE, :PESO_FATURA, :M3_LITROS, :TOTAL_FATURA, :OBSERVACAO, :TRANSPORTADORA, "
                  ":MOTORISTA, :PLACA, :PLACA_CARRETA, :CIDADE_PLACA)",
                  {{"ID", id},
                   {"EMPRESA", bill.company},
                   {"NUMERO", number},
                   {"CFOP", cfop},
                   {"EMISSAO", bill.issued},
                   {"SITUACAO", std::string(1, k.situation)},
                   {"REMETENTE", sender.id},
                   {"DESTINATARIO", recipient.id},
                   {"CONSIGNATARIO", consignee ? Variant(consignee->id) : Variant()},
                   {"PROP_REMETENTE", propertyOf(k.sender, sender)},
                   {"PROP_DESTINATARIO", propertyOf(k.recipient, recipient)},
                   {"END_DEST", delivery.street},
                   {"CID_DEST", delivery.city},
                   {"UF_DEST", delivery.uf},
                   {"END_CONS", consigneePlace.street},
                   {"CID_CONS", consigneePlace.city},
                   {"UF_CONS", consigneePlace.uf},
                   {"QUEMPAGA", k.whoPays},
                   {"NOTA_FRETE", freightInvoice},
                   {"NOTA", goodsInvoice},
                   {"NOTA_TRANSPORTADA", carriedNumber},
                   {"PESO", ch.weight},
                   {"FRETE_PESO", ch.byWeight},
                   {"SUBTOTAL", ch.subtotal},
                   {"SEC_CAT", ch.secCat},
                   {"DESPESAS", ch.expenses},
                   {"PEDAGIO", ch.toll},
                   {"OUTROS", ch.others},
                   {"TOTAL", ch.total},
                   {"BASE", ch.base},
                   {"ALIQUOTA", ch.rate},
                   {"ICMS", ch.tax},
                   {"NATUREZA", ctx_.reference.cargoIds.at(ch.cargo)},
                   {"VOLUMES", ch.packages},
                   {"ESPECIE", str(kCargoes[ch.cargo].packageKind)},
                   {"PESO_FATURA", ch.invoicedWeight},
                   {"M3_LITROS", ch.volume},
                   {"TOTAL_FATURA", ch.goodsValue},
                   {"OBSERVACAO", remarksText(k.remarks)},
                   {"TRANSPORTADORA", k.carrier ? Variant(rnd_.pick(carriers_)) : Variant()},
                   {"MOTORISTA", k.driver ? Variant(rnd_.pick(drivers_).id) : Variant()},
                   {"PLACA", vehicle ? Variant(makePlate(rnd_)) : Variant()},
                   {"PLACA_CARRETA", vehicle && rnd_.chance(70) ? Variant(makePlate(rnd_)) : Variant()},
                   {"CIDADE_PLACA", vehicle && rnd_.chance(85) ? Variant(rnd_.pick(ctx_.reference.cityIds)) : Variant()}});

        // A bound empty text reaches the server as null; an address typed
        // as blanks and trimmed to nothing is kept as an empty text instead.
        if (k.recipientAddress == TypedAddress::Empty)
            ctx_.exec("UPDATE VOREX_PEC.FRETE_CTRC SET ENDERECO_DESTINATARIO = '' WHERE ID_FRETE_CTRC = :ID", {{"ID", id}});
    }

    // All five members are non-owning references; the caller keeps the data alive for the run.
    DemoContext& ctx_;
    Random& rnd_;
    const Parties& parties_;
    const std::vector<Employee>& drivers_;
    const std::vector<long long>& carriers_;
};

}  // namespace

// Runs the step once on a temporary FreightBills; the reference data must already be inserted,
// because city and cargo keys are read from it.
void addFreightBills(DemoContext& ctx, const Parties& parties, const std::vector<Employee>& drivers,
                     const std::vector<long long>& carriers)
{
    FreightBills(ctx, parties, drivers, carriers).run();
}

}  // namespace vx::dbserver::demo
