/*
 * Implements a numeric line edit and an upper-case line edit. CurrencyEdit keeps its number in
 * value_ and hasValue_, updated on each keystroke, and only rebuilds its text from them: the plain
 * form while focused and the grouped form with fixed places otherwise. setDecimalPlaces, setValue
 * and both focus handlers go through shown(), so the text always follows that rule. UpperCaseEdit
 * rewrites edited text in capitals and keeps the cursor where it was.
 */
#include "platform/ui/EditControls.h"

#include "platform/db/Variant.h"

#include <QFocusEvent>
#include <QRegularExpressionValidator>
#include <QTimer>

#include <cmath>

namespace vx::ui {

namespace {
// Builds the pattern given to formatFloat: 2 places grouped gives "#,##0.00", and 0 places
// ungrouped gives "0".
QString pattern(int places, bool grouped) {
    const QString integral = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    return places > 0 ? integral + QStringLiteral(".") + QString(places, QLatin1Char('0')) : integral;
}
}  // namespace

CurrencyEdit::CurrencyEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setDecimalPlaces(places_);
    // What is typed becomes the value at once; the display form waits for the exit.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& typed) {
        double v = 0;
        // Blank text, or text that does not parse, leaves the edit null with a value of 0.
        hasValue_ = !typed.trimmed().isEmpty() && vx::db::parseNumber(typed.trimmed(), v);
        value_ = hasValue_ ? v : 0;
    });
}

void CurrencyEdit::setDecimalPlaces(int places) {
    places_ = places < 0 ? 0 : places;
    // The validator accepts an optional minus and up to 15 digits. When places > 0 it also accepts
    // a dot or comma followed by at most that many digits, so with 2 places "-1234,5" is accepted.
    const QString decimals = places_ > 0 ? QStringLiteral("([.,]\\d{0,%1})?").arg(places_) : QString();
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,15}") + decimals), this));  // Qt parent ownership
    setText(shown(hasFocus()));
}

bool CurrencyEdit::isNull() const { return !hasValue_; }

double CurrencyEdit::value() const { return value_; }

void CurrencyEdit::setValue(double v) {
    const double scale = std::pow(10.0, places_);
    // Rounds to the decimal places: with 2 places, 3.14159 becomes round(314.159) / 100 = 3.14.
    value_ = std::round(v * scale) / scale;
    hasValue_ = true;
    setText(shown(hasFocus()));
}

void CurrencyEdit::clearValue() {
    hasValue_ = false;
    value_ = 0;
    clear();
}

QString CurrencyEdit::shown(bool editing) const {
    if (!hasValue_) return {};
    return vx::db::formatFloat(pattern(places_, !editing), value_);
}

void CurrencyEdit::focusInEvent(QFocusEvent* event) {
    setText(shown(true));
    QLineEdit::focusInEvent(event);
    // QLineEdit selects everything when tabbed into; the edit may be asked not to.
    if (!autoSelect_) QTimer::singleShot(0, this, [this] {
        deselect();
        setCursorPosition(static_cast<int>(text().size()));
    });
}

void CurrencyEdit::focusOutEvent(QFocusEvent* event) {
    if (hasValue_) setValue(value_);  // rounds to the places and shows the display form
    QLineEdit::focusOutEvent(event);
    setText(shown(false));
}

UpperCaseEdit::UpperCaseEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textEdited, this, [this](const QString& typed) {
        const QString upper = typed.toUpper();
        // setText does not emit textEdited, so this does not loop; the saved position keeps the
        // cursor in place.
        if (upper == typed) return;
        const int at = cursorPosition();
        setText(upper);
        setCursorPosition(at);
    });
}

}  // namespace vx::ui
