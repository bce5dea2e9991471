#pragma once
// Edits of a plain form that belong to no dataset: a numeric edit with a
// fixed number of decimal places, and a text edit whose letters become capitals.

#include <QLineEdit>

namespace vx::ui {

// Shows its value with the locale's thousands separator and the decimal
// places set; while focused, the plain number. Only a number can be typed.
class CurrencyEdit : public QLineEdit {
public:
    explicit CurrencyEdit(QWidget* parent = nullptr);

    void setDecimalPlaces(int places);
    int decimalPlaces() const { return places_; }
    // Whether entering the edit selects its whole text.
    void setAutoSelect(bool on) { autoSelect_ = on; }
    bool autoSelect() const { return autoSelect_; }

    bool isNull() const;      // nothing typed
    double value() const;     // 0 when nothing is typed
    void setValue(double v);
    void clearValue();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString shown(bool editing) const;
    int places_ = 2;
    bool autoSelect_ = true;
    bool hasValue_ = false;
    double value_ = 0;
};

// Typed letters become capitals as they are typed (and pasted).
class UpperCaseEdit : public QLineEdit {
public:
    explicit UpperCaseEdit(QWidget* parent = nullptr);
};

}  // namespace vx::ui
