// TIMESTAMP values and Oracle's format models (TO_CHAR, TO_DATE, TO_TIMESTAMP,
// TO_NUMBER), each case as Oracle answers it, or the ORA- error it gives, on a
// fresh database of the application's schema.
#include "support/TestDatabase.h"

#include "platform/Exception.h"
#include "platform/db/Variant.h"
#include "platform/db/sqlite/OracleValues.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vx::db;

namespace {

// Put in a case's setup to switch only that case's session to these settings. Every case gets a
// fresh database, so the switch never carries over to another case.
const char* kNls = "BEGIN VOREX.SET_NLS_PARAMETERS; END;";  // Portuguese names, ',' decimal, BRAZIL
// Built anew in each case that lists it. kRow, or another insert, must follow it in the same
// setup.
const char* kTable = "create table vorex.t_marca (id number(3), quando timestamp(3), dia date)";
// The literal has four fractional digits (.1235) and the column keeps three, so the value reads
// back as .124. dia holds the same second with no fraction, which is why "quando > dia" counts one
// row.
const char* kRow = "insert into vorex.t_marca values (1, timestamp '2024-01-31 10:20:30.1235', "
                   "to_date('31/01/2024 10:20:30', 'DD/MM/YYYY HH24:MI:SS'))";

// One table-driven case. The setup and query run on a new database, and the query's single value,
// turned into text by outcomeOf, must equal expected exactly.
struct FormatCase {
    // Also the source of the gtest name, through caseName, so it must stay unique within its list
    // after that mapping.
    const char* name;
    std::vector<const char*> setup;  // run first, in order, on the same session
    std::string query;               // one row, one column
    const char* expected;            // its value ("<null>"; dates as YYYY-MM-DD HH:MM:SS), or an ORA- code
    // Streamed after a failed comparison and printed by PrintTo next to the query.
    const char* why;
};

// gtest finds this overload by argument-dependent lookup and uses it to show a failing parameter
// as its SQL and reason instead of raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.query << "  -- " << c.why; }

// The first value as the test table writes it: a date-time (a dataset's
// date field) in YYYY-MM-DD HH:MM:SS, text in brackets so blanks show.
std::string outcomeOf(Connection& c, const FormatCase& fc) {
    try {
        for (const char* s : fc.setup) c.execute(s);
        const auto rs = c.execute(fc.query);
        // Anything but exactly one row yields text such as "rows: 0", which matches no expected
        // value.
        if (rs.rows.size() != 1) return "rows: " + std::to_string(rs.rows.size());
        const Variant& v = rs.rows[0][0];
        switch (v.kind()) {
        // Covers '' as well, which the cases expect Oracle-style to come back as null.
        case Variant::Kind::Null: return "<null>";
        case Variant::Kind::Number: return sqlite::oracleNumberText(v.number(), '.');
        // A date-time, TIMESTAMP included, is compared as YYYY-MM-DD HH:MM:SS. The timestamp cases
        // expect 10:20:30.25 to come out as "2024-01-31 10:20:30".
        case Variant::Kind::Date: return toDbText(v.date());
        // Brackets make leading and trailing blanks part of the comparison. For example,
        // to_char(5, '9999') must give "[    5]", not "5".
        default: return "[" + v.toUtf8() + "]";
        }
    } catch (const vx::EDatabaseError& e) {
        // Nine characters are exactly "ORA-" and five digits, such as "ORA-01843", so the rest of
        // the message is ignored. A message not starting with a code will not match any expected
        // value.
        return e.message().toStdString().substr(0, 9);
    }
}

// Worked values: FF3 of .5 writes "500". TIMESTAMP '2024-01-31 …' + 1 is 1 February. CAST of
// .123456 to TIMESTAMP(2) keeps "12". In the column-equals-DATE case, (10 * 3600 + 20 * 60 + 30) /
// 86400 is 37230 / 86400 of a day, which added to midnight gives 10:20:30. Cases listing kTable
// create vorex.t_marca in their own fresh database, so repeating it never clashes.
std::vector<FormatCase> timestampCases() {
    return {
        {"literal keeps microseconds", {},
         "select to_char(timestamp '2024-01-31 10:20:30.123456', 'DD/MM/YYYY HH24:MI:SS.FF6') from dual",
         "[31/01/2024 10:20:30.123456]", "a TIMESTAMP literal keeps its fractional seconds"},
        {"literal fraction to three digits", {},
         "select to_char(timestamp '2024-01-31 10:20:30.5', 'FF3') from dual", "[500]",
         "FFn writes n digits of the fraction"},
        {"literal fraction to nine digits", {},
         "select to_char(timestamp '2024-01-31 10:20:30.123456789', 'FF9') from dual", "[123456789]",
         "a literal is a TIMESTAMP(9)"},
        {"literal without time is refused", {}, "select timestamp '2024-01-31' from dual", "ORA-01861",
         "a TIMESTAMP literal has a time"},
        {"timestamp reaches a dataset as a date-time", {},
         "select timestamp '2024-01-31 10:20:30.25' from dual", "2024-01-31 10:20:30",
         "a TIMESTAMP is a date-time field, not text"},
        {"column keeps its precision, rounded", {kTable, kRow},
         "select to_char(quando, 'HH24:MI:SS.FF') from vorex.t_marca", "[10:20:30.124]",
         "TIMESTAMP(3) rounds to 3 digits and FF writes them"},
        {"column reaches a dataset as a date-time", {kTable, kRow}, "select quando from vorex.t_marca",
         "2024-01-31 10:20:30", "a TIMESTAMP column is a date-time field"},
        {"timestamp plus a number is a DATE", {},
         "select to_char(timestamp '2024-01-31 10:20:30.25' + 1, 'DD/MM/YYYY HH24:MI:SS') from dual",
         "[01/02/2024 10:20:30]", "TIMESTAMP + number gives a DATE, one day later"},
        {"timestamp minus a number has no fraction", {},
         "select to_char(timestamp '2024-03-01 10:20:30.25' - 1, 'FF') from dual", "ORA-01821",
         "the DATE that TIMESTAMP - number gives has no fractional seconds"},
        {"difference of timestamps is refused", {},
         "select timestamp '2024-01-31 10:20:30' - timestamp '2024-01-30 10:20:30' from dual", "ORA-03001",
         "Oracle gives an INTERVAL DAY TO SECOND, which the dialect does not have: an error, never a number"},
        {"difference of a timestamp and a date is refused", {},
         "select timestamp '2024-01-31 10:20:30' - date '2024-01-30' from dual", "ORA-03001",
         "the DATE becomes a TIMESTAMP, the difference an INTERVAL"},
        {"timestamp equals the same DATE", {},
         "select count(*) from dual where to_date('2024-01-31 10:20:30', 'YYYY-MM-DD HH24:MI:SS') = "
         "timestamp '2024-01-31 10:20:30'",
         "1", "a DATE compares as a TIMESTAMP with no fraction"},
        {"timestamp after the DATE of its second", {},
         "select count(*) from dual where timestamp '2024-01-31 10:20:30.5' > "
         "to_date('2024-01-31 10:20:30', 'YYYY-MM-DD HH24:MI:SS')",
         "1", "the fraction counts in comparisons"},
        {"timestamp before the next second", {},
         "select count(*) from dual where timestamp '2024-01-31 10:20:30.999' < "
         "to_date('2024-01-31 10:20:31', 'YYYY-MM-DD HH24:MI:SS')",
         "1", "comparisons follow time, not text"},
        {"column equals a DATE of the same instant", {kTable, "insert into vorex.t_marca (id, quando) values "
                                                              "(2, timestamp '2024-01-31 10:20:30')"},
         "select count(*) from vorex.t_marca where quando = date '2024-01-31' + (10 * 3600 + 20 * 60 + 30) / 86400",
         "1", "a TIMESTAMP(3) column with no fraction equals the DATE"},
        {"column against a DATE column", {kTable, kRow},
         "select count(*) from vorex.t_marca where quando > dia", "1",
         "a TIMESTAMP column after the DATE column of the same second"},
        {"systimestamp has microseconds", {}, "select length(to_char(systimestamp, 'FF')) from dual", "6",
         "SYSTIMESTAMP is a TIMESTAMP(6)"},
        {"systimestamp is today", {}, "select count(*) from dual where trunc(systimestamp) = trunc(sysdate)", "1",
         "SYSTIMESTAMP and SYSDATE read one clock"},
        {"cast of a date to timestamp", {},
         "select to_char(cast(date '2024-01-31' as timestamp), 'DD/MM/YYYY HH24:MI:SS.FF') from dual",
         "[31/01/2024 00:00:00.000000]", "CAST AS TIMESTAMP gives six fractional digits"},
        {"cast with a precision", {},
         "select to_char(cast(timestamp '2024-01-31 10:20:30.123456' as timestamp(2)), 'FF') from dual", "[12]",
         "CAST AS TIMESTAMP(p) rounds to p digits"},
        {"cast of a timestamp to date", {},
         "select to_char(cast(timestamp '2024-01-31 10:20:30.25' as date), 'DD/MM/YYYY HH24:MI:SS') from dual",
         "[31/01/2024 10:20:30]", "CAST AS DATE drops the fraction"},
        {"extract of seconds from a timestamp", {},
         "select extract(second from timestamp '2024-01-31 10:20:30.25') from dual", "30.25",
         "EXTRACT reads the time fields of a TIMESTAMP, the fraction with the seconds"},
        {"extract of the hour from a timestamp", {},
         "select extract(hour from timestamp '2024-01-31 10:20:30.25') from dual", "10", "HOUR of a TIMESTAMP"},
        {"to_timestamp with a fraction", {},
         "select to_char(to_timestamp('2024-01-31 10:20:30.5', 'YYYY-MM-DD HH24:MI:SS.FF'), 'FF3') from dual",
         "[500]", "TO_TIMESTAMP reads fractional seconds"},
        {"to_timestamp of null", {}, "select to_timestamp(null, 'YYYY') from dual", "<null>", "null in, null out"},
        {"to_timestamp of empty text", {}, "select to_timestamp('', 'YYYY') from dual", "<null>", "'' is null"},
        {"to_timestamp of a bad month", {}, "select to_timestamp('2024-13-01', 'YYYY-MM-DD') from dual", "ORA-01843",
         "month 13"},
        {"to_date refuses fractional seconds", {},
         "select to_date('10:20:30.5', 'HH24:MI:SS.FF') from dual", "ORA-01821", "a DATE has no FF"},
    };
}

// The fixed date gives, for example, SSSSS = 15 * 3600 + 7 * 60 + 9 = 54429. It gives DDD = 31 +
// 29 + 5 = 065, since 2024 is a leap year. It gives WW = (65 - 1) / 7 + 1 = 10, counting weeks
// from 1 January, and D = 3 for a Tuesday when Sunday is 1.
std::vector<FormatCase> dateToCharCases() {
    // 5 March 2024, a Tuesday, at 15:07:09.
    const auto at = [](const char* fmt) {
        // The model is pasted between single quotes without escaping, so it must not contain a
        // single quote. Literal text inside it uses double quotes, as Oracle models do.
        return std::string("select to_char(to_date('2024-03-05 15:07:09', 'YYYY-MM-DD HH24:MI:SS'), '") + fmt +
               "') from dual";
    };
    // Cases without kNls use the default territory and English names. The same DS TS model gives
    // "03/05/2024 03:07:09 PM" there and "05/03/2024 15:07:09" after kNls.
    return {
        {"years", {}, at("YYYY YYY YY Y"), "[2024 024 24 4]", "the year and its last digits"},
        {"year with a comma", {}, at("Y,YYY"), "[2,024]", "Y,YYY puts a comma after the thousands"},
        {"signed year", {}, at("SYYYY"), "[ 2024]", "SYYYY leaves a blank for AD"},
        {"round years", {}, at("RRRR RR"), "[2024 24]", "RR and RRRR print as YY and YYYY"},
        {"year spelled", {}, at("YEAR"), "[TWENTY TWENTY-FOUR]", "YEAR spells the year in English"},
        {"iso years and week", {}, "select to_char(date '2024-12-30', 'IYYY IYY IY I IW') from dual",
         "[2025 025 25 5 01]", "30/12/2024 is in ISO week 1 of 2025"},
        {"iso week at new year", {}, "select to_char(date '2021-01-03', 'IYYY-IW WW') from dual", "[2020-53 01]",
         "3/1/2021 is in ISO week 53 of 2020, and in week 1 of 2021 counted from 1 January"},
        {"iso week of a Friday new year", {}, "select to_char(date '2027-01-01', 'IYYY-IW') from dual", "[2026-53]",
         "1/1/2027, a Friday, belongs to the last ISO week of 2026"},
        {"week of a leap year's last day", {}, "select to_char(date '2024-12-31', 'WW DDD') from dual", "[53 366]",
         "WW counts weeks from 1 January; 2024 has 366 days"},
        {"quarter month and roman month", {}, at("Q MM MON RM"), "[1 03 MAR III ]",
         "RM pads to four like a name"},
        {"month name padded", {}, at("MONTH|"), "[MARCH    |]", "MONTH pads to the longest month name"},
        {"month name in fill mode", {}, at("FMMonth|"), "[March|]", "FM removes the padding"},
        {"weeks and days", {}, at("WW W IW D DD DDD"), "[10 1 10 3 05 065]",
         "week of year, week of month, ISO week, day of week (Sunday is 1), day, day of year"},
        {"day names", {}, at("DY Dy DAY|"), "[TUE Tue TUESDAY  |]", "DAY pads to the longest day name"},
        {"julian day", {}, at("J"), "[2460375]", "days since 1 January 4712 BC"},
        {"hours minutes seconds", {}, at("HH HH12 HH24 MI SS SSSSS"), "[03 03 15 07 09 54429]",
         "12- and 24-hour clocks, seconds past midnight"},
        {"meridian indicators", {}, at("AM PM A.M. pm"), "[PM PM P.M. pm]", "the indicator of the time, in the element's case"},
        {"era indicators", {}, at("AD BC A.D."), "[AD AD A.D.]", "the era of the date"},
        {"short date and time", {}, at("DS TS"), "[03/05/2024 03:07:09 PM]", "DS and TS of the default territory"},
        {"short date and time in Brazil", {kNls}, at("DS TS"), "[05/03/2024 15:07:09]", "DS and TS of BRAZIL"},
        {"fill mode switches", {}, at("FMDD/MM/YYYY"), "[5/3/2024]", "FM drops leading zeros"},
        {"fill mode switches back", {}, at("FMDD/FMMM/YYYY"), "[5/03/2024]", "a second FM pads again"},
        {"ordinal suffix", {}, at("DDTH ddth"), "[05TH 05th]", "TH in the case written"},
        {"ordinal of first and eleventh", {}, "select to_char(date '2024-03-01', 'FMDDTH') || to_char(date '2024-03-11', 'FMDDTH') || to_char(date '2024-03-22', 'FMDDTH') from dual",
         "[1ST11TH22ND]", "ST, TH, ND"},
        {"spelled day", {}, at("DDSP Ddsp ddspth"), "[FIVE Five fifth]", "SP spells the number, SPTH its ordinal"},
        {"quoted text and punctuation", {}, at("DD \"de\" MM, YYYY; HH24:MI"), "[05 de 03, 2024; 15:07]",
         "quoted text and punctuation are written as they are"},
        {"Portuguese names", {kNls}, at("FMDay, DD \"de\" Month \"de\" YYYY"),
         "[Terça-feira, 5 de Março de 2024]", "names in the session's language"},
        {"Portuguese abbreviations", {kNls}, "select to_char(date '2024-02-03', 'DY MON') from dual", "[SÁB FEV]",
         "abbreviations in Portuguese"},
        {"Portuguese month padded", {kNls}, at("MONTH|"), "[MARÇO    |]",
         "padded to the longest Portuguese month name, in characters"},
        {"leap day plus a year", {}, "select to_char(date '2024-02-29' + 365, 'YYYY-MM-DD') from dual",
         "[2025-02-28]", "date arithmetic over a leap day"},
        {"fractions of a date are refused", {}, "select to_char(date '2024-03-05', 'FF') from dual", "ORA-01821",
         "a DATE has no fractional seconds"},
        {"unknown element", {}, "select to_char(date '2024-03-05', 'DD/ZZ') from dual", "ORA-01821",
         "ZZ is no datetime element"},
        {"unclosed quote", {}, "select to_char(date '2024-03-05', 'DD \"de') from dual", "ORA-01821",
         "a quoted text without its end"},
        {"null date", {}, "select to_char(cast(null as date), 'DD') from dual", "<null>", "null in, null out"},
        {"null format", {}, "select to_char(date '2024-03-05', '') from dual", "<null>", "'' is a null format"},
    };
}

// Every successful to_date comes back as a date-time and is compared as YYYY-MM-DD HH:MM:SS, with
// 00:00:00 where the model has no time. For example, SSSSS 54429 is 15 hours with 429 seconds
// left, and 429 is 7 minutes 9 seconds, so 15:07:09. DDD 065 of 2024 is 65 - 31 - 29 = day 5 of
// March.
std::vector<FormatCase> toDateCases() {
    const auto read = [](const char* text, const char* fmt) {
        // Text and model are both pasted unescaped between single quotes. read("", …) therefore
        // builds to_date('', …), which the case expects to be null.
        return std::string("select to_date('") + text + "', '" + fmt + "') from dual";
    };
    // Century cases as the list expects them: RR reads 49 as 2049 and 50 as 1950, while YY reads
    // 50 as 2050. For leap days, 1900 is divisible by 100 but not 400, so it has no 29 February,
    // while 2000 is divisible by 400 and does.
    return {
        {"day month year", {}, read("05/03/2024", "DD/MM/YYYY"), "2024-03-05 00:00:00", "the plain model"},
        {"other punctuation matches", {}, read("05-03-2024", "DD/MM/YYYY"), "2024-03-05 00:00:00",
         "without FX any punctuation matches"},
        {"no punctuation", {}, read("05032024", "DDMMYYYY"), "2024-03-05 00:00:00", "fields by their widths"},
        {"four-digit year taken as written", {}, read("5-3-24", "DD-MM-YYYY"), "0024-03-05 00:00:00",
         "YYYY does not add a century"},
        {"RR before 50", {}, read("05/03/49", "DD/MM/RR"), "2049-03-05 00:00:00", "RR: this century"},
        {"RR from 50", {}, read("05/03/50", "DD/MM/RR"), "1950-03-05 00:00:00", "RR: the last century"},
        {"YY in this century", {}, read("05/03/50", "DD/MM/YY"), "2050-03-05 00:00:00", "YY: always this century"},
        {"RRRR with two digits", {}, read("05/03/24", "DD/MM/RRRR"), "2024-03-05 00:00:00", "RRRR reads RR"},
        {"YY with four digits", {}, read("05/03/1999", "DD/MM/YY"), "1999-03-05 00:00:00", "YY also reads YYYY"},
        {"month abbreviation", {}, read("05-MAR-2024", "DD-MON-YYYY"), "2024-03-05 00:00:00", "English names"},
        {"full name for MON", {}, read("05-March-2024", "DD-MON-YYYY"), "2024-03-05 00:00:00",
         "MON also reads the full name"},
        {"Portuguese month", {kNls}, read("05-FEV-2024", "DD-MON-YYYY"), "2024-02-05 00:00:00",
         "names of the session's language"},
        {"English month in a Portuguese session", {kNls}, read("05-FEB-2024", "DD-MON-YYYY"), "ORA-01843",
         "only the session's language"},
        {"roman month", {}, read("05.VIII.2024", "DD.RM.YYYY"), "2024-08-05 00:00:00", "RM reads roman numerals"},
        {"twelve-hour clock", {}, read("05/03/2024 03:07 PM", "DD/MM/YYYY HH:MI AM"), "2024-03-05 15:07:00",
         "PM adds twelve hours"},
        {"midnight at twelve AM", {}, read("05/03/2024 12:00 A.M.", "DD/MM/YYYY HH12:MI A.M."),
         "2024-03-05 00:00:00", "12 AM is midnight"},
        {"seconds of the day", {}, read("2024-03-05 54429", "YYYY-MM-DD SSSSS"), "2024-03-05 15:07:09",
         "SSSSS gives the time"},
        {"julian day", {}, read("2460375", "J"), "2024-03-05 00:00:00", "J gives the date"},
        {"day of year", {}, read("065 2024", "DDD YYYY"), "2024-03-05 00:00:00", "DDD with the year"},
        {"day name that fits", {}, read("Tuesday 05/03/2024", "Day DD/MM/YYYY"), "2024-03-05 00:00:00",
         "a day name is read and checked"},
        {"day name that conflicts", {}, read("Monday 05/03/2024", "Day DD/MM/YYYY"), "ORA-01835",
         "05/03/2024 is no Monday"},
        {"quoted text", {kNls}, read("05 de março de 2024", "DD \"de\" fmmonth \"de\" YYYY"),
         "2024-03-05 00:00:00", "quoted words must be in the text"},
        {"quoted text missing", {}, read("05 x 03", "DD \"de\" MM"), "ORA-01861", "the quoted word is not there"},
        {"time left out at the end", {}, read("05/03/2024", "DD/MM/YYYY HH24:MI"), "2024-03-05 00:00:00",
         "fields at the end may be left out"},
        {"exact mode", {}, read("05/03/2024", "FXDD/MM/YYYY"), "2024-03-05 00:00:00", "FX with the exact text"},
        {"exact mode wants the widths", {}, read("5/3/2024", "FXDD/MM/YYYY"), "ORA-01862",
         "FX: every digit of each field"},
        {"exact mode wants the punctuation", {}, read("05-03-2024", "FXDD/MM/YYYY"), "ORA-01861",
         "FX: punctuation as in the model"},
        {"exact mode with fill mode", {}, read("5/3/2024", "FXFMDD/MM/YYYY"), "2024-03-05 00:00:00",
         "FM under FX allows fewer digits"},
        {"leap day", {}, read("29/02/2024", "DD/MM/YYYY"), "2024-02-29 00:00:00", "2024 is a leap year"},
        {"no leap day", {}, read("29/02/2023", "DD/MM/YYYY"), "ORA-01839", "2023 is not"},
        {"no leap day in 1900", {}, read("29/02/1900", "DD/MM/YYYY"), "ORA-01839", "centuries are no leap years"},
        {"leap day in 2000", {}, read("29/02/2000", "DD/MM/YYYY"), "2000-02-29 00:00:00", "but every 400th year is"},
        {"day 366 of a common year", {}, read("366/2023", "DDD/YYYY"), "ORA-01848", "2023 has 365 days"},
        {"day 32", {}, read("32/01/2024", "DD/MM/YYYY"), "ORA-01847", "days 1 to 31"},
        {"month 13", {}, read("05/13/2024", "DD/MM/YYYY"), "ORA-01843", "months 1 to 12"},
        {"hour 24", {}, read("05/03/2024 24:00", "DD/MM/YYYY HH24:MI"), "ORA-01850", "hours 0 to 23"},
        {"hour 13 on a 12-hour clock", {}, read("05/03/2024 13", "DD/MM/YYYY HH"), "ORA-01849", "hours 1 to 12"},
        {"minute 60", {}, read("05/03/2024 10:60", "DD/MM/YYYY HH24:MI"), "ORA-01851", "minutes 0 to 59"},
        {"second 60", {}, read("05/03/2024 10:00:60", "DD/MM/YYYY HH24:MI:SS"), "ORA-01852", "seconds 0 to 59"},
        {"seconds of the day out of range", {}, read("2024-03-05 86400", "YYYY-MM-DD SSSSS"), "ORA-01853",
         "0 to 86399"},
        {"julian day zero", {}, read("0", "J"), "ORA-01854", "J from 1"},
        {"year zero", {}, read("05/03/0000", "DD/MM/YYYY"), "ORA-01841", "there is no year 0"},
        {"a date before Christ", {}, read("15/03/0044 BC", "DD/MM/YYYY BC"), "ORA-01841",
         "Oracle has BC dates; the dialect does not store them and says so"},
        {"letters for digits", {}, read("ab/03/2024", "DD/MM/YYYY"), "ORA-01858", "a number was expected"},
        {"text beyond the model", {}, read("05/03/2024 10", "DD/MM/YYYY"), "ORA-01830",
         "the model ends before the text"},
        {"element twice", {}, read("05 05", "DD DD"), "ORA-01810", "one field, two elements"},
        {"24-hour clock with a meridian", {}, read("10 PM", "HH24 AM"), "ORA-01818", "HH24 and AM exclude each other"},
        {"element only for output", {}, read("2024 10", "YYYY IW"), "ORA-01820", "IW is not read"},
        {"suffix only for output", {}, read("05TH", "DDTH"), "ORA-01820", "TH is not read"},
        {"unknown element", {}, read("05", "ZZ"), "ORA-01821", "ZZ is no element"},
        {"missing meridian", {}, read("10 XY", "HH AM"), "ORA-01855", "AM or PM expected"},
        {"null text", {}, "select to_date(null, 'DD/MM/YYYY') from dual", "<null>", "null in, null out"},
        {"empty text", {}, read("", "DD/MM/YYYY"), "<null>", "'' is null"},
    };
}

// Worked widths: '9999' is one sign place plus four digits, so 5 prints in five characters. An
// overflow prints one '#' per place plus the sign: '999' gives "####". V with two 9s after it
// multiplies by 10², so 12.34 becomes 1234. 9.99 under '9.9' rounds to 10.0, which needs two
// integer places and so overflows.
std::vector<FormatCase> numberCases() {
    const auto fmt = [](const char* value, const char* model) {
        // The value is pasted unquoted as an SQL expression, so "null" is an SQL NULL and
        // "-1234.5" a negative literal.
        return std::string("select to_char(") + value + ", '" + model + "') from dual";
    };
    const auto num = [](const char* text, const char* model) {
        // The text is quoted. Results come back as numbers and outcomeOf writes them with '.'. So
        // "1.234,5", read with G and D under kNls, is expected as "1234.5".
        return std::string("select to_number('") + text + "', '" + model + "') from dual";
    };
    // Hexadecimal: 255 is FF, written after X's leading blank. 256 needs three hex digits, so two
    // X places overflow to "###". 12.5 rounds to 13, which is D. Roman: 2024 is MMXXIV, and rn
    // right-aligns 14 as xiv in a field fifteen wide.
    return {
        {"nines pad with blanks", {}, fmt("5", "9999"), "[    5]", "a sign place and four digits"},
        {"leading zeros", {}, fmt("5", "0999"), "[ 0005]", "0 pads with zeros"},
        {"zero before the point", {}, fmt("0.5", "9990.99"), "[    0.50]", "0 before the decimal point"},
        {"zero without a zero place", {}, fmt("0", "99.99"), "[   .00]", "no digit before the point"},
        {"zero as a whole number", {}, fmt("0", "999"), "[   0]", "a zero shows one 0"},
        {"commas", {}, fmt("1234567", "9,999,999"), "[ 1,234,567]", "',' is always a comma"},
        {"group and decimal of the session", {kNls}, fmt("1234.5", "9G999D99"), "[ 1.234,50]",
         "G and D follow NLS_NUMERIC_CHARACTERS"},
        {"dollar", {}, fmt("1234.5", "$9,999.99"), "[ $1,234.50]", "$ before the digits"},
        {"dollar negative", {}, fmt("-1234.5", "$9,999.99"), "[-$1,234.50]", "the sign before the $"},
        {"local currency", {kNls}, fmt("1234.5", "FML9G999D99"), "[R$1.234,5]", "L of BRAZIL"},
        {"local currency of the default territory", {}, fmt("12", "FML99"), "[$12]", "L of AMERICA"},
        {"ISO currency", {kNls}, fmt("12.5", "FMC99.99"), "[BRL12.5]", "C of BRAZIL"},
        {"trailing minus", {}, fmt("-12", "99MI"), "[12-]", "MI after the digits"},
        {"trailing minus of a positive", {}, fmt("12", "99MI"), "[12 ]", "a blank for positive"},
        {"brackets", {}, fmt("-12", "99PR"), "[<12>]", "PR brackets negatives"},
        {"brackets of a positive", {}, fmt("12", "99PR"), "[ 12 ]", "blanks for positive"},
        {"leading sign", {}, fmt("12", "S99"), "[+12]", "S writes + and -"},
        {"trailing sign", {}, fmt("-12", "99S"), "[12-]", "S at the end"},
        {"scientific", {}, fmt("1234.5", "9.99EEEE"), "[  1.23E+03]", "EEEE"},
        {"scientific small", {}, fmt("0.00012", "9.9EEEE"), "[  1.2E-04]", "negative exponent"},
        {"hexadecimal", {}, fmt("255", "XX"), "[ FF]", "X with its leading blank"},
        {"hexadecimal lower case", {}, fmt("255", "xx"), "[ ff]", "x in lower case"},
        {"hexadecimal with zeros", {}, fmt("255", "FM0XXX"), "[00FF]", "0 before X pads with zeros"},
        {"hexadecimal rounds", {}, fmt("12.5", "FMXX"), "[D]", "a fraction is rounded"},
        {"hexadecimal too wide", {}, fmt("256", "XX"), "[###]", "does not fit"},
        {"hexadecimal of a negative", {}, fmt("-1", "XX"), "[###]", "X has no sign"},
        {"roman numerals", {}, fmt("2024", "FMRN"), "[MMXXIV]", "RN"},
        {"roman numerals lower case", {}, fmt("14", "rn"), "[            xiv]", "rn, fifteen wide"},
        {"roman numerals out of range", {}, fmt("4000", "RN"), "[###############]", "1 to 3999"},
        {"shift by V", {}, fmt("12.34", "99V99"), "[ 1234]", "V multiplies by ten for each 9 after it"},
        {"blank zero", {}, fmt("0", "B999"), "[    ]", "B: blanks for a zero"},
        {"blank zero of a number", {}, fmt("5", "B999"), "[   5]", "B changes nothing else"},
        {"fill mode drops trailing zeros", {}, fmt("12.3", "FM999.99"), "[12.3]", "FM"},
        {"fill mode keeps the point", {}, fmt("12", "FM999.99"), "[12.]", "FM leaves the decimal point"},
        {"too wide", {}, fmt("12345", "999"), "[####]", "# for each place and the sign"},
        {"too wide negative", {}, fmt("-1000", "999"), "[####]", "the same for a negative"},
        {"rounded into a new digit", {}, fmt("9.99", "9.9"), "[####]", "10.0 needs two digits"},
        {"text minimum", {kNls}, fmt("1234.5", "TM"), "[1234,5]", "TM as without a model"},
        {"bad model", {}, fmt("5", "99Z"), "ORA-01481", "Z is no element"},
        {"two decimal points", {}, fmt("5", "9.9.9"), "ORA-01481", "one decimal character"},
        {"null number", {}, fmt("null", "999"), "<null>", "null in, null out"},
        {"null model", {}, fmt("5", ""), "<null>", "'' is a null model"},
        {"to_number with commas", {}, num("1,234.50", "9,999.99"), "1234.5", "groups and decimals as modelled"},
        {"to_number with the session's characters", {kNls}, num("1.234,5", "9G999D9"), "1234.5", "G and D"},
        {"to_number with a dollar", {}, num("$12.50", "$99.99"), "12.5", "$"},
        {"to_number with a trailing minus", {}, num("12-", "99MI"), "-12", "MI"},
        {"to_number with brackets", {}, num("<12>", "99PR"), "-12", "PR"},
        {"to_number of hexadecimal", {}, num("ff", "XX"), "255", "X"},
        {"to_number of scientific", {}, num("1.2E+03", "9.9EEEE"), "1200", "EEEE"},
        {"to_number with too many digits", {}, num("12345", "999"), "ORA-01722", "does not fit the model"},
        {"to_number with too many decimals", {}, num("12.345", "99.99"), "ORA-01722", "does not fit the model"},
        {"to_number of words", {}, num("abc", "999"), "ORA-01722", "not a number"},
        {"to_number of null", {}, "select to_number(null, '99') from dual", "<null>", "null in, null out"},
        {"to_number of empty text", {}, num("", "99"), "<null>", "'' is null"},
    };
}

// Holds no state. Each test builds its own database, so the class only supplies the parameter
// type.
class FormatModels : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatModels, GiveOraclesAnswer) {
    const FormatCase& c = GetParam();
    // A new database for every case, so tables and NLS changes made in one case's setup never
    // reach another.
    vx::test::TestDatabase db;
    // expected is a C string, so EXPECT_EQ compares it as text against the std::string that
    // outcomeOf returns.
    EXPECT_EQ(outcomeOf(db.connection(), c), c.expected) << c.why;
}

// gtest accepts only letters, digits and '_' in parameter names, so every other character becomes
// '_'. For example, "week of a leap year's last day" becomes "week_of_a_leap_year_s_last_day".
std::string caseName(const ::testing::TestParamInfo<FormatCase>& info) {
    std::string n;
    // The cast to unsigned char keeps isalnum defined for bytes above 127.
    for (const char ch : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return n;
}

// Four suites share one test body. Their prefixes keep names apart that appear in more than one
// list, such as "unknown element" and "julian day".
INSTANTIATE_TEST_SUITE_P(Timestamps, FormatModels, ::testing::ValuesIn(timestampCases()), caseName);
INSTANTIATE_TEST_SUITE_P(DateToChar, FormatModels, ::testing::ValuesIn(dateToCharCases()), caseName);
INSTANTIATE_TEST_SUITE_P(ToDate, FormatModels, ::testing::ValuesIn(toDateCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Numbers, FormatModels, ::testing::ValuesIn(numberCases()), caseName);

}  // namespace
