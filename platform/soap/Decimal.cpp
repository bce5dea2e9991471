/*
 * Parses, builds and converts exact decimals. Text that passes the check in fromText is stored
 * trimmed but otherwise as written, so "-0.50" keeps its sign and trailing zero.
 */
#include "platform/soap/Decimal.h"

namespace vx::soap {

std::optional<Decimal> Decimal::fromText(QStringView text) {
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ++i;
    int intDigits = 0, fracDigits = 0;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) ++i, ++intDigits;
    if (i < t.size() && t[i] == u'.') {
        ++i;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) ++i, ++fracDigits;
    }
    // Rejects leftover characters and text with no digits at all. "+" and "." fail, while "5." and
    // ".5" pass.
    if (i != t.size() || intDigits + fracDigits == 0) return std::nullopt;
    return Decimal(t.toString());
}

Decimal Decimal::fromInteger(qint64 value) { return Decimal(QString::number(value)); }

Decimal Decimal::fromUnits(qint64 units, int scale) {
    // Zero or a negative scale writes the units as a plain integer, with no scaling at all.
    if (scale <= 0) return fromInteger(units);
    const bool negative = units < 0;
    // Digits of the magnitude without overflow on the smallest value.
    QString digits = QString::number(units);
    if (negative) digits.remove(0, 1);
    // Pads with zeros so that at least one digit precedes the point. fromUnits(-5, 2) gives digits
    // "5", padded to "005", then "0.05", then "-0.05".
    if (digits.size() <= scale) digits = QString(scale - digits.size() + 1, u'0') + digits;
    digits.insert(digits.size() - scale, u'.');
    return Decimal(negative ? u'-' + digits : digits);
}

double Decimal::toDouble() const { return text_.toDouble(); }

}  // namespace vx::soap
