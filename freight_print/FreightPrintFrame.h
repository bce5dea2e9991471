#pragma once
// What both freight-bill layouts share: the page set-up of the host's print
// component, the loop over the bills selected on the host's screen (one form
// each, in list order), the clean-up that closes the job and refreshes the
// list also after a failure, and the rules of the address blocks.

#include "host/shared/TF_Fretes_CTRC.h"

#include <QString>

namespace vx::freight {

// One layout: its form length and the items of one bill.
class BillLayout {
public:
    virtual ~BillLayout() = default;
    virtual int formLength() const = 0;
    // Prints the current bill of the screen's list onto the current page.
    virtual void printBill(TF_Fretes_CTRC& screen) = 0;
};

// The frame. `screenVariable` is the address of the host's variable that
// refers to its open screen. Failures pass out unchanged after the clean-up.
void printSelectedBills(TF_Fretes_CTRC** screenVariable, BillLayout& layout);

// The bill's fields, read by name.
class BillFields {
public:
    explicit BillFields(TF_Fretes_CTRC& screen) : screen_(screen) {}
    QString text(const char* field) const;
    double number(const char* field) const;
    long long whole(const char* field) const;
    bool isNull(const char* field) const;

private:
    TF_Fretes_CTRC& screen_;
};

// The sender's or recipient's address block after the rural rules.
struct AddressBlock {
    QString street, city, state, document, registration;
    bool rural = false;
};

// Sender: the entity's fields, or for a rural sender (flag exactly 1) the
// property's, looked up now through the screen's property query.
AddressBlock senderBlock(TF_Fretes_CTRC& screen);
// Recipient: typed street/city/state win when not null; otherwise the
// entity's or, for a rural recipient, the property's.
AddressBlock recipientBlock(TF_Fretes_CTRC& screen);

}  // namespace vx::freight
