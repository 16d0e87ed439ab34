/*
 * Checks that seconds since the reference date come back unchanged through QZDate, that the
 * reference date lies referenceDateOffsetSeconds after 1970, and that QDateTime conversion drops
 * the sub-millisecond digits and stays in UTC.
 */
#include <BaseTime/QZDate.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(QZDate, ReferenceDateSecondsRoundTripToTheMicrosecond)
{
    const struct
    {
        double seconds;
    } cases[] = {{0.0}, {1.5}, {-86400.25}, {786'000'123.000001}, {-978'307'200.0}};
    for (const auto &c : cases) {
        const QZDate date = BaseTime::fromSecondsSinceReferenceDate(c.seconds);
        EXPECT_DOUBLE_EQ(BaseTime::toSecondsSinceReferenceDate(date), c.seconds) << c.seconds;
    }
    // -978'307'200 s from the reference date lands exactly on 0 µs since 1970.
    EXPECT_EQ(BaseTime::fromSecondsSinceReferenceDate(-978'307'200.0).time_since_epoch(), 0us);
}

TEST(QZDate, QDateTimeConversionKeepsMillisecondsInUtc)
{
    const QZDate date{1'700'000'000'123'456us};
    const QDateTime converted = BaseTime::toQDateTime(date);
    EXPECT_EQ(converted.timeSpec(), Qt::UTC);
    // 1'700'000'000'123'456 µs floors to 1'700'000'000'123 ms, and the 456 µs do not come back.
    EXPECT_EQ(converted.toMSecsSinceEpoch(), 1'700'000'000'123);
    EXPECT_EQ(BaseTime::fromQDateTime(converted).time_since_epoch(), 1'700'000'000'123'000us);
    // Before 1970 the floor keeps the date from moving forward.
    EXPECT_EQ(BaseTime::toQDateTime(QZDate{-1500us}).toMSecsSinceEpoch(), -2);
}
