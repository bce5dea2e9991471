/*
 * Draws the cargo, package count, weights and money values of one freight bill from the shared
 * Random. The fixed-values bill is pinned to the lime cargo, ten packages, 123.45 per tonne, no
 * extra charges and a rate of 12.
 */
#include "dbserver/DemoFreightCharges.h"

#include "dbserver/DemoTables.h"
#include "dbserver/DemoText.h"

#include <array>
#include <cmath>
#include <string>

namespace vx::dbserver::demo {

Charges chargesFor(Random& rnd, bool fixedValues)
{
    // The bill with fixed values carries ten tonnes of lime for 1234.5.
    constexpr std::size_t kLime = 10;
    // Fails the build if kCargoes is reordered so that index 10 no longer holds lime.
    static_assert(kCargoes[kLime].nature == "Calcário agrícola");
    Charges ch;
    ch.cargo = fixedValues ? kLime : static_cast<std::size_t>(rnd.between(0, kCargoes.size() - 1));
    const Cargo& cargo = kCargoes[ch.cargo];
    ch.packages = fixedValues ? 10 : rnd.between(cargo.countLo, cargo.countHi);
    // Kilograms per package, interpolated between kgLo and kgHi in steps of 1/1000.
    const double kgEach = cargo.kgLo + (cargo.kgHi - cargo.kgLo) * rnd.between(0, 1000) / 1000.0;
    ch.weight = std::round(ch.packages * kgEach * 10.0) / 10.0;
    double perTonne = rnd.amount(55, 230);
    ch.secCat = rnd.chance(30) ? rnd.amount(4.5, 38) : 0.0;
    ch.expenses = rnd.chance(30) ? rnd.amount(15, 150) : 0.0;
    ch.toll = rnd.chance(50) ? rnd.amount(12.4, 186.9) : 0.0;
    ch.others = rnd.chance(15) ? rnd.amount(10, 80) : 0.0;
    ch.rate = rnd.pick(std::array<double, 5>{12, 12, 7, 17, 0});
    // The extra charges and the rate are still drawn for the fixed bill before being overwritten,
    // so those draws still use up random numbers.
    if (fixedValues) {
        perTonne = 123.45;
        ch.secCat = ch.expenses = ch.toll = ch.others = 0;
        ch.rate = 12;
    }
    // For example, 10000 kg at 123.45 per tonne gives 10 × 123.45 = 1234.5.
    ch.byWeight = round4(ch.weight / 1000.0 * perTonne);
    ch.subtotal = round4(ch.byWeight + ch.secCat + ch.expenses + ch.others);
    ch.total = round4(ch.subtotal + ch.toll);
    // A rate of 0 leaves both the base and the tax at zero.
    ch.base = ch.rate > 0 ? ch.subtotal : 0.0;
    ch.tax = round2(ch.base * ch.rate / 100.0);
    ch.goodsValue = round2(ch.packages * rnd.amount(cargo.priceLo, cargo.priceHi));
    ch.invoicedWeight = std::round(ch.weight * (1.0 + rnd.between(-5, 5) / 1000.0) * 10.0) / 10.0;
    // Liquid cargo gives the package count as text. Bulk cargo gives whole units of weight / 750,
    // a comma and a random digit, e.g. 8000 kg gives "10,x". Any other cargo leaves volume null.
    if (cargo.liquid)
        ch.volume = std::to_string(ch.packages);
    else if (cargo.bulk)
        ch.volume = std::to_string(static_cast<int>(ch.weight / 750.0)) + "," + std::to_string(rnd.between(0, 9));
    return ch;
}

}  // namespace vx::dbserver::demo
