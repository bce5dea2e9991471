#pragma once
// An XML Schema dateTime that keeps what its text says: the fraction digits and
// the time-zone offset (or its absence) survive a round trip.

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace vx::soap {

class DateTime {
public:
    enum class Zone { None, Utc, Offset };

    DateTime() = default;  // 0001-01-01T00:00:00
    // Null when the text is not a valid dateTime ("2024-02-30T10:00:00" is not).
    static std::optional<DateTime> fromText(QStringView text);
    // Keeps the value's offset from UTC; a local time is written with its offset.
    static DateTime fromQDateTime(const QDateTime& value);

    QString toText() const;
    QDateTime toQDateTime() const;

    int year() const { return year_; }
    int month() const { return month_; }
    int day() const { return day_; }
    int hour() const { return hour_; }
    int minute() const { return minute_; }
    int second() const { return second_; }
    const QString& fraction() const { return fraction_; }  // digits after the point, as written
    Zone zone() const { return zone_; }
    int offsetMinutes() const { return offsetMinutes_; }

    friend bool operator==(const DateTime& a, const DateTime& b) = default;

private:
    int year_ = 1;
    int month_ = 1;
    int day_ = 1;
    int hour_ = 0;
    int minute_ = 0;
    int second_ = 0;
    QString fraction_;
    Zone zone_ = Zone::None;
    int offsetMinutes_ = 0;
};

}  // namespace vx::soap
