/*
 * Implements the server's date and number format models on top of the SQLite storage text.
 * parseDateFormat splits a date model into elements. formatInto and formatElement write a
 * CivilTime through those elements, and TextReader reads text back through the same elements into
 * a ParseState, which result() checks and resolves against today's date. civilFromDbText, dbTextOf
 * and withPrecision convert between CivilTime and the fixed "YYYY-MM-DD HH:MI:SS[.fraction]" text
 * held in the database. parseNumberModelText reads a number model into a NumberModel that both
 * formatNumberModel and parseNumberModel use. Every failure throws EDatabaseError with the
 * server's message text.
 */
#include "platform/db/sqlite/OracleFormatModels.h"

#include "platform/Exception.h"
#include "platform/db/ExactNumbers.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>

namespace vx::db::sqlite {

namespace {

using Kind = DateFormatElement::Kind;

// Every error in this file passes through here, and callers rely on it not returning.
[[noreturn]] void fail(const char* message) { throw EDatabaseError(message); }

char upperAscii(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

std::string upperCopy(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = upperAscii(c);
    return out;
}

// --- names ---------------------------------------------------------------------

constexpr std::array<const char*, 12> kMonthsEn = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                                   "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
// The Portuguese tables hold multi-byte UTF-8 letters, so widths are counted with characters() and
// not with byte sizes.
constexpr std::array<const char*, 12> kMonthsPt = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                                                   "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
constexpr std::array<const char*, 12> kMonAbbrevEn = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::array<const char*, 12> kMonAbbrevPt = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                                      "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
constexpr std::array<const char*, 7> kDaysEn = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
constexpr std::array<const char*, 7> kDaysPt = {"DOMINGO",      "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA",
                                                "QUINTA-FEIRA", "SEXTA-FEIRA",   "SÁBADO"};
constexpr std::array<const char*, 7> kDayAbbrevEn = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
constexpr std::array<const char*, 7> kDayAbbrevPt = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"};
constexpr std::array<const char*, 12> kRomanMonths = {"I", "II", "III", "IV", "V", "VI",
                                                      "VII", "VIII", "IX", "X", "XI", "XII"};

// Characters, not bytes, of a UTF-8 text.
std::size_t characters(const std::string& s) {
    std::size_t n = 0;
    for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

template <std::size_t N>
std::size_t longest(const std::array<const char*, N>& names) {
    std::size_t n = 0;
    for (const char* name : names) n = std::max(n, characters(name));
    return n;
}

// A word in the case of its element: "MONTH" upper, "Month" capitalised, "month" lower.
std::string inCaseOf(const std::string& upperWord, std::string_view element) {
    // Only the first two letters of the element decide the case: "month" gives lower case, "MOnth"
    // or "MONTH" gives upper case, and "Month" gives capitalised. The element text may carry a TH
    // suffix, which does not affect this.
    const bool first = !element.empty() && std::isupper(static_cast<unsigned char>(element[0]));
    const bool second = element.size() > 1 && std::isupper(static_cast<unsigned char>(element[1]));
    QString w = QString::fromUtf8(upperWord);
    if (!first) return w.toLower().toStdString();
    if (second) return upperWord;
    // Capitalised: the first letter of each blank-separated word ("Terça-feira", "Twenty Twenty-four").
    QString out = w.toLower();
    bool start = true;
    for (QChar& c : out) {
        if (start && c.isLetter()) c = c.toUpper();
        // Only a blank starts a new word, so a hyphenated name keeps its second half in lower
        // case.
        start = c == QLatin1Char(' ');
    }
    return out.toStdString();
}

// Pads by characters, so accented names line up with ASCII ones.
std::string padRight(std::string s, std::size_t width) {
    const std::size_t n = characters(s);
    if (n < width) s.append(width - n, ' ');
    return s;
}

// --- numbers in words (SP, YEAR) ------------------------------------------------

const char* const kOnes[] = {"ZERO", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE", "TEN",
                             "ELEVEN", "TWELVE", "THIRTEEN", "FOURTEEN", "FIFTEEN", "SIXTEEN", "SEVENTEEN",
                             "EIGHTEEN", "NINETEEN"};
const char* const kTens[] = {"", "", "TWENTY", "THIRTY", "FORTY", "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};

// Expects 0..999. For example, 342 gives "THREE HUNDRED FORTY-TWO", and 0 gives "ZERO".
std::string spellBelowThousand(long n) {
    std::string out;
    if (n >= 100) {
        out = std::string(kOnes[n / 100]) + " HUNDRED";
        n %= 100;
        if (n == 0) return out;
        out += ' ';
    }
    if (n < 20) return out + kOnes[n];
    out += kTens[n / 10];
    if (n % 10) out += std::string("-") + kOnes[n % 10];
    return out;
}

// The millions are spelled by spellBelowThousand, so values must stay below one thousand million.
// For example, 1005 gives "ONE THOUSAND FIVE".
std::string spell(long n) {
    if (n < 1000) return spellBelowThousand(n);
    std::string out;
    if (n >= 1000000) {
        out = spellBelowThousand(n / 1000000) + " MILLION";
        n %= 1000000;
        if (n == 0) return out;
        out += ' ';
    }
    if (n >= 1000) {
        out += spellBelowThousand(n / 1000) + " THOUSAND";
        n %= 1000;
        if (n == 0) return out;
        out += ' ';
    }
    return out + spellBelowThousand(n);
}

// The English ordinal of a spelled number: "TWENTY-ONE" -> "TWENTY-FIRST".
std::string ordinalWord(const std::string& spelled) {
    static const std::pair<const char*, const char*> irregular[] = {
        {"ONE", "FIRST"}, {"TWO", "SECOND"}, {"THREE", "THIRD"}, {"FIVE", "FIFTH"},
        {"EIGHT", "EIGHTH"}, {"NINE", "NINTH"}, {"TWELVE", "TWELFTH"}};
    // Only the last word changes, after the final blank or hyphen. For example, "ONE HUNDRED"
    // becomes "ONE HUNDREDTH", and "TWENTY" becomes "TWENTIETH" through the Y rule.
    const std::size_t cut = spelled.find_last_of(" -");
    const std::string head = cut == std::string::npos ? "" : spelled.substr(0, cut + 1);
    std::string last = cut == std::string::npos ? spelled : spelled.substr(cut + 1);
    for (const auto& [cardinal, ordinal] : irregular) {
        if (last == cardinal) return head + ordinal;
    }
    if (last.back() == 'Y') last = last.substr(0, last.size() - 1) + "IETH";
    else last += "TH";
    return head + last;
}

const char* ordinalSuffix(long n) {
    // 11, 12 and 13, including 111 to 113, take TH. Otherwise the last digit decides, so 21 gives
    // ST and 22 gives ND.
    const long t = n % 100;
    if (t >= 11 && t <= 13) return "TH";
    switch (n % 10) {
    case 1: return "ST";
    case 2: return "ND";
    case 3: return "RD";
    default: return "TH";
    }
}

// YEAR: the two halves of the year spelled ("TWENTY TWENTY-FOUR"), the years of a
// first decade of a millennium in thousands ("TWO THOUSAND FIVE").
std::string spellYear(int year) {
    // Traced: 1905 gives high 19 and low 5, so "NINETEEN FIVE". 1900 gives "NINETEEN HUNDRED".
    // 2005 has high 20, which is a whole number of thousands, and low below 10, so "TWO THOUSAND
    // FIVE". 2010 falls to "TWENTY TEN".
    const int high = year / 100, low = year % 100;
    if (high % 10 == 0 && high > 0 && low < 10) {
        std::string out = spellBelowThousand(high / 10) + " THOUSAND";
        return low ? out + " " + spellBelowThousand(low) : out;
    }
    if (high == 0) return spellBelowThousand(low);
    return spellBelowThousand(high) + " " + (low ? spellBelowThousand(low) : std::string("HUNDRED"));
}

// --- calendar --------------------------------------------------------------------

QDate qdateOf(const CivilTime& t) { return QDate(t.year, t.month, t.day); }

// Qt counts Monday 1 to Sunday 7, and the remainder makes Sunday 0 so it indexes the day tables
// directly.
int weekdayOf(const CivilTime& t) { return qdateOf(t).dayOfWeek() % 7; }  // 0 Sunday .. 6 Saturday

int dayOfYearOf(const CivilTime& t) { return qdateOf(t).dayOfYear(); }

// --- parsing the model -------------------------------------------------------

struct ElementName {
    // Compared against the upper-cased model. The table is scanned in order and the first match
    // wins, so a longer name must precede any name that begins it, as with DDD, DD and D.
    const char* text;
    Kind kind;
};

// Longest names first where one begins another.
constexpr ElementName kElements[] = {
    {"SYYYY", Kind::SignedYear4}, {"SYEAR", Kind::SignedSpelledYear}, {"SCC", Kind::SignedCentury},
    {"YEAR", Kind::SpelledYear},  {"Y,YYY", Kind::YearComma},         {"YYYY", Kind::Year4},
    {"YYY", Kind::Year3},         {"YY", Kind::Year2},                {"Y", Kind::Year1},
    {"RRRR", Kind::RoundYear4},   {"RR", Kind::RoundYear2},           {"RM", Kind::RomanMonth},
    {"IYYY", Kind::IsoYear4},     {"IYY", Kind::IsoYear3},            {"IW", Kind::IsoWeek},
    {"IY", Kind::IsoYear2},       {"I", Kind::IsoYear1},              {"CC", Kind::Century},
    {"Q", Kind::Quarter},         {"MONTH", Kind::MonthName},         {"MON", Kind::MonthAbbrev},
    {"MM", Kind::Month},          {"MI", Kind::Minute},               {"WW", Kind::WeekOfYear},
    {"W", Kind::WeekOfMonth},     {"DAY", Kind::DayName},             {"DY", Kind::DayAbbrev},
    {"DDD", Kind::DayOfYear},     {"DD", Kind::Day},                  {"DL", Kind::LongDate},
    {"DS", Kind::ShortDate},      {"D", Kind::DayOfWeek},             {"J", Kind::Julian},
    {"HH24", Kind::Hour24},       {"HH12", Kind::Hour12},             {"HH", Kind::Hour12},
    {"SSSSS", Kind::SecondsOfDay}, {"SS", Kind::Second},              {"A.M.", Kind::MeridianDots},
    {"P.M.", Kind::MeridianDots}, {"AM", Kind::Meridian},             {"PM", Kind::Meridian},
    {"A.D.", Kind::EraDots},      {"B.C.", Kind::EraDots},            {"AD", Kind::Era},
    {"BC", Kind::Era},            {"TS", Kind::ShortTime},            {"X", Kind::Radix},
};

// Only numeric elements accept TH and SP. After a name, literal or mode element, "TH" is left to
// be read as the next element.
bool takesSuffix(Kind k) {
    switch (k) {
    case Kind::Literal: case Kind::FillMode: case Kind::ExactMode: case Kind::MonthAbbrev: case Kind::MonthName:
    case Kind::RomanMonth: case Kind::DayAbbrev: case Kind::DayName: case Kind::Meridian: case Kind::MeridianDots:
    case Kind::Era: case Kind::EraDots: case Kind::Radix: case Kind::ShortTime: case Kind::ShortDate:
    case Kind::LongDate: case Kind::SpelledYear: case Kind::SignedSpelledYear: case Kind::Fraction:
        return false;
    default: return true;
    }
}

// Non-ASCII bytes and the double quote are not punctuation, so they cannot stand unquoted in a
// model.
bool isPunctuation(char c) { return !isAlnum(c) && static_cast<unsigned char>(c) < 0x80 && c != '"'; }

}  // namespace

std::vector<DateFormatElement> parseDateFormat(std::string_view format) {
    // Elements are matched on an upper-case copy, but the text kept in each element is sliced from
    // the original, so its case later selects the output case.
    const std::string f = upperCopy(format);
    std::vector<DateFormatElement> out;
    std::size_t i = 0;
    while (i < f.size()) {
        if (f[i] == '"') {
            const std::size_t close = f.find('"', i + 1);
            if (close == std::string::npos) fail("ORA-01821: date format not recognized");
            // A quoted literal keeps its text as written, without the quotes. An unterminated
            // quote raises ORA-01821.
            out.push_back({Kind::Literal, std::string(format.substr(i + 1, close - i - 1))});
            i = close + 1;
            continue;
        }
        if (f.compare(i, 2, "FM") == 0 || f.compare(i, 2, "FX") == 0) {
            out.push_back({f[i + 1] == 'M' ? Kind::FillMode : Kind::ExactMode, {}});
            i += 2;
            continue;
        }
        if (f.compare(i, 2, "FF") == 0) {
            DateFormatElement e{Kind::Fraction, std::string(format.substr(i, 2))};
            i += 2;
            // FF may carry one digit from 1 to 9 giving its width. Without it, digits stays 0 and
            // the value's own precision is used.
            if (i < f.size() && f[i] >= '1' && f[i] <= '9') e.digits = f[i++] - '0';
            out.push_back(std::move(e));
            continue;
        }
        bool matched = false;
        for (const ElementName& name : kElements) {
            const std::size_t n = std::char_traits<char>::length(name.text);
            if (f.compare(i, n, name.text) != 0) continue;
            DateFormatElement e{name.kind, std::string(format.substr(i, n))};
            i += n;
            if (takesSuffix(e.kind)) {
                // TH, SP, SPTH, THSP: the ordinal and the spelled form of a number.
                for (int k = 0; k < 2; ++k) {
                    // Two rounds accept TH and SP in either order (DDTHSP or DDSPTH). TH is
                    // appended to the element text so that its case can set the suffix's case,
                    // while SP is consumed without being appended.
                    if (!e.ordinal && f.compare(i, 2, "TH") == 0) {
                        e.ordinal = true;
                        e.text += std::string(format.substr(i, 2));
                        i += 2;
                    } else if (!e.spelled && f.compare(i, 2, "SP") == 0) {
                        e.spelled = true;
                        i += 2;
                    }
                }
            }
            out.push_back(std::move(e));
            matched = true;
            break;
        }
        if (matched) continue;
        // Any other unmatched character must be ASCII punctuation and becomes a one-character
        // literal, otherwise ORA-01821.
        if (!isPunctuation(f[i])) fail("ORA-01821: date format not recognized");
        out.push_back({Kind::Literal, std::string(1, format[i])});
        ++i;
    }
    return out;
}

namespace {

// The short and long forms (DS, DL, TS) of the session's territory.
std::string_view shortDateFormat(const DateLanguage& l) { return l.portuguese ? "DD/MM/RRRR" : "MM/DD/RRRR"; }
// The long date model starts with fm, so day and month names in DL are not padded. The Portuguese
// "de" words are quoted literals.
std::string_view longDateFormat(const DateLanguage& l) {
    return l.portuguese ? "fmDay, dd \"de\" Month \"de\" yyyy" : "fmDay, Month dd, yyyy";
}
std::string_view shortTimeFormat(const DateLanguage& l) { return l.portuguese ? "HH24:MI:SS" : "HH:MI:SS AM"; }

// With FM the width passed to printf is 1, which drops zero padding. For example, 7 at width 2
// gives "07", or "7" under FM.
std::string digits(long v, int width, bool fill) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*ld", fill ? 1 : width, v);
    return buf;
}

// A number element: padded digits, or the spelled form, with its ordinal suffix.
std::string numberElement(long v, int width, bool fill, const DateFormatElement& e) {
    // A spelled number takes its case from the whole element text, for example "Ddsp" gives
    // "Twenty-one".
    if (e.spelled) {
        std::string word = spell(v);
        if (e.ordinal) word = ordinalWord(word);
        return inCaseOf(word, e.text);
    }
    std::string out = digits(v, width, fill);
    if (e.ordinal) {
        // The last two characters of the element text are the TH as written. A lowercase t lowers
        // the suffix, so day 1 under "fmDDth" gives "1st" and under "DDTH" gives "01ST".
        const std::string suffix = e.text.substr(e.text.size() - 2);
        std::string s = ordinalSuffix(v);
        if (std::islower(static_cast<unsigned char>(suffix[0]))) s = QString::fromStdString(s).toLower().toStdString();
        out += s;
    }
    return out;
}

// Declared early because DS, DL and TS call back into formatting with their own models.
void formatInto(std::string& out, const CivilTime& t, std::string_view format, const DateLanguage& lang, int depth);

void formatElement(std::string& out, const DateFormatElement& e, const CivilTime& t, bool fill,
                   const DateLanguage& lang, int depth) {
    const int absYear = std::abs(t.year);
    const bool bc = t.year < 0;
    const auto num = [&](long v, int width) { out += numberElement(v, width, fill, e); };
    switch (e.kind) {
    case Kind::Literal: out += e.text; break;
    case Kind::FillMode: case Kind::ExactMode: break;
    case Kind::SignedYear4:
        // SYYYY writes "-" for a year before the era, a blank otherwise, and nothing instead of
        // the blank under FM.
        out += bc ? "-" : (fill ? "" : " ");
        num(absYear, 4);
        break;
    case Kind::Year4: case Kind::RoundYear4: num(absYear, 4); break;
    case Kind::YearComma: {
        const std::string d = digits(absYear, 4, fill);
        // Y,YYY puts a comma before the last three digits, so 2024 gives "2,024". A year of three
        // digits or fewer printed under FM has no comma.
        out += d.size() > 3 ? d.substr(0, d.size() - 3) + "," + d.substr(d.size() - 3) : d;
        break;
    }
    case Kind::Year3: num(absYear % 1000, 3); break;
    case Kind::Year2: case Kind::RoundYear2: num(absYear % 100, 2); break;
    case Kind::Year1: num(absYear % 10, 1); break;
    case Kind::IsoYear4: case Kind::IsoYear3: case Kind::IsoYear2: case Kind::IsoYear1: {
        int isoYear = 0;
        // weekNumber reports the ISO week-numbering year, which can differ from the calendar year
        // in the first and last days of a year.
        qdateOf(t).weekNumber(&isoYear);
        const int a = std::abs(isoYear);
        if (e.kind == Kind::IsoYear4) num(a, 4);
        else if (e.kind == Kind::IsoYear3) num(a % 1000, 3);
        else if (e.kind == Kind::IsoYear2) num(a % 100, 2);
        else num(a % 10, 1);
        break;
    }
    case Kind::SpelledYear: case Kind::SignedSpelledYear:
        if (e.kind == Kind::SignedSpelledYear && bc) out += '-';
        // For SYEAR the leading S is skipped so the case comes from the YEAR letters.
        out += inCaseOf(spellYear(absYear), e.kind == Kind::SignedSpelledYear ? e.text.substr(1) : e.text);
        break;
    case Kind::Century: case Kind::SignedCentury:
        if (e.kind == Kind::SignedCentury) out += bc ? "-" : (fill ? "" : " ");
        // Centuries begin at years ending in 01: 2000 gives 20 and 2001 gives 21.
        num((absYear + 99) / 100, 2);
        break;
    case Kind::Quarter: num((t.month - 1) / 3 + 1, 1); break;
    case Kind::Month: num(t.month, 2); break;
    case Kind::MonthAbbrev:
        // Indexes by month minus one, so the month must be 1..12.
        out += inCaseOf((lang.portuguese ? kMonAbbrevPt : kMonAbbrevEn)[static_cast<std::size_t>(t.month - 1)], e.text);
        break;
    case Kind::MonthName: {
        const auto& names = lang.portuguese ? kMonthsPt : kMonthsEn;
        const std::string name = inCaseOf(names[static_cast<std::size_t>(t.month - 1)], e.text);
        // Without FM, names are padded to the longest name of the language so columns line up.
        out += fill ? name : padRight(name, longest(names));
        break;
    }
    case Kind::RomanMonth: {
        const std::string r = inCaseOf(kRomanMonths[static_cast<std::size_t>(t.month - 1)], e.text);
        // Roman months are padded to 4, the length of VIII.
        out += fill ? r : padRight(r, 4);
        break;
    }
    // WW counts seven-day blocks from the first of January and not calendar weeks: day of year 8
    // gives week 2. W does the same within the month.
    case Kind::WeekOfYear: num((dayOfYearOf(t) - 1) / 7 + 1, 2); break;
    case Kind::WeekOfMonth: num((t.day - 1) / 7 + 1, 1); break;
    case Kind::IsoWeek: num(qdateOf(t).weekNumber(), 2); break;
    // D numbers Sunday 1 through Saturday 7.
    case Kind::DayOfWeek: num(weekdayOf(t) + 1, 1); break;
    case Kind::Day: num(t.day, 2); break;
    case Kind::DayOfYear: num(dayOfYearOf(t), 3); break;
    case Kind::DayAbbrev:
        out += inCaseOf((lang.portuguese ? kDayAbbrevPt : kDayAbbrevEn)[static_cast<std::size_t>(weekdayOf(t))], e.text);
        break;
    case Kind::DayName: {
        const auto& names = lang.portuguese ? kDaysPt : kDaysEn;
        const std::string name = inCaseOf(names[static_cast<std::size_t>(weekdayOf(t))], e.text);
        out += fill ? name : padRight(name, longest(names));
        break;
    }
    case Kind::Julian: num(static_cast<long>(qdateOf(t).toJulianDay()), 7); break;
    // Hour 0 shows as 12, and 13 shows as 1.
    case Kind::Hour12: num(t.hour % 12 == 0 ? 12 : t.hour % 12, 2); break;
    case Kind::Hour24: num(t.hour, 2); break;
    case Kind::Minute: num(t.minute, 2); break;
    case Kind::Second: num(t.second, 2); break;
    case Kind::SecondsOfDay: num(t.hour * 3600L + t.minute * 60L + t.second, 5); break;
    case Kind::Fraction: {
        if (!t.isTimestamp()) fail("ORA-01821: date format not recognized");
        // Takes the leading n digits of the nine-digit nanoseconds. For example, 120000000 under
        // FF3 gives "120". FF on a plain date raises ORA-01821.
        const int n = e.digits ? e.digits : t.precision;
        const std::string all = digits(t.nanos, 9, false);
        out += all.substr(0, static_cast<std::size_t>(n));
        break;
    }
    case Kind::Meridian: case Kind::MeridianDots: {
        const std::string word = t.hour < 12 ? (e.kind == Kind::Meridian ? "AM" : "A.M.") : (e.kind == Kind::Meridian ? "PM" : "P.M.");
        // For A.M. and P.M. the case comes from the first and third characters, skipping the dot,
        // so "a.m." gives "p.m." in the afternoon and "A.m." gives "P.m.".
        out += inCaseOf(word, e.text.size() > 2 && e.text[1] == '.' ? std::string{e.text[0], e.text[2]} : e.text);
        break;
    }
    case Kind::Era: case Kind::EraDots: {
        const std::string word = bc ? (e.kind == Kind::Era ? "BC" : "B.C.") : (e.kind == Kind::Era ? "AD" : "A.D.");
        out += inCaseOf(word, e.text.size() > 2 && e.text[1] == '.' ? std::string{e.text[0], e.text[2]} : e.text);
        break;
    }
    // X writes the session's decimal character.
    case Kind::Radix: out += lang.decimal; break;
    // DS, DL and TS expand into the territory's models at one level deeper.
    case Kind::ShortTime: formatInto(out, t, shortTimeFormat(lang), lang, depth + 1); break;
    case Kind::ShortDate: formatInto(out, t, shortDateFormat(lang), lang, depth + 1); break;
    case Kind::LongDate: formatInto(out, t, longDateFormat(lang), lang, depth + 1); break;
    }
}

void formatInto(std::string& out, const CivilTime& t, std::string_view format, const DateLanguage& lang, int depth) {
    bool fill = false;  // FM switches padding off and on again for the elements after it
    for (const DateFormatElement& e : parseDateFormat(format)) {
        // FM flips fill before the elements after it are written, so a second FM turns padding
        // back on.
        if (e.kind == Kind::FillMode) fill = !fill;
        // Formatting nested more than two levels deep writes nothing.
        if (depth > 2) break;
        formatElement(out, e, t, fill, lang, depth);
    }
}

}  // namespace

std::string formatDateTime(const CivilTime& t, std::string_view format, const DateLanguage& language) {
    std::string out;
    formatInto(out, t, format, language, 0);
    return out;
}

// --- reading text with a model ---------------------------------------------------

namespace {

// Every field is optional so result() can tell a value that was read from one that was left out,
// both for defaults and for conflict checks.
struct ParseState {
    std::optional<int> year, month, day, hour, minute, second, secondsOfDay, dayOfYear, julian, weekday;
    std::optional<long> nanos;
    std::optional<bool> pm, bc;
    bool hour24 = false, hour12 = false;
    int yearDigitsKind = 0;  // 4 full, 3/2/1 last digits of the current year, 'R' RR rule
};

// Reads the text left to right with a single position pos_. read walks the model's elements,
// element fills state_ for each field, and result() turns the collected fields into a checked
// CivilTime. An instance holds views of the text and the language, so it lives only within one
// parseDateTime call.
class TextReader {
public:
    TextReader(std::string_view text, const DateLanguage& lang, bool timestamp)
        : text_(text), lang_(lang), timestamp_(timestamp) {}

    CivilTime run(std::string_view format) {
        read(format, 0);
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
        if (pos_ < text_.size()) fail("ORA-01830: date format picture ends before converting entire input string");
        return result();
    }

private:
    void read(std::string_view format, int depth) {
        const std::vector<DateFormatElement> elements = parseDateFormat(format);
        for (const DateFormatElement& e : elements) {
            // FM and FX toggle, so a second occurrence switches the mode off again.
            if (e.kind == Kind::FillMode) {
                fill_ = !fill_;
                continue;
            }
            if (e.kind == Kind::ExactMode) {
                exact_ = !exact_;
                continue;
            }
            // TH and SP can be written but not read.
            if (e.ordinal || e.spelled) fail("ORA-01820: format code cannot appear in date input format");
            if (e.kind == Kind::ShortDate || e.kind == Kind::LongDate || e.kind == Kind::ShortTime) {
                // The expansions are read one level down, and deeper nesting is skipped.
                if (depth < 2)
                    read(e.kind == Kind::ShortDate  ? shortDateFormat(lang_)
                         : e.kind == Kind::LongDate ? longDateFormat(lang_)
                                                    : shortTimeFormat(lang_),
                         depth + 1);
                continue;
            }
            if (e.kind == Kind::Literal || e.kind == Kind::Radix) {
                literal(e.kind == Kind::Radix ? std::string(1, lang_.decimal) : e.text);
                continue;
            }
            // Outside FX, any run of punctuation in the text before a field is skipped, whatever
            // separator the model writes.
            if (!exact_) skipSeparators();
            // When the text ends early, the remaining fields keep their defaults. Under FX this
            // raises ORA-01840 instead.
            if (pos_ >= text_.size()) {
                // Fields at the end of the model may be left out of the text.
                if (exact_) fail("ORA-01840: input value not long enough for date format");
                continue;
            }
            element(e);
        }
    }

    void literal(const std::string& lit) {
        // A literal counts as a word when it has any letter or digit.
        const bool word = std::any_of(lit.begin(), lit.end(), isAlnum);
        if (exact_) {
            // Under FX a literal must match byte for byte, including case.
            if (text_.substr(pos_, lit.size()) != lit) fail("ORA-01861: literal does not match format string");
            pos_ += lit.size();
            return;
        }
        // Outside FX, a literal with letters is matched case-insensitively after leading blanks,
        // so "de" in the long date model accepts "DE".
        if (!word) return;  // punctuation matches any run of punctuation, read before the next field
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
        const std::string_view got = text_.substr(pos_, lit.size());
        if (QString::fromUtf8(got.data(), static_cast<qsizetype>(got.size()))
                .compare(QString::fromStdString(lit), Qt::CaseInsensitive) != 0)
            fail("ORA-01861: literal does not match format string");
        pos_ += lit.size();
    }

    void skipSeparators() {
        while (pos_ < text_.size() && isPunctuation(text_[pos_])) ++pos_;
    }

    // Up to `width` digits (exactly `width` under FX without FM); ORA-01858 when none.
    int number(int width, long* wide = nullptr) {
        // Stops at the first non-digit. For example, DD over "5/7" reads 5, and the "/" is left
        // for the next separator skip.
        std::size_t n = 0;
        long v = 0;
        while (pos_ < text_.size() && n < static_cast<std::size_t>(width) && isDigit(text_[pos_])) {
            v = v * 10 + (text_[pos_++] - '0');
            ++n;
        }
        if (n == 0) fail("ORA-01858: a non-numeric character was found where a numeric was expected");
        if (exact_ && !fill_ && n < static_cast<std::size_t>(width))
            fail("ORA-01862: the numeric value does not match the length of the format item");
        // The count of digits read is reported through wide, so year elements can tell "24" from
        // "2024".
        if (wide) *wide = static_cast<long>(n);
        return static_cast<int>(v);
    }

    template <std::size_t N>
    int name(const std::array<const char*, N>& full, const std::array<const char*, N>& abbrev) {
        // Full names are tried before any abbreviation, so "MARÇO" is not taken as "MAR". The text
        // is upper-cased for the comparison, and pos_ advances by the matched name's UTF-8 byte
        // length.
        const QString rest = QString::fromUtf8(text_.substr(pos_).data(), static_cast<qsizetype>(text_.size() - pos_)).toUpper();
        for (const auto* names : {&full, &abbrev}) {
            for (std::size_t k = 0; k < N; ++k) {
                const QString candidate = QString::fromUtf8((*names)[k]);
                if (rest.startsWith(candidate)) {
                    pos_ += std::string((*names)[k]).size();
                    return static_cast<int>(k);
                }
            }
        }
        return -1;
    }

    void once(bool given) {
        // Each field may be given only once, even through two elements such as DY and D.
        if (given) fail("ORA-01810: format code appears twice");
    }

    void element(const DateFormatElement& e) {
        ParseState& s = state_;
        switch (e.kind) {
        case Kind::IsoYear4: case Kind::IsoYear3: case Kind::IsoYear2: case Kind::IsoYear1: case Kind::IsoWeek:
        case Kind::WeekOfYear: case Kind::WeekOfMonth: case Kind::Quarter: case Kind::Century: case Kind::SignedCentury:
        case Kind::SpelledYear: case Kind::SignedSpelledYear:
            // These elements can be written but not read.
            fail("ORA-01820: format code cannot appear in date input format");
        case Kind::SignedYear4: case Kind::Year4: case Kind::YearComma: case Kind::RoundYear4: {
            once(s.year.has_value());
            bool negative = false;
            // Read only reaches here with text left, so pos_ indexes a real character. A sign is
            // taken only for SYYYY.
            if (e.kind == Kind::SignedYear4 && (text_[pos_] == '-' || text_[pos_] == '+')) negative = text_[pos_++] == '-';
            long n = 0;
            // Y,YYY reads one digit, an optional comma, then three digits: "2,024" gives 2 * 1000
            // + 24.
            int v = number(e.kind == Kind::YearComma ? 1 : 4, &n);
            if (e.kind == Kind::YearComma) {
                if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
                v = v * 1000 + number(3);
                n = 4;
            }
            s.year = negative ? -v : v;
            // RRRR given at most two digits falls back to the RR rule. Four digits are taken as
            // written.
            s.yearDigitsKind = e.kind == Kind::RoundYear4 && n <= 2 ? 'R' : 4;
            break;
        }
        case Kind::Year3: case Kind::Year2: case Kind::Year1: case Kind::RoundYear2: {
            once(s.year.has_value());
            const int width = e.kind == Kind::Year3 ? 3 : e.kind == Kind::Year1 ? 1 : 2;
            long n = 0;
            // YY and RR also read a full year (Oracle's alternative elements YYYY and RRRR).
            const int v = number(width == 2 && !exact_ ? 4 : width, &n);
            s.year = v;
            if (n > 2 && width == 2) s.yearDigitsKind = 4;
            else s.yearDigitsKind = e.kind == Kind::RoundYear2 ? 'R' : width;
            break;
        }
        case Kind::Month: case Kind::MonthAbbrev: case Kind::MonthName: case Kind::RomanMonth: {
            once(s.month.has_value());
            // MM reads digits when a digit is next. Otherwise it accepts a month name or
            // abbreviation like MON does.
            if (e.kind == Kind::Month && isDigit(text_[pos_])) {
                s.month = number(2);
                break;
            }
            int k = -1;
            if (e.kind == Kind::RomanMonth) {
                // Longest numerals first: VIII before VII before V.
                const QString rest = QString::fromUtf8(text_.substr(pos_).data(), static_cast<qsizetype>(text_.size() - pos_)).toUpper();
                // The longest numeral that matches wins, so "VIII" is not read as "V".
                std::size_t best = 0;
                for (std::size_t m = 0; m < kRomanMonths.size(); ++m) {
                    const std::size_t len = std::char_traits<char>::length(kRomanMonths[m]);
                    if (len > best && rest.startsWith(QLatin1String(kRomanMonths[m]))) {
                        best = len;
                        k = static_cast<int>(m);
                    }
                }
                pos_ += best;
            } else {
                k = lang_.portuguese ? name(kMonthsPt, kMonAbbrevPt) : name(kMonthsEn, kMonAbbrevEn);
            }
            if (k < 0) fail("ORA-01843: not a valid month");
            s.month = k + 1;
            break;
        }
        case Kind::DayOfWeek:
            once(s.weekday.has_value());
            // D is read as 1..7 and stored as 0..6 with Sunday 0, the same numbering as weekdayOf.
            s.weekday = number(1) - 1;
            if (*s.weekday < 0 || *s.weekday > 6) fail("ORA-01846: not a valid day of the week");
            break;
        case Kind::DayAbbrev: case Kind::DayName: {
            once(s.weekday.has_value());
            const int k = lang_.portuguese ? name(kDaysPt, kDayAbbrevPt) : name(kDaysEn, kDayAbbrevEn);
            if (k < 0) fail("ORA-01846: not a valid day of the week");
            s.weekday = k;
            break;
        }
        case Kind::Day: once(s.day.has_value()); s.day = number(2); break;
        case Kind::DayOfYear: once(s.dayOfYear.has_value()); s.dayOfYear = number(3); break;
        case Kind::Julian: once(s.julian.has_value()); s.julian = number(7); break;
        case Kind::Hour12: case Kind::Hour24:
            once(s.hour.has_value());
            s.hour = number(2);
            (e.kind == Kind::Hour24 ? s.hour24 : s.hour12) = true;
            break;
        case Kind::Minute: once(s.minute.has_value()); s.minute = number(2); break;
        case Kind::Second: once(s.second.has_value()); s.second = number(2); break;
        case Kind::SecondsOfDay: once(s.secondsOfDay.has_value()); s.secondsOfDay = number(5); break;
        case Kind::Fraction: {
            if (!timestamp_) fail("ORA-01821: date format not recognized");
            once(s.nanos.has_value());
            long n = 0;
            // Short fractions are scaled to nanoseconds: "12" under FF gives 12 followed by seven
            // zeros.
            const int v = number(e.digits ? e.digits : 9, &n);
            long nanos = v;
            for (long k = n; k < 9; ++k) nanos *= 10;
            s.nanos = nanos;
            break;
        }
        case Kind::Meridian: case Kind::MeridianDots: {
            once(s.pm.has_value());
            const std::string rest = upperCopy(text_.substr(pos_, 4));
            if (rest.rfind("A.M.", 0) == 0 || rest.rfind("P.M.", 0) == 0) pos_ += 4;
            else if (rest.rfind("AM", 0) == 0 || rest.rfind("PM", 0) == 0) pos_ += 2;
            else fail("ORA-01855: AM/A.M. or PM/P.M. required");
            // The first letter decides, so any A form means before noon.
            s.pm = rest[0] == 'P';
            break;
        }
        case Kind::Era: case Kind::EraDots: {
            once(s.bc.has_value());
            const std::string rest = upperCopy(text_.substr(pos_, 4));
            if (rest.rfind("A.D.", 0) == 0 || rest.rfind("B.C.", 0) == 0) pos_ += 4;
            else if (rest.rfind("AD", 0) == 0 || rest.rfind("BC", 0) == 0) pos_ += 2;
            else fail("ORA-01856: BC/B.C. or AD/A.D. required");
            s.bc = rest[0] == 'B';
            break;
        }
        default: break;
        }
    }

    CivilTime result() const {
        const ParseState& s = state_;
        // Fields left out default to today's year, today's month and day 1. The time defaults to
        // midnight.
        const QDate today = QDate::currentDate();
        CivilTime t;
        t.precision = timestamp_ ? 9 : -1;
        int year = today.year();
        if (s.year) {
            const int v = *s.year;
            switch (s.yearDigitsKind) {
            // Short years take the leading digits of the current year. When the current year is
            // 2024, YY read as 7 gives 2007, and Y read as 7 gives 2027.
            case 3: year = year / 1000 * 1000 + v; break;
            case 2: year = year / 100 * 100 + v; break;
            case 1: year = year / 10 * 10 + v; break;
            case 'R': {
                // RR: the century that puts the year nearest to the current one.
                const int century = year / 100 * 100, current = year % 100;
                year = century + v;
                if (current < 50 && v >= 50) year -= 100;
                else if (current >= 50 && v < 50) year += 100;
                break;
            }
            default: year = v;
            }
        }
        if (s.bc.value_or(false)) {
            // A negative SYYYY combined with BC is rejected rather than negated twice.
            if (s.year && *s.year < 0) fail("ORA-01839: date not valid for month specified");
            year = -year;
        }
        if (year == 0 || year < -4713 || year > 9999)
            fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
        t.year = year;
        t.month = s.month.value_or(today.month());
        t.day = s.day.value_or(1);
        if (s.month && (*s.month < 1 || *s.month > 12)) fail("ORA-01843: not a valid month");
        if (s.day && (*s.day < 1 || *s.day > 31)) fail("ORA-01847: day of month must be between 1 and last day of month");
        if (s.julian) {
            if (*s.julian < 1 || *s.julian > 5373484) fail("ORA-01854: julian date must be between 1 and 5373484");
            if (s.dayOfYear) fail("ORA-01811: Julian date precludes use of day of year");
            const QDate d = QDate::fromJulianDay(*s.julian);
            // A Julian day must agree with every year, month or day that was also given, and then
            // replaces all three.
            if ((s.year && d.year() != t.year) || (s.month && d.month() != t.month) || (s.day && d.day() != t.day))
                fail("ORA-01833: month conflicts with Julian date");
            t.year = d.year();
            t.month = d.month();
            t.day = d.day();
        } else if (s.dayOfYear) {
            const int days = QDate::isLeapYear(t.year) ? 366 : 365;
            if (*s.dayOfYear < 1 || *s.dayOfYear > days)
                fail("ORA-01848: day of year must be between 1 and 365 (366 for leap year)");
            // The day of year is resolved in the year already settled. Any month or day that was
            // also read must agree.
            const QDate d = QDate(t.year, 1, 1).addDays(*s.dayOfYear - 1);
            if ((s.month && d.month() != t.month) || (s.day && d.day() != t.day))
                fail("ORA-01834: month conflicts with Julian date");
            t.month = d.month();
            t.day = d.day();
        }
        if (!QDate::isValid(t.year, t.month, t.day)) fail("ORA-01839: date not valid for month specified");
        // A day of week that was read only checks the result and never moves it.
        if (s.weekday && weekdayOf(t) != *s.weekday) fail("ORA-01835: day of week conflicts with Julian date");
        if (s.pm && s.hour24) fail("ORA-01818: 'HH24' precludes use of meridian indicator");
        if (s.hour) {
            if (s.hour24) {
                if (*s.hour > 23) fail("ORA-01850: hour must be between 0 and 23");
                t.hour = *s.hour;
            } else {
                if (*s.hour < 1 || *s.hour > 12) fail("ORA-01849: hour must be between 1 and 12");
                // With a meridian, 12 AM gives 0, 12 PM gives 12 and 1 PM gives 13. Without one,
                // the hour is kept as read.
                t.hour = s.pm ? *s.hour % 12 + (*s.pm ? 12 : 0) : *s.hour;
            }
        } else if (s.pm && *s.pm) {
            // PM without any hour gives noon.
            t.hour = 12;
        }
        if (s.minute) {
            if (*s.minute > 59) fail("ORA-01851: minutes must be between 0 and 59");
            t.minute = *s.minute;
        }
        if (s.second) {
            if (*s.second > 59) fail("ORA-01852: seconds must be between 0 and 59");
            t.second = *s.second;
        }
        if (s.secondsOfDay) {
            const int v = *s.secondsOfDay;
            if (v > 86399) fail("ORA-01853: seconds in day must be between 0 and 86399");
            if (s.hour && t.hour != v / 3600) fail("ORA-01836: hour conflicts with seconds in day");
            if (s.minute && t.minute != v / 60 % 60) fail("ORA-01837: minutes of hour conflicts with seconds in day");
            if (s.second && t.second != v % 60) fail("ORA-01838: seconds of minute conflicts with seconds in day");
            // SSSSS must agree with any hour, minute or second read, then sets all three: 3661
            // gives 01:01:01.
            t.hour = v / 3600;
            t.minute = v / 60 % 60;
            t.second = v % 60;
        }
        t.nanos = s.nanos.value_or(0);
        return t;
    }

    // A view of the caller's text. The reader must not outlive it.
    std::string_view text_;
    const DateLanguage& lang_;
    const bool timestamp_;
    std::size_t pos_ = 0;
    bool fill_ = false, exact_ = false;
    ParseState state_;
};

}  // namespace

CivilTime parseDateTime(std::string_view text, std::string_view format, const DateLanguage& language, bool timestamp) {
    return TextReader(text, language, timestamp).run(format);
}

// --- the database text ------------------------------------------------------------

bool isDbTimestamp(std::string_view s) {
    // A timestamp text is the 19-character date text followed by a dot at index 19 and at most
    // nine further characters. The full layout check is left to civilFromDbText.
    if (s.size() < 20 || s.size() > 29 || s[19] != '.') return false;
    CivilTime t;
    return civilFromDbText(s, t);
}

bool civilFromDbText(std::string_view s, CivilTime& out) {
    // Accepts exactly 19 characters, or 20 to 29 with a dot at index 19. On any failure out is
    // left untouched, since it is assigned only at the end.
    if (s.size() != 19 && (s.size() < 20 || s.size() > 29 || s[19] != '.')) return false;
    const auto field = [&s](std::size_t at, std::size_t n, int& v) {
        v = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            if (!isDigit(s[i])) return false;
            v = v * 10 + (s[i] - '0');
        }
        return true;
    };
    CivilTime t;
    if (s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':') return false;
    if (!field(0, 4, t.year) || !field(5, 2, t.month) || !field(8, 2, t.day) || !field(11, 2, t.hour) ||
        !field(14, 2, t.minute) || !field(17, 2, t.second))
        return false;
    // Year 0 and impossible calendar dates are rejected, so the result is always a real date from
    // year 1 onward.
    if (!QDate::isValid(t.year, t.month, t.day) || t.year < 1 || t.hour > 23 || t.minute > 59 || t.second > 59)
        return false;
    if (s.size() > 19) {
        // The precision is the count of fraction digits written, and the digits are scaled to
        // nanoseconds: ".5" gives precision 1 and 500000000. A bare trailing dot gives precision
        // 0.
        t.precision = static_cast<int>(s.size() - 20);
        long nanos = 0;
        for (std::size_t i = 20; i < s.size(); ++i) {
            if (!isDigit(s[i])) return false;
            nanos = nanos * 10 + (s[i] - '0');
        }
        for (int k = t.precision; k < 9; ++k) nanos *= 10;
        t.nanos = nanos;
    }
    out = t;
    return true;
}

CivilTime withPrecision(CivilTime t, int precision) {
    long unit = 1;
    // A negative precision rounds like 0, to whole seconds. Precision 3 gives a unit of 1000000,
    // so 123456789 rounds to 123000000.
    for (int k = std::max(precision, 0); k < 9; ++k) unit *= 10;
    long nanos = (t.nanos + unit / 2) / unit * unit;
    t.precision = precision;
    if (nanos < 1000000000L) {
        t.nanos = nanos;
        return t;
    }
    // Rounding reached the next second: carry through the calendar.
    t.nanos = 0;
    // Rounding can reach a whole second, for example 999600000 at precision 3. The carry goes
    // through a UTC QDateTime so a minute, hour, day or year boundary rolls over without
    // daylight-saving shifts.
    const QDateTime next = QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second), Qt::UTC).addSecs(1);
    t.year = next.date().year();
    t.month = next.date().month();
    t.day = next.date().day();
    t.hour = next.time().hour();
    t.minute = next.time().minute();
    t.second = next.time().second();
    return t;
}

std::string dbTextOf(const CivilTime& t) {
    // Only years 1..9999 have a database text, so dates before the era are refused here even
    // though reading accepts them.
    if (t.year < 1 || t.year > 9999)
        fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0 (dates before 1 AD are not stored)");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    std::string out = buf;
    if (t.isTimestamp()) {
        std::snprintf(buf, sizeof buf, "%09ld", t.nanos);
        out += '.';
        // The fraction is the first `precision` digits of the zero-padded nine-digit nanoseconds,
        // capped at nine.
        out.append(buf, static_cast<std::size_t>(std::min(t.precision, 9)));
    }
    return out;
}

// --- number models ------------------------------------------------------------

namespace {

[[noreturn]] void badNumberModel() { fail("ORA-01481: invalid number format model"); }
[[noreturn]] void invalidNumber() { fail("ORA-01722: invalid number"); }

// A number model read into its parts.
struct NumberModel {
    // Fixed covers plain digit models. The other forms are chosen by the model's first tokens.
    enum class Form { Fixed, Scientific, Hex, Roman, TextMinimum } form = Form::Fixed;
    bool fill = false, blankZero = false;
    bool leadingSign = false, trailingSign = false, trailingMinus = false, brackets = false;
    std::string leadingCurrency, trailingCurrency;  // "$", "L", "C", "U"
    std::string integer;   // 9 0 , G of the integer part
    std::string fraction;  // 9 0 after the decimal
    bool decimal = false;
    char decimalElement = '.';  // '.' or 'D'
    int shift = 0;              // V: digits after it
    bool lowerHex = false, lowerRoman = false, zeroHex = false;
    int hexDigits = 0;
    // Tokens in the order read. numberModelElements returns them, and TM formatting looks at the
    // last one.
    std::vector<std::string> elements;
};

bool isCurrencyElement(char c) { return c == '$' || c == 'L' || c == 'C' || c == 'U'; }

NumberModel parseNumberModelText(std::string_view formatIn) {
    NumberModel m;
    const std::string f = upperCopy(formatIn);
    // A model must be 1 to 63 characters long.
    if (f.empty() || f.size() > 63) badNumberModel();
    std::size_t i = 0;
    const auto take = [&](std::string_view token) {
        if (f.compare(i, token.size(), token) != 0) return false;
        i += token.size();
        m.elements.emplace_back(token);
        return true;
    };
    if (take("FM")) m.fill = true;
    // TM9 and TME are tried before TM so the longer token is the one recorded.
    if (take("TM9") || take("TME") || take("TM")) {
        m.form = NumberModel::Form::TextMinimum;
        if (i != f.size()) badNumberModel();
        return m;
    }
    if (take("RN")) {
        m.form = NumberModel::Form::Roman;
        // The case of RN as written selects lower-case numerals.
        m.lowerRoman = formatIn[i - 2] == 'r';
        if (i != f.size()) badNumberModel();
        return m;
    }
    // Hexadecimal: [0...]X..., nothing else but FM.
    if (f.find('X') != std::string::npos) {
        m.form = NumberModel::Form::Hex;
        while (i < f.size() && f[i] == '0') {
            m.zeroHex = true;
            ++m.hexDigits;
            m.elements.emplace_back("0");
            ++i;
        }
        if (i >= f.size()) badNumberModel();
        m.lowerHex = formatIn[i] == 'x';
        while (i < f.size() && f[i] == 'X') {
            ++m.hexDigits;
            m.elements.emplace_back("X");
            ++i;
        }
        if (i != f.size()) badNumberModel();
        return m;
    }
    for (;;) {
        // B, S and a currency may lead in any order, each once, but S is not taken after a
        // currency.
        if (!m.blankZero && take("B")) m.blankZero = true;
        else if (!m.leadingSign && m.leadingCurrency.empty() && take("S")) m.leadingSign = true;
        else if (m.leadingCurrency.empty() && i < f.size() && isCurrencyElement(f[i])) m.leadingCurrency = std::string(1, f[i]), take(std::string(1, f[i]));
        else break;
    }
    bool digitsSeen = false;
    while (i < f.size()) {
        const char c = f[i];
        if (c == '9' || c == '0') {
            (m.shift || m.decimal ? m.fraction : m.integer) += c;
            take(std::string(1, c));
            digitsSeen = true;
        } else if (c == ',' || c == 'G') {
            // A group separator must follow a digit and come before the decimal.
            if (!digitsSeen || m.decimal || m.shift) badNumberModel();
            m.integer += c;
            take(std::string(1, c));
        } else if (c == '.' || c == 'D') {
            if (m.decimal || m.shift) badNumberModel();
            m.decimal = true;
            m.decimalElement = c;
            take(std::string(1, c));
        } else if (c == 'V') {
            if (m.decimal || m.shift) badNumberModel();
            take("V");
            m.shift = -1;  // counted below
        } else {
            break;
        }
    }
    if (m.shift == -1) {
        // V: the digits after it are more integer places of the value times 10^n.
        m.shift = static_cast<int>(m.fraction.size());
        m.integer += m.fraction;
        m.fraction.clear();
    }
    if (take("EEEE")) m.form = NumberModel::Form::Scientific;
    // A trailing currency is taken only when none led.
    if (i < f.size() && m.trailingCurrency.empty() && m.leadingCurrency.empty() && isCurrencyElement(f[i])) {
        m.trailingCurrency = std::string(1, f[i]);
        take(m.trailingCurrency);
    }
    // A trailing MI, PR or S is allowed only without a leading S.
    if (!m.leadingSign) {
        if (take("MI")) m.trailingMinus = true;
        else if (take("PR")) m.brackets = true;
        else if (take("S")) m.trailingSign = true;
    }
    if (i != f.size()) badNumberModel();
    // A model needs at least one digit position or a decimal.
    if (m.integer.empty() && m.fraction.empty() && !m.decimal) badNumberModel();
    if (m.form == NumberModel::Form::Scientific && (m.integer.find_first_of(",G") != std::string::npos || m.shift)) badNumberModel();
    return m;
}

std::string currencyText(const std::string& element, const NumberLanguage& lang) {
    if (element == "$") return "$";
    if (element == "L") return lang.currency;
    if (element == "C") return lang.isoCurrency;
    if (element == "U") return lang.dualCurrency;
    return {};
}

// L and U take the width of the longest currency symbol (ten characters) unless FM.
std::size_t currencyWidth(const std::string& element) { return element == "L" || element == "U" ? 10 : 0; }

// Greedy from the largest value: 1994 gives M, CM, XC, IV, that is "MCMXCIV".
std::string roman(long n, bool lower) {
    static const std::pair<int, const char*> parts[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                                                        {90, "XC"},  {50, "L"},   {40, "XL"}, {10, "X"},   {9, "IX"},
                                                        {5, "V"},    {4, "IV"},   {1, "I"}};
    std::string out;
    for (const auto& [value, numeral] : parts) {
        while (n >= value) {
            out += numeral;
            n -= value;
        }
    }
    if (lower) out = QString::fromStdString(out).toLower().toStdString();
    return out;
}

// The width of the field filled with "#" when a value does not fit. For example, "999.99" gives 3
// + 2 + 1 for the decimal + 1 for the sign position, which is 7.
std::size_t modelWidth(const NumberModel& m) {
    std::size_t w = m.integer.size() + m.fraction.size() + (m.decimal ? 1 : 0);
    if (m.form == NumberModel::Form::Scientific) w += 5;
    w += m.leadingSign || m.trailingSign || m.trailingMinus ? 1 : m.brackets ? 2 : 1;
    for (const std::string& c : {m.leadingCurrency, m.trailingCurrency}) {
        if (!c.empty()) w += std::max(currencyWidth(c), c == "C" ? std::size_t{3} : c == "$" ? std::size_t{1} : std::size_t{0});
    }
    return w;
}

// The value's own decimal digits, not a double's binary expansion beyond the 15th.
std::string fixedDigits(double v, int decimals) {
    // Infinity and NaN go through printf. Other values get their sign added here in front of
    // db::fixedDigits.
    if (!std::isfinite(v)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
        return buf;
    }
    return (v < 0 ? "-" : "") + db::fixedDigits(v, decimals);
}

}  // namespace

DateLanguage dateLanguageOf(const SessionFormats& nls) {
    DateLanguage l;
    l.portuguese = nls.portuguese;
    l.decimal = nls.decimal;
    return l;
}

// Copies the session's separators and currency texts into the form the number code reads.
NumberLanguage numberLanguageOf(const SessionFormats& nls) {
    NumberLanguage l;
    l.decimal = nls.decimal;
    l.group = nls.group;
    l.currency = nls.currency;
    l.isoCurrency = nls.isoCurrency;
    l.dualCurrency = nls.currency;
    return l;
}

// Parsing the model also validates it, so a bad model raises ORA-01481 here too.
std::vector<std::string> numberModelElements(std::string_view format) { return parseNumberModelText(format).elements; }

std::string formatNumberModel(double v, std::string_view format, const NumberLanguage& lang) {
    const NumberModel m = parseNumberModelText(format);
    // Infinity and NaN fill the model's width with "#".
    if (!std::isfinite(v)) return std::string(modelWidth(m), '#');
    // Under FM the result loses its leading and trailing blanks.
    const auto trimmed = [&m](std::string s) {
        if (!m.fill) return s;
        const std::size_t b = s.find_first_not_of(' ');
        if (b == std::string::npos) return std::string();
        return s.substr(b, s.find_last_not_of(' ') - b + 1);
    };
    switch (m.form) {
    case NumberModel::Form::TextMinimum: {
        // For TME, the mantissa is printed to 14 decimals and stripped of trailing zeros, and the
        // exponent keeps at least two digits: 1234.5 gives "1.2345E+03", with the session's
        // decimal character.
        std::string s = oracleNumberText(v, lang.decimal);
        if (m.elements.back() == "TME") {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.*E", 14, v);
            std::string t = buf;
            const std::size_t e = t.find('E');
            std::string mant = t.substr(0, e);
            while (!mant.empty() && mant.back() == '0') mant.pop_back();
            if (!mant.empty() && mant.back() == '.') mant.pop_back();
            std::string exp = t.substr(e + 1);
            const char sign = exp[0];
            exp = exp.substr(1);
            while (exp.size() > 2 && exp[0] == '0') exp.erase(0, 1);
            s = mant + "E" + sign + exp;
            for (char& c : s) if (c == '.') c = lang.decimal;
        }
        return s;
    }
    case NumberModel::Form::Roman: {
        // RN rounds first. Values outside 1..3999 give 15 "#", and others are right-aligned in 15
        // characters unless FM.
        const double r = std::round(v);
        if (r < 1 || r > 3999) return std::string(15, '#');
        const std::string s = roman(static_cast<long>(r), m.lowerRoman);
        return m.fill ? s : std::string(15 - s.size(), ' ') + s;
    }
    case NumberModel::Form::Hex: {
        const double r = std::round(v);
        // The width has one more place than there are hex digits, for a leading blank.
        const std::size_t width = static_cast<std::size_t>(m.hexDigits) + 1;
        // Negative values and values past the unsigned 64-bit range do not fit.
        if (r < 0 || r >= 1.8e19) return std::string(width, '#');
        char buf[32];
        std::snprintf(buf, sizeof buf, m.lowerHex ? "%llx" : "%llX", static_cast<unsigned long long>(r));
        std::string s = buf;
        if (s.size() > static_cast<std::size_t>(m.hexDigits)) return std::string(width, '#');
        // The value is padded to the model's digit count with zeros when the model began with 0,
        // otherwise with blanks. For example, 255 under "XXXX" gives "   FF" after the leading
        // blank.
        s = std::string(static_cast<std::size_t>(m.hexDigits) - s.size(), m.zeroHex ? '0' : ' ') + s;
        return m.fill ? trimmed(s) : " " + s;
    }
    default: break;
    }

    const bool negative = v < 0;
    double a = std::fabs(v);
    std::string intDigits, fracDigits, exponent;
    const int decimals = static_cast<int>(m.fraction.size());
    if (m.form == NumberModel::Form::Scientific) {
        // The exponent comes from log10, then the mantissa is rounded. For example, 9.96 under
        // "9.9EEEE" rounds to 10.0, which moves to 1.0 and exponent 1, giving "1.0E+01".
        int e = a == 0 ? 0 : static_cast<int>(std::floor(std::log10(a)));
        double mant = a == 0 ? 0 : a / std::pow(10.0, e);
        mant = roundDecimal(mant, decimals);
        if (mant >= 10) {
            mant /= 10;
            ++e;
        }
        const std::string d = fixedDigits(mant, decimals);
        intDigits = d.substr(0, d.find('.'));
        if (decimals) fracDigits = d.substr(d.find('.') + 1);
        char buf[16];
        std::snprintf(buf, sizeof buf, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
        exponent = buf;
    } else {
        // V scales the value up by 10 to the power of the digits after it before rounding.
        if (m.shift) a = roundSignificant(a * std::pow(10.0, m.shift));
        const std::string d = fixedDigits(roundDecimal(a, decimals), decimals);
        intDigits = d.substr(0, d.find('.'));
        if (decimals) fracDigits = d.substr(d.find('.') + 1);
    }
    // A lone zero integer part gets no digit of its own, so values below 1 show a leading 0 only
    // through a 0 position or the rule below.
    if (intDigits == "0") intDigits.clear();
    int positions = 0;
    for (const char c : m.integer) positions += c == '9' || c == '0';
    // More integer digits than digit positions gives the "#" field.
    if (static_cast<int>(intDigits.size()) > positions) return std::string(modelWidth(m), '#');

    // Zero means nothing nonzero survived rounding. It removes the minus from a value such as
    // -0.001 shown with two decimals.
    const bool zero = intDigits.empty() && fracDigits.find_first_not_of('0') == std::string::npos;
    std::string intOut;
    std::size_t next = intDigits.size();
    const std::size_t firstZero = m.integer.find('0');
    // Digit positions are filled from the right. A separator shows only when digits remain to its
    // left or it lies after the first 0, otherwise it becomes a blank.
    for (std::size_t k = m.integer.size(); k-- > 0;) {
        const char c = m.integer[k];
        // Every position to the right of the model's first 0 is zero-filled. For example, "99099"
        // on 12 gives "  012".
        const bool zeroFilled = firstZero != std::string::npos && firstZero < k;
        if (c == ',' || c == 'G') {
            intOut.insert(intOut.begin(), next > 0 || zeroFilled ? (c == 'G' ? lang.group : ',') : ' ');
            continue;
        }
        if (next > 0) intOut.insert(intOut.begin(), intDigits[--next]);
        else if (c == '0' || zeroFilled) intOut.insert(intOut.begin(), '0');
        else intOut.insert(intOut.begin(), ' ');
    }
    // A zero integer part with no "0" position shows one "0" when no fraction follows.
    if (intDigits.empty() && intOut.find('0') == std::string::npos && !intOut.empty() && m.fraction.empty())
        intOut.back() = '0';
    std::string fracOut;
    // D writes the session's decimal character, and "." always writes a dot.
    if (m.decimal) fracOut += m.decimalElement == 'D' ? lang.decimal : '.';
    {
        fracOut += fracDigits;
        if (m.fill) {
            // Trailing zeros in "9" positions go in fill mode.
            std::size_t keep = fracOut.size();
            // fracOut[k + 1] skips the decimal character at index 0. Only zeros under 9 positions
            // are dropped, scanning from the right, so "FM999.99" on 1.5 gives "1.5", while
            // "FM999.90" keeps "1.50".
            for (std::size_t k = m.fraction.size(); k-- > 0 && m.fraction[k] == '9' && fracOut[k + 1] == '0';) keep = k + 1;
            fracOut.resize(keep);
        }
    }
    // B blanks a zero integer part, and blanks the whole field when the value is zero (empty under
    // FM).
    if (m.blankZero && intDigits.empty()) {
        if (zero) return m.fill ? std::string() : std::string(modelWidth(m), ' ');
        intOut = std::string(intOut.size(), ' ');
    }
    std::string body = intOut + fracOut + exponent;
    // Leading blanks are split off so signs and currency sit next to the first digit and not at
    // the field's edge.
    const std::size_t firstNonBlank = std::min(body.find_first_not_of(' '), body.size());
    std::string lead = body.substr(0, firstNonBlank);
    // The exponent has room for three digits.
    if (exponent.size() == 4) lead += ' ';
    body = body.substr(firstNonBlank);
    if (!m.leadingCurrency.empty()) {
        const std::string symbol = currencyText(m.leadingCurrency, lang);
        const std::size_t w = currencyWidth(m.leadingCurrency);
        // L and U are padded on the left to ten characters unless FM.
        if (!m.fill && characters(symbol) < w) lead += std::string(w - characters(symbol), ' ');
        body = symbol + body;
    }
    if (!m.trailingCurrency.empty()) body += currencyText(m.trailingCurrency, lang);
    std::string out;
    const bool minus = negative && !zero;
    // Without a sign element the leading position holds "-" or a blank: "999" on -5 gives "  -5".
    // PR writes "<5>" for negatives and blanks around positives.
    if (m.leadingSign) out = lead + (minus ? "-" : "+") + body;
    else if (m.trailingSign) out = lead + body + (minus ? "-" : "+");
    else if (m.trailingMinus) out = lead + body + (minus ? "-" : " ");
    else if (m.brackets) out = minus ? lead + "<" + body + ">" : lead + " " + body + " ";
    else out = lead + (minus ? "-" : " ") + body;
    return trimmed(out);
}

double parseNumberModel(std::string_view textIn, std::string_view format, const NumberLanguage& lang) {
    const NumberModel m = parseNumberModelText(format);
    // Surrounding blanks are ignored, and blank input raises ORA-01722.
    std::string_view t = textIn;
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    if (t.empty()) invalidNumber();
    switch (m.form) {
    // RN can be written but not read.
    case NumberModel::Form::Roman: badNumberModel();
    case NumberModel::Form::TextMinimum: {
        const auto n = parseOracleNumber(t, lang.decimal);
        if (!n) invalidNumber();
        return *n;
    }
    case NumberModel::Form::Hex: {
        // Hex text may have at most as many characters as the model has digit positions, and each
        // must be a hex digit in either case.
        if (t.size() > static_cast<std::size_t>(m.hexDigits)) invalidNumber();
        double v = 0;
        for (const char c : t) {
            const char u = upperAscii(c);
            const int d = isDigit(u) ? u - '0' : (u >= 'A' && u <= 'F') ? u - 'A' + 10 : -1;
            if (d < 0) invalidNumber();
            v = v * 16 + d;
        }
        return v;
    }
    default: break;
    }
    const auto takePrefix = [&t](std::string_view p) {
        if (p.empty() || t.substr(0, p.size()) != p) return false;
        t.remove_prefix(p.size());
        return true;
    };
    const auto takeSuffix = [&t](std::string_view p) {
        if (p.empty() || t.size() < p.size() || t.substr(t.size() - p.size()) != p) return false;
        t.remove_suffix(p.size());
        return true;
    };
    bool negative = false;
    // The sign must appear in the form the model writes: PR needs both brackets, S at either end
    // needs "+" or "-", and MI an optional trailing "-".
    if (m.brackets) {
        if (takePrefix("<")) {
            if (!takeSuffix(">")) invalidNumber();
            negative = true;
        }
    } else if (m.trailingMinus) {
        negative = takeSuffix("-");
    } else if (m.trailingSign) {
        if (takeSuffix("-")) negative = true;
        else if (!takeSuffix("+")) invalidNumber();
    } else if (m.leadingSign) {
        if (takePrefix("-")) negative = true;
        else if (!takePrefix("+")) invalidNumber();
    }
    // A currency element must appear exactly, as the session spells it.
    if (!m.leadingCurrency.empty() && !takePrefix(currencyText(m.leadingCurrency, lang))) invalidNumber();
    if (!m.trailingCurrency.empty() && !takeSuffix(currencyText(m.trailingCurrency, lang))) invalidNumber();
    // Without a sign element an optional leading "+" or "-" is accepted.
    if (!m.leadingSign && !m.trailingSign && !m.trailingMinus && !m.brackets) {
        if (takePrefix("-")) negative = true;
        else takePrefix("+");
    }
    const char decimalChar = m.decimalElement == 'D' ? lang.decimal : '.';
    // Group characters are accepted only when the model has separators, and only after a digit.
    const bool groups = m.integer.find_first_of(",G") != std::string::npos;
    const char groupChar = m.integer.find('G') != std::string::npos ? lang.group : ',';
    std::string plain;
    int intCount = 0, fracCount = 0;
    std::size_t k = 0;
    for (; k < t.size() && t[k] != decimalChar; ++k) {
        if (isDigit(t[k])) {
            plain += t[k];
            ++intCount;
        } else if (groups && t[k] == groupChar && intCount > 0) {
            continue;
        } else if (m.form == NumberModel::Form::Scientific && upperAscii(t[k]) == 'E') {
            break;
        } else {
            invalidNumber();
        }
    }
    // A decimal in the text needs one in the model.
    if (k < t.size() && t[k] == decimalChar) {
        if (!m.decimal) invalidNumber();
        plain += '.';
        for (++k; k < t.size() && isDigit(t[k]); ++k) {
            plain += t[k];
            ++fracCount;
        }
    }
    std::string exponent;
    // Scientific text needs E, a sign and at least one digit.
    if (m.form == NumberModel::Form::Scientific) {
        if (k >= t.size() || upperAscii(t[k]) != 'E') invalidNumber();
        exponent = std::string(t.substr(k + 1));
        if (exponent.empty() || (exponent[0] != '+' && exponent[0] != '-')) invalidNumber();
        for (std::size_t e = 1; e < exponent.size(); ++e) if (!isDigit(exponent[e])) invalidNumber();
        if (exponent.size() < 2) invalidNumber();
        k = t.size();
    }
    // Leftover characters or no digits at all raise ORA-01722.
    if (k != t.size() || intCount + fracCount == 0) invalidNumber();
    int positions = 0;
    for (const char c : m.integer) positions += c == '9' || c == '0';
    // Outside scientific form the text may not have more integer or fraction digits than the model
    // has places.
    if (m.form != NumberModel::Form::Scientific &&
        (intCount > positions || fracCount > static_cast<int>(m.fraction.size())))
        invalidNumber();
    double v = std::strtod((plain + (exponent.empty() ? "" : "e" + exponent)).c_str(), nullptr);
    // V is undone by dividing: "99V99" reading "1234" gives 12.34.
    if (m.shift) v = roundSignificant(v / std::pow(10.0, m.shift));
    return negative ? -v : v;
}

}  // namespace vx::db::sqlite
