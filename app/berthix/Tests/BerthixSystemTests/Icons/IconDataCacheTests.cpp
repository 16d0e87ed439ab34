/*
 * Checks BerthixIconDataCache's byte bound and its least-recently-used eviction. Each case sends a
 * run of keyed requests to a 300-byte cache whose load callback records its key. The test then
 * compares the keys whose loads actually ran with the expected sequence.
 */
#include <BerthixSystem/Icons/BerthixIconDataCache.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <TestSupport/RunTask.h>

namespace {

struct BoundCase
{
    const char *name;
    // Each request as a one-letter key and the picture's size in bytes; the table holds 300 bytes.
    QList<std::pair<char, qsizetype>> requests;
    // The keys whose load ran, in order: the others were answered from memory.
    QByteArray expectedLoads;
};

// Tracing the large-picture case: a, b and c fill all 300 bytes. d at 200 bytes pushes out a and
// b, the oldest. c is then answered from memory, and a loads again, pushing c out. The loads are
// therefore "abcda".
const BoundCase boundCases[] = {
    {"filled up to its bound it answers every picture from memory",
     {{'a', 100}, {'b', 100}, {'c', 100}, {'a', 100}, {'b', 100}, {'c', 100}},
     "abc"},
    {"a picture past the bound pushes out the one asked for longest ago, which loads again",
     {{'a', 100}, {'b', 100}, {'c', 100}, {'d', 100}, {'a', 100}},
     "abcda"},
    {"a picture asked for again becomes the most recent",
     {{'a', 100}, {'b', 100}, {'c', 100}, {'a', 100}, {'d', 100}, {'a', 100}, {'b', 100}},
     "abcdb"},
    {"a large picture pushes out as many as it needs room for",
     {{'a', 100}, {'b', 100}, {'c', 100}, {'d', 200}, {'c', 100}, {'a', 100}},
     "abcda"},
    {"a picture larger than the whole table is answered but not kept",
     {{'a', 100}, {'h', 400}, {'a', 100}, {'h', 400}},
     "ahh"},
};

TEST(IconDataCacheTest, HoldsPicturesUpToItsBoundAndReloadsTheLeastRecentlyUsedOnesItLetGo)
{
    for (const BoundCase &testCase : boundCases) {
        SCOPED_TRACE(testCase.name);
        // A new cache for each case, so no picture carries over from the one before.
        BerthixIconDataCache cache(300);
        QByteArray loads;
        for (const auto &[key, size] : testCase.requests) {
            // Filled with the key's letter, so the returned bytes show which picture came back.
            const QByteArray picture(size, key);
            // The callback runs only on a miss; appending its key records each real load in order.
            BerthixIconDataCache::Load load = [&loads, key,
                                               picture](std::stop_token) -> QCoro::Task<std::optional<QByteArray>> {
                loads.append(key);
                co_return picture;
            };
            // Whether it is a hit or a miss, the value returned must be the same bytes.
            EXPECT_EQ(BerthixTesting::runTask(cache.value(QString(QLatin1Char(key)), std::move(load))), picture) << key;
        }
        EXPECT_EQ(loads, testCase.expectedLoads);
    }
}

} // namespace
