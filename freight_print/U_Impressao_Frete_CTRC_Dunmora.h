#pragma once
// The Dunmora layout: a 48-line form, items at 10 or 17 characters per inch,
// sender and recipient stacked, and the carrier, driver and vehicle block.

#include "freight_print/FreightPrintFrame.h"

namespace vx::freight {

class DunmoraLayout : public BillLayout {
public:
    int formLength() const override { return 48; }
    void printBill(TF_Fretes_CTRC& screen) override;
};

void Impressao_Frete_CTRC_Dunmora(TF_Fretes_CTRC** screenVariable);

}  // namespace vx::freight
