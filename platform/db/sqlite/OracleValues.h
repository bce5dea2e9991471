#pragma once
// Oracle's conversions between numbers, dates and texts, as a session with
// given NLS settings makes them: implicit text-to-number and number-to-text,
// the database text form of dates, and rounding that keeps decimal values
// free of binary leftovers.

#include <optional>
#include <string>
#include <string_view>

namespace vx::db::sqlite {

// The session's NLS settings that change what a conversion gives.
struct SessionFormats {
    std::string dateFormat = "DD/MM/YYYY";  // NLS_DATE_FORMAT
    char decimal = '.';                      // NLS_NUMERIC_CHARACTERS, first character
    char group = ',';                        // NLS_NUMERIC_CHARACTERS, second character
    bool portuguese = false;                 // NLS_LANGUAGE / NLS_DATE_LANGUAGE: month and day names
    std::string timestampFormat = "DD/MM/RR HH24:MI:SSXFF";  // NLS_TIMESTAMP_FORMAT
    std::string currency = "$";              // NLS_CURRENCY, from NLS_TERRITORY unless set
    std::string isoCurrency = "USD";         // NLS_ISO_CURRENCY, from NLS_TERRITORY unless set
};

// "YYYY-MM-DD HH:MM:SS", a valid date: how a DATE value is held.
bool isDbDate(std::string_view s);

// Text to number as Oracle converts it without a format: blanks around, a
// sign, digits with the session's decimal character, an exponent. Nothing
// else is a number. More than 15 significant digits fail with ORA-01426
// (see ExactNumbers.h).
std::optional<double> parseOracleNumber(std::string_view text, char decimal);

// Number to text as Oracle writes it without a format: no trailing zeros,
// no leading zero before the decimal character (".5"), no exponent below 1e38.
std::string oracleNumberText(double v, char decimal);

// The value rounded to 15 significant digits: what a double holds exactly of a
// decimal number, so that 0.1 + 0.2 is 0.3.
double roundSignificant(double v);

// Rounds half away from zero to `digits` decimals (negative: to tens, hundreds, ...).
double roundDecimal(double v, int digits);

}  // namespace vx::db::sqlite
