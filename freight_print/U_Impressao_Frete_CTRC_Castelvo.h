#pragma once
// The Castelvo layout: a 36-line form, every item in the default style, and
// the payment kind of the bill's freight invoice read from its receivables.

#include "freight_print/FreightPrintFrame.h"

namespace vx::freight {

class CastelvoLayout : public BillLayout {
public:
    int formLength() const override { return 36; }
    void printBill(TF_Fretes_CTRC& screen) override;

    // The collection kind of the receivables of a freight invoice; "AV" when none.
    static QString paymentKind(double freightInvoice);
    // Column of the "X" on line 17.
    static int paymentMarkColumn(const QString& kind, long long quemPaga);
};

void Impressao_Frete_CTRC_Castelvo(TF_Fretes_CTRC** screenVariable);

}  // namespace vx::freight
