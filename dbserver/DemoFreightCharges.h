#pragma once
// Weights and values of a freight bill, drawn for its cargo.

#include "dbserver/DemoRandom.h"
#include "platform/db/Variant.h"

#include <cstddef>

namespace vx::dbserver::demo {

// Weights and values of one bill: freight by weight plus charges make
// the subtotal, the toll completes the total; ICMS is charged on the
// subtotal. Values keep four decimals, as the freight tables give them.
struct Charges {
    std::size_t cargo = 0;
    int packages = 0;
    double weight = 0, byWeight = 0, subtotal = 0, total = 0;
    double secCat = 0, expenses = 0, toll = 0, others = 0;
    double base = 0, rate = 0, tax = 0;
    double goodsValue = 0, invoicedWeight = 0;
    vx::db::Variant volume;   // cubic metres or litres, as typed
};

// The charges of one bill; the bill with fixed values carries ten tonnes of
// lime for 1234.5.
Charges chargesFor(Random& rnd, bool fixedValues);

}  // namespace vx::dbserver::demo
