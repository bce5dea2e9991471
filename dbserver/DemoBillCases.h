#pragma once
// The cases of freight bill that the prints tell apart: who sends, receives
// and pays, what address is typed, how it is paid, what it carries.

#include "dbserver/DemoRandom.h"
#include "dbserver/DemoReceivables.h"

#include <array>

namespace vx::dbserver::demo {

enum class Party {
    RuralWithProperty,      // producer (flag 1) and one of his properties
    RuralMissingProperty,   // producer whose property id finds no property
    RuralWithoutProperty,   // producer, no property chosen on the bill
    Business,               // flag 0
    BusinessNullFlag,       // flag null
    Flag2,                  // flag 2: not rural either
};

enum class TypedAddress { Null, Filled, Empty };
enum class Remarks { None, OneLine, MultiLine };
enum class Carried { None, Typed, Linked, Both };

struct BillCase {
    Party sender;
    Party recipient;
    TypedAddress recipientAddress;
    bool consignee;
    int whoPays;          // 0 pago, 1 a pagar, 3 pago por
    Payment payment;
    bool carrier;
    bool driver;
    Remarks remarks;
    char situation;
    Carried carried;
    double cfop;
};

// One bill per case the prints tell apart; the first one carries values
// fixed on purpose (freight 1234.5). Each case: sender, recipient, typed
// delivery address, consignee, who pays, payment; then carrier, driver,
// remarks, situation, carried invoice, CFOP.
inline constexpr std::array<BillCase, 12> kBillCases = {{
    {Party::RuralWithProperty, Party::Business, TypedAddress::Null, false, 0, Payment::Cash,
     true, true, Remarks::OneLine, 'I', Carried::Linked, 5352},
    {Party::Business, Party::RuralWithProperty, TypedAddress::Filled, true, 1, Payment::Collection,
     false, true, Remarks::MultiLine, 'P', Carried::Typed, 5356},
    {Party::RuralMissingProperty, Party::Flag2, TypedAddress::Null, true, 3, Payment::Wallet,
     true, false, Remarks::None, 'I', Carried::None, 6352.1},
    {Party::BusinessNullFlag, Party::RuralWithProperty, TypedAddress::Empty, false, 0, Payment::Cheque,
     true, true, Remarks::None, 'P', Carried::Both, 5352.1},
    {Party::RuralWithProperty, Party::RuralWithProperty, TypedAddress::Filled, false, 1, Payment::CreditCard,
     false, false, Remarks::MultiLine, 'I', Carried::Linked, 5356.1},
    {Party::Business, Party::Business, TypedAddress::Null, true, 3, Payment::NoTitles,
     true, true, Remarks::OneLine, 'P', Carried::Typed, 6353},
    {Party::RuralWithProperty, Party::BusinessNullFlag, TypedAddress::Null, false, 0, Payment::NoInvoice,
     false, true, Remarks::None, 'C', Carried::None, 5352},
    {Party::Flag2, Party::RuralMissingProperty, TypedAddress::Filled, false, 1, Payment::Cash,
     true, false, Remarks::MultiLine, 'C', Carried::Linked, 6356},
    {Party::RuralWithoutProperty, Party::Business, TypedAddress::Null, true, 0, Payment::Mixed,
     false, false, Remarks::OneLine, 'I', Carried::Typed, 5932},
    {Party::Business, Party::RuralWithoutProperty, TypedAddress::Null, false, 3, Payment::Collection,
     true, true, Remarks::None, 'P', Carried::None, 6352},
    {Party::Flag2, Party::Business, TypedAddress::Filled, true, 1, Payment::CreditCard,
     true, true, Remarks::None, 'I', Carried::Both, 6353.2},
    {Party::BusinessNullFlag, Party::Flag2, TypedAddress::Null, false, 0, Payment::Cash,
     false, false, Remarks::OneLine, 'P', Carried::None, 5353},
}};

// A case drawn at random for the bulk bills; its CFOP is left 0, to be
// chosen from the parties' states.
BillCase randomCase(Random& rnd);

}  // namespace vx::dbserver::demo
