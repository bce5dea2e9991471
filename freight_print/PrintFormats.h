#pragma once
// Number patterns and text clean-up of the freight-bill prints.

#include <QString>

namespace vx::freight {

// Patterns "000000", "0.00", "0.0" and "0": at least as many integer digits
// as zeros before the point, exactly as many decimals as after it; "." stands
// for the locale's decimal separator; no thousands separator; halves round
// away from zero on the decimal digits.
QString formatFloat(const QString& pattern, double value);

// Blanks and control characters trimmed at both ends, then every CR and
// every LF replaced by one blank (the length does not change).
QString flattenLineBreaks(const QString& text);

}  // namespace vx::freight
