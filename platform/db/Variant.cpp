/*
 * Converts database values between numbers, dates and text under one process-wide set of format
 * settings, taken from the system locale on first use. A DateTime counts days as a double, with
 * the time of day as the fraction. dateTimeFromParts and dateTimeToParts map it to and from
 * calendar parts, and the text, parse and format helpers go through them. Database text uses the
 * fixed form YYYY-MM-DD with an optional HH:MM:SS, while display and parsing follow the settings'
 * separators and short date format. Variant conversions pick a helper by the value's kind and
 * throw EDatabaseError on unreadable text or binary values.
 */
#include "platform/db/Variant.h"

#include "platform/db/ExactNumbers.h"

#include "platform/Exception.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace vx::db {

namespace {

constexpr qint64 kJulianDayOfEpoch = 2415019;  // 30 December 1899

QString fromLatin(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

FormatSettings& FormatSettings::current() {
    // The module-wide settings: one per process, as the application's run time has.
    static FormatSettings settings = fromLocale();
    return settings;
}

FormatSettings FormatSettings::fromLocale() { return fromLocale(QLocale::system()); }

FormatSettings FormatSettings::fromLocale(const QLocale& locale) {
    FormatSettings s;
    // An empty locale separator falls back to ',' or '.'. The date separator is the first
    // non-letter of the short date format, e.g. '/' for "dd/MM/yyyy", and stays unset if the
    // format has no such character.
    s.decimalSeparator = locale.decimalPoint().isEmpty() ? QLatin1Char(',') : locale.decimalPoint().at(0);
    s.thousandSeparator = locale.groupSeparator().isEmpty() ? QLatin1Char('.') : locale.groupSeparator().at(0);
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    for (const QChar c : shortFormat) {
        if (!c.isLetter()) {
            s.dateSeparator = c;
            break;
        }
    }
    return s;
}


void dateTimeToParts(DateTime dt, int& y, int& m, int& d, int& hh, int& mm, int& ss) {
    double whole = std::floor(dt.days);
    // The fraction is rounded to whole seconds. A fraction that rounds to 86400 rolls over to
    // midnight of the next day instead of giving hour 24.
    double seconds = std::round((dt.days - whole) * 86400.0);
    if (seconds >= 86400.0) {
        whole += 1;
        seconds -= 86400.0;
    }
    const QDate date = QDate::fromJulianDay(static_cast<qint64>(whole) + kJulianDayOfEpoch);
    y = date.year();
    m = date.month();
    d = date.day();
    const int secs = static_cast<int>(seconds);
    hh = secs / 3600;
    mm = (secs / 60) % 60;
    ss = secs % 60;
}

DateTime nowLocal() {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    DateTime dt = dateTimeFromParts(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
    // Milliseconds are added as a fraction of a day, since dateTimeFromParts takes only whole
    // seconds.
    dt.days += time.msec() / 86400000.0;
    return dt;
}

std::string toDbText(DateTime d) {
    int y, m, dd, hh, mm, ss;
    dateTimeToParts(d, y, m, dd, hh, mm, ss);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, dd, hh, mm, ss);
    return buf;
}

namespace {

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
long long daysFromCivil(int y, int m, int d) {
    // Counting the year from March puts any leap day last. era counts 400-year cycles of 146097
    // days, and 719468 shifts the origin to 1970. Trace for 1970-01-01: y=1969, era=4, yoe=369,
    // doy=306, doe=135080, and 4*146097+135080-719468=0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

int daysInMonth(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Leap years follow the Gregorian rule: 1900 gives 28 days and 2000 gives 29.
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
    return days[m - 1];
}

// Bounds are not checked here. Callers check the string length first.
bool digits(std::string_view s, std::size_t at, std::size_t n, int& out) {
    out = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

constexpr long long kDaysFrom1899To1970 = 25569;

}  // namespace

// Dates are read for every row of a result: parsed by hand, not by sscanf.
bool fromDbText(std::string_view s, DateTime& out) {
    int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
    // Only "YYYY-MM-DD" (10 chars) or "YYYY-MM-DD HH:MM:SS" (19 chars) are accepted, the form
    // toDbText writes.
    if (s.size() != 10 && s.size() != 19) return false;
    if (s[4] != '-' || s[7] != '-') return false;
    if (!digits(s, 0, 4, y) || !digits(s, 5, 2, m) || !digits(s, 8, 2, d)) return false;
    if (s.size() == 19) {
        if (s[10] != ' ' || s[13] != ':' || s[16] != ':') return false;
        if (!digits(s, 11, 2, hh) || !digits(s, 14, 2, mm) || !digits(s, 17, 2, ss)) return false;
    }
    if (m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m) || hh > 23 || mm > 59 || ss > 59) return false;
    out = dateTimeFromParts(y, m, d, hh, mm, ss);
    return true;
}

DateTime dateTimeFromParts(int y, int m, int d, int hh, int mm, int ss) {
    // The day count is shifted by 25569 days. So 1970-01-01 00:00:00 gives 25569.0, and 12:00 on
    // that day gives 25569.5.
    return DateTime{static_cast<double>(daysFromCivil(y, m, d) + kDaysFrom1899To1970) +
                    (hh * 3600.0 + mm * 60.0 + ss) / 86400.0};
}

QString formatNumber(double v) {
    if (v == 0) return QStringLiteral("0");  // also turns -0 into 0
    // 15 significant digits, then the '.' is swapped for the decimal separator. With ',' as
    // separator, 0.1 becomes "0,1".
    QString s = QString::number(v, 'g', 15);
    const QChar sep = FormatSettings::current().decimalSeparator;
    if (sep != QLatin1Char('.')) s.replace(QLatin1Char('.'), sep);
    return s;
}

QString formatFloat(const QString& pattern, double v) {
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    int decimals = 0;
    // Each '0' or '#' right after the first '.' counts as one decimal, so "#,##0.00" gives 2. Any
    // ',' anywhere turns on grouping.
    if (point >= 0)
        for (qsizetype i = point + 1; i < pattern.size() && (pattern[i] == QLatin1Char('0') || pattern[i] == QLatin1Char('#')); ++i)
            ++decimals;
    const bool grouped = pattern.contains(QLatin1Char(','));
    // The value's own decimal digits, not the binary expansion beyond the 15th.
    QString digits = std::isfinite(v) ? QString::fromStdString(fixedDigits(v, decimals))
                                      : QString::number(std::fabs(v), 'f', decimals);
    QString whole = digits, fraction;
    if (const qsizetype p = digits.indexOf(QLatin1Char('.')); p >= 0) {
        whole = digits.left(p);
        fraction = digits.mid(p + 1);
    }
    const FormatSettings& fs = FormatSettings::current();
    if (grouped)
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, fs.thousandSeparator);
    QString out = whole;
    if (decimals > 0) out += fs.decimalSeparator + fraction;
    // A value whose rounded digits are all zeros loses its minus sign, so -0.001 with two decimals
    // shows as "0.00" rather than "-0.00".
    const bool zero = digits.count(QLatin1Char('0')) + digits.count(QLatin1Char('.')) == digits.size();
    return v < 0 && !zero ? QLatin1Char('-') + out : out;
}

QString formatDateWith(DateTime dt, const QString& pattern) {
    int y, m, d, hh, mm, ss;
    dateTimeToParts(dt, y, m, d, hh, mm, ss);
    const FormatSettings& fs = FormatSettings::current();
    QString out;
    // The pattern is lowercased, so 'M' and 'm' both mean month and 'n' means minutes. A run of
    // 'y' up to 2 long gives a two-digit year, and a longer run gives four digits. A run of 2 or
    // more of any other code pads to two digits: with d=5, "d" gives "5" and "dd" gives "05".
    // Other characters are copied from the pattern as written.
    const QString p = pattern.toLower();
    for (qsizetype i = 0; i < p.size();) {
        auto run = [&](QChar c) {
            qsizetype n = 0;
            while (i + n < p.size() && p[i + n] == c) ++n;
            return n;
        };
        const QChar c = p[i];
        qsizetype n = 1;
        if (c == QLatin1Char('y')) {
            n = run(c);
            out += n <= 2 ? QStringLiteral("%1").arg(y % 100, 2, 10, QLatin1Char('0'))
                          : QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0'));
        } else if (c == QLatin1Char('m') || c == QLatin1Char('d') || c == QLatin1Char('h') ||
                   c == QLatin1Char('n') || c == QLatin1Char('s')) {
            n = run(c);
            const int value = c == QLatin1Char('m') ? m : c == QLatin1Char('d') ? d : c == QLatin1Char('h') ? hh
                              : c == QLatin1Char('n') ? mm : ss;
            out += n >= 2 ? QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')) : QString::number(value);
        } else if (c == QLatin1Char('/')) {
            out += fs.dateSeparator;
        } else if (c == QLatin1Char(':')) {
            out += fs.timeSeparator;
        } else {
            out += pattern[i];
        }
        i += n;
    }
    return out;
}

QString formatDate(DateTime d, bool withTime) {
    const FormatSettings& fs = FormatSettings::current();
    QString text = formatDateWith(d, fs.shortDateFormat);
    if (withTime) {
        const double fraction = d.days - std::floor(d.days);
        // The time is appended only when there is a fractional day, so a value at exactly midnight
        // shows the date alone.
        if (fraction > 0) text += QLatin1Char(' ') + formatDateWith(d, QStringLiteral("hh:nn:ss"));
    }
    return text;
}

bool parseNumber(const QString& text, double& out) {
    QString s = text.trimmed();
    if (s.isEmpty()) return false;
    const QChar sep = FormatSettings::current().decimalSeparator;
    // The settings' decimal separator becomes '.' before a C-locale parse, so "1,5" reads as 1.5
    // under a ',' separator. Group separators are not removed, so text containing them does not
    // parse.
    if (sep != QLatin1Char('.')) s.replace(sep, QLatin1Char('.'));
    bool ok = false;
    out = QLocale::c().toDouble(s, &ok);
    return ok;
}

bool parseDate(const QString& text, DateTime& out) {
    const QString s = text.trimmed();
    if (s.isEmpty()) return false;
    // The order of day, month and year follows the short date format.
    const QString fmt = FormatSettings::current().shortDateFormat.toLower();
    const qsizetype pd = fmt.indexOf(QLatin1Char('d')), pm = fmt.indexOf(QLatin1Char('m')),
                    py = fmt.indexOf(QLatin1Char('y'));
    QStringList parts;
    QString current;
    qsizetype i = 0;
    // Any non-digit other than a space ends a part, so any separator splits. A space ends the date
    // and starts the time. Two adjacent separators leave an empty part, which is rejected below.
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isDigit()) {
            current += c;
        } else if (c == QLatin1Char(' ')) {
            break;
        } else {
            parts << current;
            current.clear();
        }
    }
    parts << current;
    if (parts.size() != 3) return false;
    // The format's d, m and y are sorted by position to map parts to fields. For "dd/mm/yyyy",
    // parts 0, 1 and 2 become day, month and year.
    std::array<std::pair<qsizetype, int>, 3> order{{{pd, 0}, {pm, 1}, {py, 2}}};
    std::sort(order.begin(), order.end());
    int values[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        bool ok = false;
        if (parts[k].isEmpty() || parts[k].size() > 4) return false;
        values[order[k].second] = parts[k].toInt(&ok);
        if (!ok) return false;
    }
    int year = values[2];
    // A year written with at most two digits is widened: 24 becomes 2024 and 87 becomes 1987.
    if (parts[static_cast<qsizetype>(std::find_if(order.begin(), order.end(), [](auto& o) { return o.second == 2; }) -
                                      order.begin())].size() <= 2)
        year += year < 50 ? 2000 : 1900;
    if (!QDate::isValid(year, values[1], values[0])) return false;
    int hh = 0, mm = 0, ss = 0;
    if (i < s.size()) {
        // The time is read after the first space and split on the time separator. It needs hours
        // and minutes, and seconds are optional.
        const QStringList t = s.mid(i + 1).trimmed().split(FormatSettings::current().timeSeparator);
        if (t.size() < 2 || t.size() > 3) return false;
        bool ok1 = false, ok2 = false, ok3 = true;
        hh = t[0].toInt(&ok1);
        mm = t[1].toInt(&ok2);
        if (t.size() == 3) ss = t[2].toInt(&ok3);
        if (!ok1 || !ok2 || !ok3 || hh > 23 || mm > 59 || ss > 59) return false;
    }
    out = dateTimeFromParts(year, values[1], values[0], hh, mm, ss);
    return true;
}

double Variant::toDouble() const {
    switch (kind()) {
    case Kind::Null: return 0;
    case Kind::Number: return number();
    case Kind::Date: return date().days;
    case Kind::Text: {
        double v = 0;
        // Empty text reads as 0 rather than as a parse error.
        if (text().empty()) return 0;
        if (!parseNumber(fromLatin(text()), v))
            throw EDatabaseError(QStringLiteral("'%1' não é um número válido.").arg(fromLatin(text())));
        return v;
    }
    case Kind::Binary: break;
    }
    throw EDatabaseError(QStringLiteral("Binary value cannot be converted to a number"));
}

long long Variant::toInt() const {
    // With the default rounding mode, 2.5 gives 2 and 3.5 gives 4.
    const double v = toDouble();
    // Rounded to the nearest, halves to even, as the application's run time does.
    return static_cast<long long>(std::nearbyint(v));
}

DateTime Variant::toDateTime() const {
    switch (kind()) {
    case Kind::Null: return DateTime{0};
    case Kind::Date: return date();
    case Kind::Number: return DateTime{number()};
    case Kind::Text: {
        DateTime dt;
        // The fixed database form is tried before the locale's short date form.
        if (fromDbText(text(), dt) || parseDate(fromLatin(text()), dt)) return dt;
        throw EDatabaseError(QStringLiteral("'%1' não é uma data válida.").arg(fromLatin(text())));
    }
    case Kind::Binary: break;
    }
    throw EDatabaseError(QStringLiteral("Binary value cannot be converted to a date"));
}

QString Variant::toString() const {
    switch (kind()) {
    case Kind::Null: return {};
    case Kind::Number: return formatNumber(number());
    case Kind::Text: return fromLatin(text());
    case Kind::Date: return formatDate(date(), true);
    case Kind::Binary: return QString::fromLatin1(bytes().data.data(), static_cast<qsizetype>(bytes().data.size()));
    }
    return {};
}

}  // namespace vx::db
