#include "platform/db/sqlite/OracleFunctions.h"

#include "platform/Exception.h"
#include "platform/db/Variant.h"
#include "platform/db/sqlite/Connection.h"

#include <QDate>
#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

namespace vx::db::sqlite {

namespace {

Connection* connectionOf(sqlite3_context* ctx) { return static_cast<Connection*>(sqlite3_user_data(ctx)); }

std::string textArg(sqlite3_value* v) {
    const unsigned char* t = sqlite3_value_text(v);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_value_bytes(v)))
             : std::string();
}

bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

void resultText(sqlite3_context* ctx, const std::string& s) {
    sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context* ctx, const std::string& msg) {
    sqlite3_result_error(ctx, msg.c_str(), static_cast<int>(msg.size()));
}

QString qtext(sqlite3_value* v) { return QString::fromStdString(textArg(v)); }

Variant variantOf(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return Variant(static_cast<double>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return Variant(sqlite3_value_double(v));
    case SQLITE_TEXT: return Variant(textArg(v));
    case SQLITE_BLOB: {
        const void* p = sqlite3_value_blob(v);
        const int n = sqlite3_value_bytes(v);
        return Variant(Bytes{std::string(static_cast<const char*>(p), static_cast<std::size_t>(n))});
    }
    default: return Variant();
    }
}

void resultVariant(sqlite3_context* ctx, const Variant& v) {
    switch (v.kind()) {
    case Variant::Kind::Null: sqlite3_result_null(ctx); break;
    case Variant::Kind::Number: {
        const double d = v.number();
        if (std::floor(d) == d && std::fabs(d) < 9.0e15) sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
        else sqlite3_result_double(ctx, d);
        break;
    }
    case Variant::Kind::Text: resultText(ctx, v.text()); break;
    case Variant::Kind::Date: resultText(ctx, toDbText(v.date())); break;
    case Variant::Kind::Binary:
        sqlite3_result_blob(ctx, v.bytes().data.data(), static_cast<int>(v.bytes().data.size()), SQLITE_TRANSIENT);
        break;
    }
}

// Runs `body`, turning exceptions into SQL errors (they must not unwind through SQLite).
template <typename F>
void guarded(sqlite3_context* ctx, F&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        resultError(ctx, e.what());
    }
}

bool looksLikeDbDate(const std::string& s) {
    DateTime dt;
    return s.size() == 19 && s[4] == '-' && s[7] == '-' && s[10] == ' ' && fromDbText(s, dt);
}

// --- application functions -------------------------------------------------

void fnSysdate(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, connectionOf(ctx)->nowText()); }

void fnUser(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, connectionOf(ctx)->userName()); }

void fnNextval(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] { resultVariant(ctx, Variant(connectionOf(ctx)->nextSequenceValue(textArg(argv[0])))); });
}

void fnCurrval(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] { resultVariant(ctx, Variant(connectionOf(ctx)->currentSequenceValue(textArg(argv[0])))); });
}

void fnCall(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        std::vector<Variant> args;
        for (int i = 1; i < argc; ++i) args.push_back(variantOf(argv[i]));
        resultVariant(ctx, connectionOf(ctx)->callFunction(textArg(argv[0]), args));
    });
}

void fnGetvar(sqlite3_context* ctx, int, sqlite3_value** argv) {
    resultVariant(ctx, connectionOf(ctx)->sessionVariable(textArg(argv[0])));
}

void fnSetvar(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const Variant v = variantOf(argv[1]);
    connectionOf(ctx)->setSessionVariable(textArg(argv[0]), v);
    resultVariant(ctx, v);
}

void fnRaise(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const long long code = std::llabs(sqlite3_value_int64(argv[0]));
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "ORA-%05lld: ", code);
    resultError(ctx, prefix + textArg(argv[1]));
}

// --- Oracle scalar functions -------------------------------------------------

void fnNvl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, isNull(argv[0]) ? argv[1] : argv[0]);
}

void fnNvl2(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, isNull(argv[0]) ? argv[2] : argv[1]);
}

// Oracle's "||": null operands count as empty text; the result is null only
// when nothing is left (Oracle has no empty string). Numbers take the text
// form SQLite's own "||" and CAST(x AS TEXT) give them.
void fnConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::string out;
    for (int i = 0; i < argc; ++i) {
        if (!isNull(argv[i])) out += textArg(argv[i]);
    }
    if (out.empty()) return sqlite3_result_null(ctx);
    resultText(ctx, out);
}

void fnUpper(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, qtext(argv[0]).toUpper().toStdString());
}

void fnLower(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, qtext(argv[0]).toLower().toStdString());
}

void fnSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]) || (argc > 2 && isNull(argv[2]))) return sqlite3_result_null(ctx);
    const QString s = qtext(argv[0]);
    long long pos = static_cast<long long>(std::trunc(sqlite3_value_double(argv[1])));
    if (pos == 0) pos = 1;
    if (pos < 0) pos = static_cast<long long>(s.size()) + pos + 1;
    if (pos < 1 || pos > s.size()) return sqlite3_result_null(ctx);
    qsizetype len = s.size();
    if (argc > 2) {
        const double l = std::trunc(sqlite3_value_double(argv[2]));
        if (l < 1) return sqlite3_result_null(ctx);
        len = static_cast<qsizetype>(std::min<double>(l, static_cast<double>(s.size())));
    }
    const QString out = s.mid(static_cast<qsizetype>(pos - 1), len);
    if (out.isEmpty()) return sqlite3_result_null(ctx);
    resultText(ctx, out.toStdString());
}

void fnInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    const QString s = qtext(argv[0]), sub = qtext(argv[1]);
    qsizetype from = argc > 2 ? static_cast<qsizetype>(sqlite3_value_int64(argv[2])) : 1;
    long long occurrence = argc > 3 ? sqlite3_value_int64(argv[3]) : 1;
    if (from < 1 || occurrence < 1) return sqlite3_result_int64(ctx, 0);
    qsizetype at = from - 2;
    while (occurrence-- > 0) {
        at = s.indexOf(sub, at + 1);
        if (at < 0) return sqlite3_result_int64(ctx, 0);
    }
    sqlite3_result_int64(ctx, at + 1);
}

void pad(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    const QString s = qtext(argv[0]);
    const qsizetype n = static_cast<qsizetype>(sqlite3_value_int64(argv[1]));
    const QString fill = argc > 2 ? qtext(argv[2]) : QStringLiteral(" ");
    if (n <= 0 || fill.isEmpty()) return sqlite3_result_null(ctx);
    if (s.size() >= n) return resultText(ctx, s.left(n).toStdString());
    QString padding;
    while (padding.size() < n - s.size()) padding += fill;
    padding.truncate(n - s.size());
    resultText(ctx, (left ? padding + s : s + padding).toStdString());
}

void fnLpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) { pad(ctx, argc, argv, true); }
void fnRpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) { pad(ctx, argc, argv, false); }

void fnChr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const long long code = sqlite3_value_int64(argv[0]);
    if (code < 0 || code > 0x10FFFF) return resultError(ctx, "ORA-01722: invalid number");
    const char32_t c = static_cast<char32_t>(code);
    resultText(ctx, QString::fromUcs4(&c, 1).toStdString());
}

void fnToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        const std::string text = textArg(argv[0]);
        if (argc < 2 && looksLikeDbDate(text)) return resultText(ctx, text);
        const std::string format = argc > 1 ? textArg(argv[1]) : std::string("DD/MM/YYYY");
        resultText(ctx, oracleToDate(text, format));
    });
}

void fnToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        const int type = sqlite3_value_type(argv[0]);
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            return resultText(ctx, oracleNumberToChar(sqlite3_value_double(argv[0])));
        const std::string text = textArg(argv[0]);
        if (looksLikeDbDate(text))
            return resultText(ctx, oracleDateToChar(text, argc > 1 ? textArg(argv[1]) : std::string("DD/MM/YYYY")));
        resultText(ctx, text);
    });
}

void fnToNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) return sqlite3_result_value(ctx, argv[0]);
    const std::string text = textArg(argv[0]);
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    char* end = nullptr;
    const double v = std::strtod(text.c_str() + i, &end);
    std::size_t consumed = static_cast<std::size_t>(end - text.c_str());
    while (consumed < text.size() && std::isspace(static_cast<unsigned char>(text[consumed]))) ++consumed;
    if (end == text.c_str() + i || consumed != text.size()) return resultError(ctx, "ORA-01722: invalid number");
    resultVariant(ctx, Variant(v));
}

void fnTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_TEXT) {
        const std::string text = textArg(argv[0]);
        if (looksLikeDbDate(text)) return resultText(ctx, text.substr(0, 10) + " 00:00:00");
    }
    const double v = sqlite3_value_double(argv[0]);
    const double digits = argc > 1 ? std::trunc(sqlite3_value_double(argv[1])) : 0;
    const double scale = std::pow(10.0, digits);
    resultVariant(ctx, Variant(std::trunc(v * scale) / scale));
}

void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const double v = sqlite3_value_double(argv[0]);
    const double digits = argc > 1 ? std::trunc(sqlite3_value_double(argv[1])) : 0;
    const double scale = std::pow(10.0, digits);
    // Oracle rounds halves away from zero; the small bias absorbs binary representation error.
    const double scaled = v * scale;
    const double r = std::round(scaled + (scaled >= 0 ? 1e-9 : -1e-9));
    resultVariant(ctx, Variant(r / scale));
}

struct FormatField {
    enum Kind { Day, Month, Year4, Year2, Hour24, Hour12, Minute, Second, Literal } kind;
    std::string literal;
};

std::vector<FormatField> parseFormat(const std::string& format) {
    std::string f;
    for (char c : format) f += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::vector<FormatField> out;
    std::size_t i = 0;
    auto take = [&](const char* token) {
        const std::size_t n = std::char_traits<char>::length(token);
        if (f.compare(i, n, token) == 0) {
            i += n;
            return true;
        }
        return false;
    };
    while (i < f.size()) {
        if (take("YYYY") || take("RRRR")) out.push_back({FormatField::Year4, {}});
        else if (take("YY") || take("RR")) out.push_back({FormatField::Year2, {}});
        else if (take("MM")) out.push_back({FormatField::Month, {}});
        else if (take("DD")) out.push_back({FormatField::Day, {}});
        else if (take("HH24")) out.push_back({FormatField::Hour24, {}});
        else if (take("HH12") || take("HH")) out.push_back({FormatField::Hour12, {}});
        else if (take("MI")) out.push_back({FormatField::Minute, {}});
        else if (take("SS")) out.push_back({FormatField::Second, {}});
        else {
            out.push_back({FormatField::Literal, std::string(1, format[i])});
            ++i;
        }
    }
    return out;
}

int widthOf(FormatField::Kind k) { return k == FormatField::Year4 ? 4 : 2; }

}  // namespace

std::string oracleToDate(const std::string& text, const std::string& format) {
    const std::vector<FormatField> fields = parseFormat(format);
    int day = 1, month = 1, year = 0, hour = 0, minute = 0, second = 0;
    {
        const QDate today = QDate::currentDate();
        year = today.year();
        month = today.month();
    }
    std::size_t pos = 0;
    for (const FormatField& field : fields) {
        if (field.kind == FormatField::Literal) continue;  // separators are matched leniently below
        while (pos < text.size() && !std::isalnum(static_cast<unsigned char>(text[pos]))) ++pos;
        if (pos >= text.size()) break;  // missing trailing fields take their defaults
        if (!std::isdigit(static_cast<unsigned char>(text[pos])))
            throw EDatabaseError("ORA-01858: a non-numeric character was found where a numeric was expected");
        int value = 0, n = 0;
        while (pos < text.size() && n < widthOf(field.kind) && std::isdigit(static_cast<unsigned char>(text[pos]))) {
            value = value * 10 + (text[pos] - '0');
            ++pos;
            ++n;
        }
        switch (field.kind) {
        case FormatField::Day: day = value; break;
        case FormatField::Month: month = value; break;
        case FormatField::Year4: year = n <= 2 ? 2000 + value : value; break;
        case FormatField::Year2: year = value < 50 ? 2000 + value : 1900 + value; break;
        case FormatField::Hour24:
        case FormatField::Hour12: hour = value; break;
        case FormatField::Minute: minute = value; break;
        case FormatField::Second: second = value; break;
        case FormatField::Literal: break;
        }
    }
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    if (pos < text.size()) throw EDatabaseError("ORA-01830: date format picture ends before converting entire input string");
    if (month < 1 || month > 12) throw EDatabaseError("ORA-01843: not a valid month");
    if (day < 1 || !QDate::isValid(year, month, day))
        throw EDatabaseError("ORA-01847: day of month must be between 1 and last day of month");
    if (hour > 23) throw EDatabaseError("ORA-01850: hour must be between 0 and 23");
    if (minute > 59) throw EDatabaseError("ORA-01851: minutes must be between 0 and 59");
    if (second > 59) throw EDatabaseError("ORA-01852: seconds must be between 0 and 59");
    return toDbText(dateTimeFromParts(year, month, day, hour, minute, second));
}

std::string oracleDateToChar(const std::string& dbText, const std::string& format) {
    DateTime dt;
    if (!fromDbText(dbText, dt)) return dbText;
    int y, m, d, hh, mi, ss;
    dateTimeToParts(dt, y, m, d, hh, mi, ss);
    std::string out;
    char buf[16];
    for (const FormatField& f : parseFormat(format)) {
        switch (f.kind) {
        case FormatField::Day: std::snprintf(buf, sizeof buf, "%02d", d); out += buf; break;
        case FormatField::Month: std::snprintf(buf, sizeof buf, "%02d", m); out += buf; break;
        case FormatField::Year4: std::snprintf(buf, sizeof buf, "%04d", y); out += buf; break;
        case FormatField::Year2: std::snprintf(buf, sizeof buf, "%02d", y % 100); out += buf; break;
        case FormatField::Hour24: std::snprintf(buf, sizeof buf, "%02d", hh); out += buf; break;
        case FormatField::Hour12: std::snprintf(buf, sizeof buf, "%02d", hh % 12 == 0 ? 12 : hh % 12); out += buf; break;
        case FormatField::Minute: std::snprintf(buf, sizeof buf, "%02d", mi); out += buf; break;
        case FormatField::Second: std::snprintf(buf, sizeof buf, "%02d", ss); out += buf; break;
        case FormatField::Literal: out += f.literal; break;
        }
    }
    return out;
}

std::string oracleNumberToChar(double v) {
    if (v == 0) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    std::string s = buf;
    // Oracle writes fractions without the leading zero: .5
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
    return s;
}

void registerOracleFunctions(sqlite3* db, Connection* c) {
    struct Def {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
        bool deterministic;
    };
    static constexpr Def defs[] = {
        {"VX_SYSDATE", 0, fnSysdate, false}, {"VX_USER", 0, fnUser, false},
        {"VX_NEXTVAL", 1, fnNextval, false}, {"VX_CURRVAL", 1, fnCurrval, false},
        {"VX_CALL", -1, fnCall, false},      {"VX_GETVAR", 1, fnGetvar, false},
        {"VX_SETVAR", 2, fnSetvar, false},   {"VX_RAISE", 2, fnRaise, false},
        {"VX_CONCAT", -1, fnConcat, true},
        {"NVL", 2, fnNvl, true},             {"NVL2", 3, fnNvl2, true},
        {"UPPER", 1, fnUpper, true},         {"LOWER", 1, fnLower, true},
        {"SUBSTR", 2, fnSubstr, true},       {"SUBSTR", 3, fnSubstr, true},
        {"INSTR", 2, fnInstr, true},         {"INSTR", 3, fnInstr, true},
        {"INSTR", 4, fnInstr, true},         {"LPAD", 2, fnLpad, true},
        {"LPAD", 3, fnLpad, true},           {"RPAD", 2, fnRpad, true},
        {"RPAD", 3, fnRpad, true},           {"TO_DATE", 1, fnToDate, false},
        {"TO_DATE", 2, fnToDate, false},     {"TO_CHAR", 1, fnToChar, true},
        {"TO_CHAR", 2, fnToChar, true},      {"TO_NUMBER", 1, fnToNumber, true},
        {"TRUNC", 1, fnTrunc, true},         {"TRUNC", 2, fnTrunc, true},
        {"CHR", 1, fnChr, true},             {"ROUND", 1, fnRound, true},         {"ROUND", 2, fnRound, true},
    };
    for (const Def& d : defs) {
        const int flags = SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(db, d.name, d.args, flags, c, d.fn, nullptr, nullptr, nullptr);
    }
}

}  // namespace vx::db::sqlite
