/*
 * Turns Oracle format models and literals into SQL text for the server while a statement is
 * translated. A model is parsed by the shared sqlite implementation. For dates it is compiled into
 * a text array of pieces, each tagged by its first letter, once for each language; for numbers it
 * becomes a plan of pattern, width, flags and hex digit count. formatModelArguments joins both
 * into the arguments of vx.format_model. The literal readers parse the text now under both
 * settings and emit CAST literals, choosing between them with a CASE only when they differ; a
 * parse error becomes a vx.ora_error call that fails when the server evaluates it.
 */
#include "platform/db/postgres/PgFormatModels.h"

#include "platform/Exception.h"
#include "platform/db/sqlite/OracleFormatModels.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace vx::db::postgres {

using sqlite::CivilTime;
using sqlite::DateFormatElement;
using sqlite::DateLanguage;
using Kind = DateFormatElement::Kind;

namespace {

// Doubles every single quote for an SQL string literal: it's becomes 'it''s'.
std::string quoted(std::string_view s) {
    std::string out = "'";
    for (const char c : s) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

// {"PYYYY","T-"} gives ARRAY['PYYYY','T-']::text[]; the cast gives even an empty list its type.
std::string arrayOf(const std::vector<std::string>& pieces) {
    std::string out = "ARRAY[";
    for (std::size_t i = 0; i < pieces.size(); ++i) out += (i ? "," : "") + quoted(pieces[i]);
    return out + "]::text[]";
}

// "U" upper, "C" capitalised, "L" lower: the case of a name element as written.
char caseOf(const std::string& element) {
    // The case is judged from the first two letters as written: "MONTH" gives U, "Month" and "Mon"
    // give C, "month" gives L.
    const bool first = !element.empty() && std::isupper(static_cast<unsigned char>(element[0]));
    const bool second = element.size() > 1 && std::isupper(static_cast<unsigned char>(element[1]));
    return !first ? 'L' : second ? 'U' : 'C';
}

// The server's to_char pattern of an element whose output is the same as Oracle's.
const char* serverPattern(Kind k) {
    // Rounded and signed years print the same digits as the plain year; the sign of a signed year
    // or century comes from a separate S piece.
    switch (k) {
    case Kind::Year4: case Kind::RoundYear4: case Kind::SignedYear4: return "YYYY";
    case Kind::YearComma: return "Y,YYY";
    case Kind::Year3: return "YYY";
    case Kind::Year2: case Kind::RoundYear2: return "YY";
    case Kind::Year1: return "Y";
    case Kind::IsoYear4: return "IYYY";
    case Kind::IsoYear3: return "IYY";
    case Kind::IsoYear2: return "IY";
    case Kind::IsoYear1: return "I";
    case Kind::Century: case Kind::SignedCentury: return "CC";
    case Kind::Quarter: return "Q";
    case Kind::Month: return "MM";
    case Kind::WeekOfYear: return "WW";
    case Kind::WeekOfMonth: return "W";
    case Kind::IsoWeek: return "IW";
    case Kind::DayOfWeek: return "D";
    case Kind::Day: return "DD";
    case Kind::DayOfYear: return "DDD";
    case Kind::Julian: return "J";
    case Kind::Hour12: return "HH12";
    case Kind::Hour24: return "HH24";
    case Kind::Minute: return "MI";
    case Kind::Second: return "SS";
    default: return nullptr;
    }
}

// Pieces for vx.format_model: T text, P server pattern, S year sign, Q seconds of the day,
// F fraction digits, X radix, M/m month name/abbreviation, N/n day name/abbreviation,
// R roman month, E an error to raise (the model is no datetime model).
void compile(std::string_view format, const DateLanguage& lang, std::vector<std::string>& out, bool& fill, int depth) {
    for (const DateFormatElement& e : sqlite::parseDateFormat(format)) {
        // The fill flag in force at each element is stored in its piece, because FM toggles the
        // flag as the elements are walked: "fmMonth" gives the piece "MC1".
        const std::string f = fill ? "1" : "0";
        // Spelled numbers are rejected here, before any piece is emitted.
        if (e.spelled) throw EDatabaseError("ORA-01821: date format not recognized (spelled numbers on the database server)");
        switch (e.kind) {
        case Kind::Literal: out.push_back("T" + e.text); break;
        // FM toggles rather than sets, so a second FM turns fill mode off again.
        case Kind::FillMode: fill = !fill; break;
        case Kind::ExactMode: break;
        case Kind::SpelledYear: case Kind::SignedSpelledYear:
            throw EDatabaseError("ORA-01821: date format not recognized (spelled years on the database server)");
        case Kind::SecondsOfDay: out.push_back("Q" + f); break;
        case Kind::Fraction:
            // The server does not tell a value's precision, which plain FF writes.
            if (!e.digits) throw EDatabaseError("ORA-01821: date format not recognized (FF without its digits on the database server: FF1 to FF9)");
            out.push_back("F" + std::to_string(e.digits));
            break;
        case Kind::Radix: out.push_back("X"); break;
        case Kind::MonthName: out.push_back(std::string("M") + caseOf(e.text) + f); break;
        case Kind::MonthAbbrev: out.push_back(std::string("m") + caseOf(e.text) + f); break;
        case Kind::DayName: out.push_back(std::string("N") + caseOf(e.text) + f); break;
        case Kind::DayAbbrev: out.push_back(std::string("n") + caseOf(e.text) + f); break;
        case Kind::RomanMonth: out.push_back(std::string("R") + caseOf(e.text) + f); break;
        case Kind::Meridian: case Kind::MeridianDots: case Kind::Era: case Kind::EraDots:
            out.push_back("P" + e.text);
            break;
        case Kind::ShortTime: case Kind::ShortDate: case Kind::LongDate: {
            // Only forms met at depth 0 or 1 are expanded, which bounds the recursion.
            if (depth > 1) break;
            // The territory's forms, as the embedded engine writes them.
            const std::string_view sub = e.kind == Kind::ShortDate ? (lang.portuguese ? "DD/MM/RRRR" : "MM/DD/RRRR")
                                         : e.kind == Kind::LongDate
                                             ? (lang.portuguese ? "fmDay, dd \"de\" Month \"de\" yyyy" : "fmDay, Month dd, yyyy")
                                             : (lang.portuguese ? "HH24:MI:SS" : "HH:MI:SS AM");
            // The expansion works on its own copy of the fill flag, so the fm that opens the long
            // date form does not carry over to the elements that follow it.
            bool subFill = fill;
            compile(sub, lang, out, subFill, depth + 1);
            break;
        }
        default: {
            // Signed kinds put an S piece before their digits, so the helper can write the sign
            // that the server's pattern lacks.
            if (e.kind == Kind::SignedYear4 || e.kind == Kind::SignedCentury) out.push_back("S" + f);
            std::string p = fill ? "FM" : "";
            p += serverPattern(e.kind);
            // An ordinal element's last two characters as written, such as "th" or "TH", are added
            // to the pattern with their case kept.
            if (e.ordinal) p += e.text.substr(e.text.size() - 2);
            out.push_back("P" + p);
        }
        }
    }
}

// Fill mode starts off. Any error replaces all pieces with a single E piece carrying the ORA-
// text, so the server raises it only when the model is actually used.
std::string datePieces(std::string_view format, bool portuguese) {
    std::vector<std::string> pieces;
    try {
        DateLanguage lang;
        lang.portuguese = portuguese;
        bool fill = false;
        compile(format, lang, pieces, fill, 0);
    } catch (const EDatabaseError& e) {
        pieces = {"E" + e.message().toStdString()};
    }
    return arrayOf(pieces);
}

// Number models: the server's pattern for the digits and what vx.format_model adds.
// Flags: G the session's separators for G and D, E scientific, $ L C U a leading
// currency, X/x hexadecimal (Z with zeros), T text minimum, B none of these.
struct NumberPlan {
    // pattern holds the server's digit pattern; error, when set, takes its place in the arguments
    // as an E piece.
    std::string pattern, flags, error;
    std::size_t width = 0;
    int hexDigits = 0;
};

NumberPlan numberPlan(std::string_view format) {
    NumberPlan plan;
    try {
        const std::vector<std::string> elements = sqlite::numberModelElements(format);
        sqlite::NumberLanguage probe;
        // width is the length of the model's overflow output, used as its fixed width.
        plan.width = sqlite::formatNumberModel(1e300, format, probe).size();  // all '#'
        bool separators = false, literalSeparators = false, fill = false;
        for (const std::string& e : elements) {
            if (e == "FM") fill = true;
            if (e == "G" || e == "D") separators = true;
            if (e == "," || e == ".") literalSeparators = true;
        }
        // Hexadecimal models build no pattern. Each X or 0 counts as a digit; the flag is x when
        // the model contains a lower-case x anywhere, and Z is added when a 0 is present and F
        // when fill mode is on.
        if (std::find(elements.begin(), elements.end(), "X") != elements.end()) {
            bool zeros = false;
            for (const std::string& e : elements) {
                plan.hexDigits += e == "X" || e == "0";
                zeros = zeros || e == "0";
            }
            plan.flags = std::string(format.find('x') != std::string_view::npos ? "x" : "X") + (zeros ? "Z" : "") +
                         (fill ? "F" : "");
            return plan;
        }
        if (separators && literalSeparators)
            throw EDatabaseError("ORA-01481: invalid number format model (G or D with ',' or '.' on the database server)");
        for (const std::string& e : elements) {
            if (e == "TM" || e == "TM9" || e == "TME") {
                plan.flags += "T";
                continue;
            }
            if (e == "B") throw EDatabaseError("ORA-01481: invalid number format model (B on the database server)");
            if (e == "$" || e == "L" || e == "C" || e == "U") {
                // A currency is accepted only as the first element, or as the second when fill
                // mode is on: "FM$999" passes, "999$" fails.
                if (&e != &elements[fill ? 1 : 0]) throw EDatabaseError("ORA-01481: invalid number format model (a trailing currency on the database server)");
                plan.flags += e;
                continue;
            }
            if (e == "EEEE") plan.flags += "E";
            // G and D become ',' and '.', and the G flag tells the helper to put the session's
            // separators in their place. A lower-case "rn" anywhere in the model asks for
            // lower-case Roman numerals.
            plan.pattern += e == "G" ? "," : e == "D" ? "." : e == "RN" && format.find("rn") != std::string_view::npos ? "rn" : e;
        }
        if (separators) plan.flags += "G";
        if (fill) plan.flags += "F";
    } catch (const EDatabaseError& e) {
        plan.error = e.message().toStdString();
    }
    return plan;
}

// The decimal character follows the language: ',' for Portuguese and '.' otherwise.
DateLanguage languageOf(bool portuguese) {
    DateLanguage lang;
    lang.portuguese = portuguese;
    lang.decimal = portuguese ? ',' : '.';
    return lang;
}

std::string readDateTime(std::string_view text, std::string_view format, bool timestamp, bool portuguese) {
    // A timestamp keeps six fractional digits; a date becomes timestamp(0).
    const char* type = timestamp ? "timestamp" : "timestamp(0)";
    try {
        const CivilTime t = sqlite::parseDateTime(text, format, languageOf(portuguese), timestamp);
        std::string db = sqlite::dbTextOf(timestamp ? sqlite::withPrecision(t, 6) : t);
        return std::string("CAST(") + quoted(db) + " AS " + type + ")";
    } catch (const EDatabaseError& e) {
        // The error is carried as text into a typed NULL, so the statement still translates and
        // the error is raised only when the server evaluates this expression.
        return "vx.ora_error(" + quoted(e.message().toStdString()) + ", CAST(NULL AS " + type + "))";
    }
}

}  // namespace

std::string formatModelArguments(std::string_view format) {
    const NumberPlan n = numberPlan(format);
    return ", " + datePieces(format, false) + ", " + datePieces(format, true) + ", " +
           quoted(n.error.empty() ? n.pattern : "E" + n.error) + ", " + std::to_string(n.width) + ", " +
           quoted(n.flags) + ", " + std::to_string(n.hexDigits);
}

std::string dateTimeLiteral(std::string_view text, std::string_view format, bool timestamp) {
    const std::string en = readDateTime(text, format, timestamp, false);
    const std::string pt = readDateTime(text, format, timestamp, true);
    // A model without names or language-dependent forms reads the same in both languages, so a
    // single literal is emitted without a CASE.
    if (en == pt) return en;
    return "(CASE WHEN vx.nls_portuguese() THEN " + pt + " ELSE " + en + " END)";
}

std::string timestampLiteral(std::string_view text) {
    // Text without a colon is rejected at once, so this literal must include a time of day.
    if (text.find(':') == std::string_view::npos) throw EDatabaseError("ORA-01861: literal does not match format string");
    const CivilTime t = sqlite::parseDateTime(text, "YYYY-MM-DD HH24:MI:SS.FF", DateLanguage{}, true);
    return "CAST(" + quoted(sqlite::dbTextOf(sqlite::withPrecision(t, 6))) + " AS timestamp)";
}

std::string numberLiteral(std::string_view text, std::string_view format) {
    // Each text is read twice: once with the default number language and once with Brazilian
    // settings (decimal ',', group '.', currency R$, ISO currency BRL).
    const auto read = [&](bool brazil) {
        sqlite::NumberLanguage lang;
        if (brazil) {
            lang.decimal = ',';
            lang.group = '.';
            lang.currency = std::string("R$");
            lang.dualCurrency = lang.currency;
            lang.isoCurrency = "BRL";
        }
        try {
            char buf[64];
            // %.15g keeps up to fifteen significant digits of the double that was read, so 1234.5
            // gives "1234.5".
            std::snprintf(buf, sizeof buf, "%.15g", sqlite::parseNumberModel(text, format, lang));
            return std::string("CAST(") + quoted(buf) + " AS numeric)";
        } catch (const EDatabaseError& e) {
            return "vx.ora_error(" + quoted(e.message().toStdString()) + ", CAST(NULL AS numeric))";
        }
    };
    const std::string plain = read(false), brazil = read(true);
    if (plain == brazil) return plain;
    return "(CASE WHEN vx.nls_decimal() = ',' THEN " + brazil + " ELSE " + plain + " END)";
}

}  // namespace vx::db::postgres
