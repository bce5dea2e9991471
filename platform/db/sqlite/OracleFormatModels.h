#pragma once
// Oracle's format models: datetime models of TO_CHAR, TO_DATE and
// TO_TIMESTAMP, and number models of TO_CHAR and TO_NUMBER, as a session with
// given NLS settings reads and writes them. One implementation for both
// engines: the embedded engine runs it inside its SQL functions, the server
// dialect parses a literal model with it before the statement is sent.

#include "platform/db/sqlite/OracleValues.h"

#include <string>
#include <string_view>
#include <vector>

namespace vx::db::sqlite {

// A DATE or TIMESTAMP value by its fields. Years before 1 AD are negative
// (there is no year 0). `precision` is the count of fractional digits a
// TIMESTAMP keeps (0..9); a DATE has none (-1).
struct CivilTime {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    long nanos = 0;
    int precision = -1;
    bool isTimestamp() const { return precision >= 0; }
};

// How values are held in the database text: a DATE as "YYYY-MM-DD HH:MM:SS",
// a TIMESTAMP(p) as the same followed by "." and p fractional digits.
bool isDbTimestamp(std::string_view s);
bool civilFromDbText(std::string_view s, CivilTime& out);
// ORA-01841 for a year the database text cannot hold (before 1 AD).
std::string dbTextOf(const CivilTime& t);
// Fractional seconds rounded to `precision` digits (a DATE: to whole seconds).
CivilTime withPrecision(CivilTime t, int precision);

// One element of a datetime format model, as read from the model's text.
struct DateFormatElement {
    enum class Kind {
        Literal, FillMode, ExactMode,
        SignedYear4, Year4, YearComma, Year3, Year2, Year1, RoundYear4, RoundYear2,
        IsoYear4, IsoYear3, IsoYear2, IsoYear1, SpelledYear, SignedSpelledYear, Century, SignedCentury,
        Quarter, Month, MonthAbbrev, MonthName, RomanMonth, WeekOfYear, WeekOfMonth, IsoWeek,
        DayOfWeek, Day, DayOfYear, DayAbbrev, DayName, Julian,
        Hour12, Hour24, Minute, Second, SecondsOfDay, Fraction, Meridian, MeridianDots, Era, EraDots,
        Radix, ShortTime, ShortDate, LongDate
    } kind;
    std::string text;    // Literal: the text; names, meridians, eras: the element as written (its case)
    int digits = 0;      // FF1..FF9; 0 for FF
    bool ordinal = false;  // TH suffix
    bool spelled = false;  // SP suffix
};

// ORA-01821 for an element Oracle does not know; ORA-01801 for a model longer than Oracle allows.
std::vector<DateFormatElement> parseDateFormat(std::string_view format);

struct DateLanguage {
    bool portuguese = false;  // NLS_DATE_LANGUAGE: month and day names
    char decimal = '.';       // the radix character of X
};

// TO_CHAR(datetime, format). FF of a DATE is ORA-01821, as on Oracle.
std::string formatDateTime(const CivilTime& t, std::string_view format, const DateLanguage& language);

// TO_DATE / TO_TIMESTAMP(text, format): Oracle's own checks and errors
// (ORA-01830, ORA-01839, ORA-01841, ORA-01843, ORA-01847, ORA-01858, ORA-01861, ...).
// Fields the text does not give are the first of the current month at midnight.
CivilTime parseDateTime(std::string_view text, std::string_view format, const DateLanguage& language,
                        bool timestamp);

// The session's number characters and currencies.
struct NumberLanguage {
    char decimal = '.';
    char group = ',';
    std::string currency = "$";     // NLS_CURRENCY (L)
    std::string isoCurrency = "USD"; // NLS_ISO_CURRENCY (C)
    std::string dualCurrency = "$";  // NLS_DUAL_CURRENCY (U)
};

// TO_CHAR(number, format): '#' when the value does not fit, ORA-01481 for a bad model.
std::string formatNumberModel(double v, std::string_view format, const NumberLanguage& language);
// TO_NUMBER(text, format): ORA-01722 for a text that does not fit the model.
double parseNumberModel(std::string_view text, std::string_view format, const NumberLanguage& language);

DateLanguage dateLanguageOf(const SessionFormats& nls);
NumberLanguage numberLanguageOf(const SessionFormats& nls);

// Elements of a valid number model, in the model's order, upper case ("FM", "9", "0", "G", "L", "EEEE", ...).
std::vector<std::string> numberModelElements(std::string_view format);

}  // namespace vx::db::sqlite
