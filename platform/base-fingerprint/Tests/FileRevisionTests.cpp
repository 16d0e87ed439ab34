/*
 * Tests shortestDecimal and FileRevision. Decimal text must read back to the same double, carry a
 * fraction and never use an exponent. A revision reads a path's own modification time and size
 * without following a symbolic link. A missing path gives none, whose text is "0.0|0".
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unistd.h>

#include <BaseFingerprint/FileRevision.h>

namespace {

using namespace BaseFingerprint;

// 1e21 is written out in full rather than as an exponent, and 0.1 shows that the shortest
// round-tripping digits are chosen.
TEST(ShortestDecimalTest, RoundTripsAlwaysWithAFractionAndNeverWithAnExponent)
{
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        {0.0, "0.0"},     {12.0, "12.0"},
        {12.25, "12.25"}, {1700000000.5, "1700000000.5"},
        {-3.0, "-3.0"},   {1e21, "1000000000000000000000.0"},
        {0.1, "0.1"},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(shortestDecimal(testCase.value), QString::fromLatin1(testCase.text)) << testCase.text;

    // The largest double has the longest fixed-notation text, so it checks that the buffer is big
    // enough and that no exponent appears.
    const double largest = std::numeric_limits<double>::max();
    const QString text = shortestDecimal(largest);
    EXPECT_FALSE(text.contains(u'e'));
    EXPECT_EQ(text.toDouble(), largest);
}

TEST(FileRevisionTest, ReadsTheItemItselfAndFallsBackToZero)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString file = directory.filePath(QStringLiteral("file"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("12345");
        // Flushing first writes the bytes before the time is set, so a later write cannot move the
        // modification time.
        ASSERT_TRUE(out.flush());
        // Half a second past a whole second makes the text show a fractional part, "1700000000.5".
        ASSERT_TRUE(out.setFileTime(QDateTime::fromMSecsSinceEpoch(1'700'000'000'500, Qt::UTC),
                                    QFileDevice::FileModificationTime));
    }
    const std::optional<FileRevision> revision = FileRevision::of(file);
    ASSERT_TRUE(revision);
    EXPECT_EQ(revision->size, 5u);
    EXPECT_EQ(FileRevision::text(revision), QStringLiteral("1700000000.5|5"));
    EXPECT_EQ(FileRevision::text(revision, u':'), QStringLiteral("1700000000.5:5"));

    // A link is measured as a link, so replacing its target is not mistaken for a change of the link.
    const QString link = directory.filePath(QStringLiteral("link"));
    ASSERT_EQ(::symlink(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);
    ASSERT_TRUE(FileRevision::of(link));
    // lstat gives a link's size as the length of the target path it stores, so it equals the
    // encoded length of the file's path.
    EXPECT_EQ(FileRevision::of(link)->size, std::uint64_t(QFile::encodeName(file).size()));

    // A missing file and an empty path both give none.
    EXPECT_FALSE(FileRevision::of(directory.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(FileRevision::of(QString()));
    EXPECT_EQ(FileRevision::text(std::nullopt), QStringLiteral("0.0|0"));
}

} // namespace
