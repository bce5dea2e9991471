// The clock check of the modal sales-team screen: 3 hours either way, bounds included.
#include "module/ClockCheck.h"

#include <gtest/gtest.h>

namespace {

using vx::db::DateTime;
using vx::module::clockDiffersFromServer;

TEST(ClockCheck, ThreeHoursEitherWayBoundsIncluded) {
    const double server = 46000.5;  // noon
    const double second = 1.0 / 86400;
    struct Case {
        double localMinusServer;
        bool differs;
    };
    const Case cases[] = {
        {0, false},
        {0.125, false},               // local exactly 3 hours ahead
        {-0.125, false},              // local exactly 3 hours behind
        {0.125 + second, true},       // 3 hours and one second ahead
        {-0.125 - second, true},      // 3 hours and one second behind
        {2.0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clockDiffersFromServer(DateTime{server}, DateTime{server + c.localMinusServer}), c.differs)
            << c.localMinusServer;
}

}  // namespace
