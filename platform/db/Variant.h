#pragma once
// Values moving between the database and the application: null, number,
// text, date-time and binary, and the module-wide format settings that
// turn them into text.

#include <QLocale>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace vx::db {

// Field and parameter data types, as the application's data layer knows them.
// The integer codes are stable: the filter dialog stores them.
enum class FieldType : int {
    Unknown = 0,
    String = 1,
    Integer = 3,
    Boolean = 5,
    Float = 6,
    Currency = 7,
    Date = 9,
    DateTime = 11,
    Blob = 15,
    Memo = 16,
    Graphic = 17,
};

// Days since 30 December 1899, fraction = time of day (the application's clock unit).
struct DateTime {
    double days = 0;
    bool operator==(const DateTime&) const = default;
};

struct Bytes {
    std::string data;
    bool operator==(const Bytes&) const = default;
};

class Variant {
public:
    enum class Kind { Null, Number, Text, Date, Binary };

    Variant() = default;
    Variant(double v) : v_(v) {}
    Variant(int v) : v_(static_cast<double>(v)) {}
    Variant(long long v) : v_(static_cast<double>(v)) {}
    Variant(std::string v) : v_(std::move(v)) {}
    Variant(const char* v) : v_(std::string(v)) {}
    Variant(const QString& v) : v_(v.toStdString()) {}
    Variant(DateTime v) : v_(v) {}
    Variant(Bytes v) : v_(std::move(v)) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNull() const { return v_.index() == 0; }

    double number() const { return std::get<double>(v_); }
    const std::string& text() const { return std::get<std::string>(v_); }
    DateTime date() const { return std::get<DateTime>(v_); }
    const Bytes& bytes() const { return std::get<Bytes>(v_); }

    // Conversions as the data layer does them; null gives 0 / empty text.
    // Throw EDatabaseError when a text is no number or no date.
    double toDouble() const;
    long long toInt() const;
    DateTime toDateTime() const;
    QString toString() const;   // module-wide format settings
    std::string toUtf8() const { return toString().toStdString(); }

    bool operator==(const Variant&) const = default;

private:
    std::variant<std::monostate, double, std::string, DateTime, Bytes> v_;
};

// Module-wide format settings (short date "dd/mm/yyyy", separators from the locale).
struct FormatSettings {
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QChar dateSeparator = QLatin1Char('/');
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char('.');
    QChar timeSeparator = QLatin1Char(':');

    static FormatSettings& current();   // the module-wide settings
    static FormatSettings fromLocale(); // the user's locale
    static FormatSettings fromLocale(const QLocale& locale);
};

// Text forms.
QString formatNumber(double v);                     // no trailing zeros, locale decimal separator
QString formatDate(DateTime d, bool withTime);      // short date (+ " hh:nn:ss" when the time is not 0)
QString formatDateWith(DateTime d, const QString& pattern); // "dd/mm/yyyy", "hh:nn:ss" pattern letters
// A number in a display pattern: "0.00" fixed decimals, "#,##0.00" with the
// thousands separator, "#,##0" none; the module's separators are used.
QString formatFloat(const QString& pattern, double v);
bool parseNumber(const QString& s, double& out);    // accepts '.' or the locale separator
bool parseDate(const QString& s, DateTime& out);    // short date format, optional time

// Database text form of dates: "YYYY-MM-DD HH:MM:SS".
std::string toDbText(DateTime d);
bool fromDbText(std::string_view s, DateTime& out);

DateTime dateTimeFromParts(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0);
void dateTimeToParts(DateTime dt, int& y, int& m, int& d, int& hh, int& mm, int& ss);
DateTime nowLocal();

}  // namespace vx::db
