/*
 * Table-driven tests of BaseLocalization::format, which fills printf-style placeholders from a
 * list of FormatArgument values in a given QLocale. It handles %@, the integer forms, %f with a
 * precision, positional %n$ and the escape %%. It also tests shortDateTime across locales. Each
 * row installs its own recording sink, and a count mismatch must produce exactly one
 * "localization.format.mismatch" event carrying the format and both counts.
 */
#include <BaseLocalization/LocalizedFormat.h>

#include <BaseLogging/QZDiagnosticRecorder.h>

#include <gtest/gtest.h>

namespace {

using BaseLocalization::FormatArgument;

TEST(LocalizedFormat, FillsPlaceholdersInOnePass)
{
    struct Case
    {
        const char *name;
        QString format;
        QList<FormatArgument> arguments;
        const char *locale;
        QString expected;
        // The first number is how many arguments the format takes and the second how many were
        // given; when empty, no event may be recorded.
        std::optional<std::pair<int, int>> mismatch; // expected, given
    };
    const QString a = QStringLiteral("a");
    const QString b = QStringLiteral("b");
    // "one argument twice" takes one argument, because the highest position counts. "too few
    // arguments" leaves %d as written. "none at all" takes 2 from the position %2$. The huge
    // position is not read as a placeholder, so the format takes 0 arguments. "an argument holding
    // a placeholder" proves a single pass: inserted text is never scanned again.
    const Case table[] = {
        {"texts in order", QStringLiteral("%@ of %@"), {a, b}, "en", QStringLiteral("a of b"), {}},
        {"positions", QStringLiteral("%2$@ before %1$@"), {a, b}, "en", QStringLiteral("b before a"), {}},
        {"one argument twice", QStringLiteral("%1$@=%1$@"), {a}, "en", QStringLiteral("a=a"), {}},
        {"integers without grouping",
         QStringLiteral("%d, %ld, %lld, %u"),
         {1234, qint64(-5), 7LL, 0u},
         "en",
         QStringLiteral("1234, -5, 7, 0"),
         {}},
        {"a number as text", QStringLiteral("%@ days"), {3}, "en", QStringLiteral("3 days"), {}},
        {"fixed point in the locale", QStringLiteral("%.1f MB"), {2.26}, "de", QStringLiteral("2,3 MB"), {}},
        {"default precision", QStringLiteral("%f"), {1}, "fr", QStringLiteral("1,000000"), {}},
        {"text for a number", QStringLiteral("%d left"), {a}, "en", QStringLiteral("a left"), {}},
        {"escaped percent", QStringLiteral("100%% of %@"), {a}, "en", QStringLiteral("100% of a"), {}},
        {"stray percents", QStringLiteral("50% off, %"), {}, "en", QStringLiteral("50% off, %"), {}},
        {"an argument holding a placeholder",
         QStringLiteral("%@ then %@"),
         {QStringLiteral("%@ %1$@"), b},
         "en",
         QStringLiteral("%@ %1$@ then b"),
         {}},
        {"too few arguments", QStringLiteral("%@ and %d"), {a}, "en", QStringLiteral("a and %d"), {{2, 1}}},
        {"none at all", QStringLiteral("%2$@ of %1$@"), {}, "en", QStringLiteral("%2$@ of %1$@"), {{2, 0}}},
        {"too many arguments", QStringLiteral("%@"), {a, b}, "en", QStringLiteral("a"), {{1, 2}}},
        {"arguments for a plain text", QStringLiteral("plain"), {a}, "en", QStringLiteral("plain"), {{0, 1}}},
        {"a huge position", QStringLiteral("%99999999999$@"), {a}, "en", QStringLiteral("%99999999999$@"), {{0, 1}}},
    };
    // Further rows: 2.26 at precision .1 becomes "2,3" in German, %f with no precision writes six
    // decimals, a text given for %d is written as it is, and 1234 has no group separator.
    for (const Case &row : table) {
        SCOPED_TRACE(row.name);
        // A fresh sink for each row, so one row's events cannot be counted for another.
        const auto sink = std::make_shared<QZRecordingDiagnosticSink>();
        const QZScopedDiagnosticSink scope(sink);

        EXPECT_EQ(BaseLocalization::format(row.format, row.arguments, QLocale(QString::fromLatin1(row.locale))),
                  row.expected);

        const QList<QZDiagnosticEvent> events =
            sink->events(QStringLiteral("corvane.localization"), QStringLiteral("localization.format.mismatch"));
        ASSERT_EQ(events.size(), row.mismatch ? 1 : 0);
        if (row.mismatch) {
            EXPECT_EQ(events.front().fields.value(QStringLiteral("format")), QZDiagnosticFieldValue::text(row.format));
            EXPECT_EQ(events.front().fields.value(QStringLiteral("expected")),
                      QZDiagnosticFieldValue::integer(row.mismatch->first));
            EXPECT_EQ(events.front().fields.value(QStringLiteral("given")),
                      QZDiagnosticFieldValue::integer(row.mismatch->second));
        }
    }
}

// 17:46 must come out with the locale's own day-period word in zh_TW and en_US, and as 24-hour
// time in de_DE and ja_JP.
TEST(LocalizedFormat, ShortDateTimeWritesTheDayPeriodOfEveryLocale)
{
    const QDateTime evening(QDate(2025, 12, 6), QTime(17, 46));
    const struct
    {
        const char *locale;
        QString expected;
    } table[] = {
        {"zh_TW", QStringLiteral("2025/12/6 下午5:46")},
        {"en_US", QStringLiteral("12/6/25 5:46 PM")},
        {"de_DE", QStringLiteral("06.12.25 17:46")},
        {"ja_JP", QStringLiteral("2025/12/06 17:46")},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.locale);
        // Each expected text also fixes the date order, the padding and the two- or four-digit
        // year for its locale.
        EXPECT_EQ(BaseLocalization::shortDateTime(evening, QLocale(QString::fromLatin1(row.locale))), row.expected);
    }
}

} // namespace
