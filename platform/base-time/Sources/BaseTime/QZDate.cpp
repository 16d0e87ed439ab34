/*
 * Converts QZDate to and from seconds held in doubles and to and from QDateTime. The
 * reference-date forms shift the time point by referenceDateOffsetSeconds and then use the same
 * two helpers as the 1970 forms. Converting from a double rounds to the nearest microsecond;
 * toQDateTime floors to milliseconds.
 */
#include "QZDate.h"

#include <cmath>

namespace BaseTime {

namespace {

QZDate fromSeconds(double seconds)
{
    // llround rounds halves away from zero; a result outside the range of long long is not caught.
    return QZDate(std::chrono::microseconds(std::llround(seconds * 1e6)));
}

double toSeconds(QZDate date)
{
    // Whole seconds and the remainder apart, so large dates keep their microseconds in the double.
    const std::int64_t micros = date.time_since_epoch().count();
    const std::int64_t whole = micros / 1'000'000;
    const std::int64_t rest = micros % 1'000'000;
    return static_cast<double>(whole) + static_cast<double>(rest) / 1e6;
}

} // namespace

QZDate now()
{
    // system_clock's finer ticks are cut off toward zero.
    return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

double toSecondsSinceReferenceDate(QZDate date)
{
    return toSeconds(date - std::chrono::seconds(referenceDateOffsetSeconds));
}

QZDate fromSecondsSinceReferenceDate(double seconds)
{
    return fromSeconds(seconds) + std::chrono::seconds(referenceDateOffsetSeconds);
}

double toSecondsSince1970(QZDate date)
{
    return toSeconds(date);
}

QZDate fromSecondsSince1970(double seconds)
{
    return fromSeconds(seconds);
}

QDateTime toQDateTime(QZDate date)
{
    // floor, not a cast, so a date before 1970 is not moved later: -1500 µs becomes -2 ms, where
    // truncation would give -1.
    const auto millis = std::chrono::floor<std::chrono::milliseconds>(date.time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(millis.count(), Qt::UTC);
}

QZDate fromQDateTime(const QDateTime &dateTime)
{
    // Exact: every millisecond count is a whole number of microseconds.
    return QZDate(std::chrono::milliseconds(dateTime.toMSecsSinceEpoch()));
}

} // namespace BaseTime
