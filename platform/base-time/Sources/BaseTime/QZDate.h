#pragma once

#include <QDateTime>

#include <chrono>
#include <cstdint>

// Dates everywhere in the system are microsecond time points on the system clock. Each storage format has its own
// epoch and resolution (property lists count seconds since 2001 as a double, SQL and JSON store their own forms);
// these conversions are the only place that knows them.
using QZDate = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;

namespace BaseTime {

QZDate now();

// Seconds between 1970-01-01 and 2001-01-01, the epoch of property-list dates.
inline constexpr std::int64_t referenceDateOffsetSeconds = 978307200;

// Property-list form: seconds since 2001-01-01 UTC, rounded to the nearest microsecond.
double toSecondsSinceReferenceDate(QZDate date);
QZDate fromSecondsSinceReferenceDate(double seconds);

// Seconds since 1970-01-01 UTC, as SQL and JSON forms store them.
double toSecondsSince1970(QZDate date);
QZDate fromSecondsSince1970(double seconds);

// QDateTime keeps milliseconds only: the conversion drops the sub-millisecond part.
QDateTime toQDateTime(QZDate date);
QZDate fromQDateTime(const QDateTime &dateTime);

} // namespace BaseTime
