#pragma once
// The demo's calendar: its clock stops on a fixed day, so that the data does
// not depend on when it is generated.

#include "platform/db/Variant.h"

#include <cmath>

namespace vx::dbserver::demo {

using vx::db::DateTime;

inline DateTime day(int y, int m, int d, int hh = 0, int mi = 0) { return vx::db::dateTimeFromParts(y, m, d, hh, mi, 0); }
inline DateTime plusDays(DateTime t, double days) { return DateTime{t.days + days}; }
inline DateTime dateOnly(DateTime t) { return DateTime{std::floor(t.days)}; }

// Freight bills are issued over kIssueSpanDays from the first issue day.
inline DateTime firstIssueDay() { return day(2024, 9, 2); }
inline constexpr int kIssueSpanDays = 540;   // to February 2026
// "Today" for the demo: due dates, payments and licences are reckoned from it.
inline DateTime referenceDay() { return day(2026, 3, 2); }

}  // namespace vx::dbserver::demo
