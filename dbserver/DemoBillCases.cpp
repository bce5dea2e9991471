/*
 * Draws one freight-bill case for the bulk bills, field by field, from the shared random stream. A
 * value listed more than once in a table is picked more often. The draws run in field order, so
 * moving one of these lines changes every later row of a seed.
 */
#include "dbserver/DemoBillCases.h"

namespace vx::dbserver::demo {

BillCase randomCase(Random& rnd)
{
    // RuralMissingProperty is not listed, so only the fixed cases in kBillCases have a producer
    // whose property is not found; Payment::Mixed is likewise absent from payments.
    constexpr std::array<Party, 10> parties = {
        Party::RuralWithProperty, Party::RuralWithProperty, Party::RuralWithProperty, Party::RuralWithProperty,
        Party::RuralWithoutProperty, Party::Business, Party::Business, Party::Business,
        Party::BusinessNullFlag, Party::Flag2,
    };
    constexpr std::array<Payment, 11> payments = {
        Payment::Cash, Payment::Cash, Payment::Collection, Payment::Collection, Payment::Collection,
        Payment::Wallet, Payment::Cheque, Payment::CreditCard, Payment::DebitCard, Payment::NoTitles,
        Payment::NoInvoice,
    };
    constexpr std::array<int, 5> whoPays = {0, 0, 1, 1, 3};
    constexpr std::array<char, 6> situations = {'I', 'I', 'I', 'P', 'P', 'C'};
    constexpr std::array<Carried, 5> carried = {Carried::Linked, Carried::Linked, Carried::Typed, Carried::None, Carried::Both};
    constexpr std::array<Remarks, 5> remarks = {Remarks::None, Remarks::None, Remarks::OneLine, Remarks::OneLine, Remarks::MultiLine};

    BillCase k{};
    k.sender = rnd.pick(parties);
    k.recipient = rnd.pick(parties);
    k.recipientAddress = rnd.chance(25) ? TypedAddress::Filled : TypedAddress::Null;
    k.consignee = rnd.chance(25);
    k.whoPays = rnd.pick(whoPays);
    k.payment = rnd.pick(payments);
    k.carrier = rnd.chance(45);
    k.driver = rnd.chance(70);
    k.remarks = rnd.pick(remarks);
    k.situation = rnd.pick(situations);
    // This runs only after both draws: a cancelled bill keeps NoInvoice, and any other payment
    // becomes NoTitles.
    if (k.situation == 'C' && k.payment != Payment::NoInvoice)
        k.payment = Payment::NoTitles;   // a cancelled bill's invoice has no receivables left
    k.carried = rnd.pick(carried);
    k.cfop = 0;   // chosen from the parties' states
    return k;
}

}  // namespace vx::dbserver::demo
