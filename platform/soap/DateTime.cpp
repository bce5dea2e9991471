/*
 * Parses and prints xsd:dateTime text and converts it to and from QDateTime. fromText walks the
 * text with one position through digit and separator checks, then checks the ranges. The fraction
 * is kept as its digit string and the zone as none, UTC or a minute offset, so toText writes back
 * what was read. The QDateTime conversions cut the fraction to milliseconds.
 */
#include "platform/soap/DateTime.h"

#include <QTimeZone>

namespace vx::soap {
namespace {

// Reads exactly `count` ASCII digits at `pos`.
bool digits(QStringView t, qsizetype& pos, int count, int& out) {
    // On failure neither `pos` nor `out` changes; they are set only after every digit passed.
    if (pos + count > t.size()) return false;
    int v = 0;
    for (int k = 0; k < count; ++k) {
        const char16_t c = t[pos + k].unicode();
        if (c < u'0' || c > u'9') return false;
        v = v * 10 + (c - u'0');
    }
    pos += count;
    out = v;
    return true;
}

bool expect(QStringView t, qsizetype& pos, char16_t c) {
    if (pos >= t.size() || t[pos].unicode() != c) return false;
    ++pos;
    return true;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2000 is a leap year, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<DateTime> DateTime::fromText(QStringView text) {
    const QStringView t = text.trimmed();
    qsizetype pos = 0;
    DateTime d;
    const bool negativeYear = pos < t.size() && t[pos] == u'-';
    if (negativeYear) ++pos;
    qsizetype yearDigits = 0;
    while (pos + yearDigits < t.size() && t[pos + yearDigits].isDigit()) ++yearDigits;
    // Four to nine year digits; more than four may not start with zero, so "02024" fails while
    // "0024" passes.
    if (yearDigits < 4 || yearDigits > 9 || (yearDigits > 4 && t[pos] == u'0')) return std::nullopt;
    // Year zero is rejected.
    if (!digits(t, pos, static_cast<int>(yearDigits), d.year_) || d.year_ == 0) return std::nullopt;
    if (negativeYear) d.year_ = -d.year_;
    if (!expect(t, pos, u'-') || !digits(t, pos, 2, d.month_) || !expect(t, pos, u'-') ||
        !digits(t, pos, 2, d.day_) || !expect(t, pos, u'T') || !digits(t, pos, 2, d.hour_) ||
        !expect(t, pos, u':') || !digits(t, pos, 2, d.minute_) || !expect(t, pos, u':') ||
        !digits(t, pos, 2, d.second_))
        return std::nullopt;
    if (pos < t.size() && t[pos] == u'.') {
        // At least one digit must follow the point: "12:00:00." fails.
        const qsizetype start = ++pos;
        while (pos < t.size() && t[pos].isDigit()) ++pos;
        if (pos == start) return std::nullopt;
        // Kept as text so that trailing zeros survive a round trip through toText.
        d.fraction_ = t.mid(start, pos - start).toString();
    }
    if (pos < t.size()) {
        if (t[pos] == u'Z') {
            ++pos;
            d.zone_ = Zone::Utc;
        } else if (t[pos] == u'+' || t[pos] == u'-') {
            const int sign = t[pos] == u'-' ? -1 : 1;
            ++pos;
            int oh = 0, om = 0;
            if (!digits(t, pos, 2, oh) || !expect(t, pos, u':') || !digits(t, pos, 2, om)) return std::nullopt;
            // Offsets are limited to 14 hours: "+14:00" passes, "+14:30" and "+13:60" fail.
            if (om > 59 || oh * 60 + om > 14 * 60) return std::nullopt;
            d.zone_ = Zone::Offset;
            d.offsetMinutes_ = sign * (oh * 60 + om);
        }
    }
    // Anything left over, such as text after the zone or an unknown zone letter, fails the parse.
    if (pos != t.size()) return std::nullopt;
    if (d.month_ < 1 || d.month_ > 12 || d.day_ < 1 || d.day_ > daysInMonth(std::abs(d.year_), d.month_))
        return std::nullopt;
    // 24:00:00 is accepted as the end of the day when the fraction is empty or all zeros; any
    // other hour over 23 fails.
    const bool endOfDay = d.hour_ == 24 && d.minute_ == 0 && d.second_ == 0 && d.fraction_.count(u'0') == d.fraction_.size();
    if ((d.hour_ > 23 && !endOfDay) || d.minute_ > 59 || d.second_ > 59) return std::nullopt;
    return d;
}

DateTime DateTime::fromQDateTime(const QDateTime& value) {
    DateTime d;
    const QDate date = value.date();
    const QTime time = value.time();
    d.year_ = date.year();
    d.month_ = date.month();
    d.day_ = date.day();
    d.hour_ = time.hour();
    d.minute_ = time.minute();
    d.second_ = time.second();
    // Milliseconds are written as three digits (5 ms gives "005"); zero milliseconds leaves no
    // fraction.
    if (time.msec() != 0) d.fraction_ = QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'));
    if (value.timeSpec() == Qt::UTC) {
        d.zone_ = Zone::Utc;
    } else {
        d.zone_ = Zone::Offset;
        // Every spec other than UTC, local time included, becomes a minute offset: offsetFromUtc
        // -10800 gives -180.
        d.offsetMinutes_ = value.offsetFromUtc() / 60;
    }
    return d;
}

QString DateTime::toText() const {
    QString s;
    s.reserve(32);
    if (year_ < 0) s += u'-';
    s += QStringLiteral("%1-%2-%3T%4:%5:%6")
             .arg(std::abs(year_), 4, 10, QLatin1Char('0'))
             .arg(month_, 2, 10, QLatin1Char('0'))
             .arg(day_, 2, 10, QLatin1Char('0'))
             .arg(hour_, 2, 10, QLatin1Char('0'))
             .arg(minute_, 2, 10, QLatin1Char('0'))
             .arg(second_, 2, 10, QLatin1Char('0'));
    if (!fraction_.isEmpty()) s += u'.' + fraction_;
    if (zone_ == Zone::Utc) {
        s += u'Z';
    } else if (zone_ == Zone::Offset) {
        const int m = std::abs(offsetMinutes_);
        // For example, -180 minutes prints as "-03:00".
        s += (offsetMinutes_ < 0 ? u'-' : u'+') +
             QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
    }
    return s;
}

QDateTime DateTime::toQDateTime() const {
    // The fraction is padded or cut to three digits: "5" gives 500 ms, "12345" gives 123 ms.
    const int msec = fraction_.isEmpty() ? 0 : (fraction_ + QStringLiteral("00")).left(3).toInt();
    // Text without a zone becomes local time; an offset becomes a fixed offset from UTC in
    // seconds.
    QDateTime value(QDate(year_, month_, day_), QTime(hour_ == 24 ? 0 : hour_, minute_, second_, msec),
                    zone_ == Zone::None ? Qt::LocalTime : Qt::OffsetFromUTC, zone_ == Zone::Offset ? offsetMinutes_ * 60 : 0);
    // Hour 24 is built as midnight of the given day and moved one day on, so 24:00 on a month's
    // last day becomes midnight on the first of the next month.
    if (hour_ == 24) value = value.addDays(1);
    return value;
}

}  // namespace vx::soap
