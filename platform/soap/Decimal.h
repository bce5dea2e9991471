#pragma once
// An exact decimal number as XML Schema writes it: the digits travel unchanged,
// never through a binary float.

#include <QString>
#include <QStringView>

#include <optional>

namespace vx::soap {

class Decimal {
public:
    Decimal() = default;  // zero
    // Null when the text is not an XML Schema decimal ("12", "-0.50", ".5").
    static std::optional<Decimal> fromText(QStringView text);
    static Decimal fromInteger(qint64 value);
    // `units` scaled by 10^-scale: fromUnits(150, 2) is "1.50".
    static Decimal fromUnits(qint64 units, int scale);

    const QString& text() const { return text_; }
    double toDouble() const;

    friend bool operator==(const Decimal& a, const Decimal& b) { return a.text_ == b.text_; }

private:
    explicit Decimal(QString text) : text_(std::move(text)) {}
    QString text_ = QStringLiteral("0");
};

}  // namespace vx::soap
