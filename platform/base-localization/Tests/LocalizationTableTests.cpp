/*
 * Tests how a localization table looks up texts in the fixture tables under
 * ":/BaseLocalizationTests". Each table is built with a centre from centerSpeaking that speaks one
 * language, and is then queried through resolve or format. A lookup falls back from the centre's
 * language to English and then to the key itself. The table reads the centre's language again at
 * every lookup rather than once at construction. A table that cannot be read is reported to the
 * diagnostic sink installed by QZScopedDiagnosticSink, and only once.
 */
#include <BaseLocalization/LocalizedTexts.h>
#include <BaseLocalization/QZLocalizationCenter.h>
#include <BaseLocalization/QZLocalizationTable.h>

#include <BaseLogging/QZDiagnosticRecorder.h>

#include <gtest/gtest.h>

#include "CenterSpeaking.h"

namespace {

using BaseLocalizationTesting::centerSpeaking;

using Language = QZResolvedAppLanguage;

// The resource root that holds the fixture folders; as the path checked at the end shows, a table
// lives at root/<code>.lproj/<name>.json.
const QString tables = QStringLiteral(":/BaseLocalizationTests");
const QString localizable = QStringLiteral("Localizable");

// German has no "farewell", so English answers it. French has no table, so English answers. An
// unknown key comes back as itself. "not.a.text" has no text even in English. "Greeting" returning
// the key shows that keys are case-sensitive.
TEST(LocalizationTable, AnswersTheLanguageThenEnglishThenTheKey)
{
    struct Case
    {
        QZAppLanguage language;
        const char *key;
        QString expected;
    };
    const Case table[] = {
        {QZAppLanguage::german, "greeting", QStringLiteral("Hallo")},
        {QZAppLanguage::german, "farewell", QStringLiteral("Goodbye")},
        {QZAppLanguage::english, "greeting", QStringLiteral("Hello")},
        {QZAppLanguage::french, "greeting", QStringLiteral("Hello")},
        {QZAppLanguage::french, "no.such.key", QStringLiteral("no.such.key")},
        {QZAppLanguage::english, "not.a.text", QStringLiteral("not.a.text")},
        {QZAppLanguage::english, "Greeting", QStringLiteral("Greeting")},
    };
    for (const Case &row : table) {
        // Labels a failure with the raw language code and the key of its row.
        SCOPED_TRACE(toRaw(row.language).toStdString() + " " + row.key);
        // A fresh table and centre for each row, so each row sees only its own language.
        const QZLocalizationTable localization(localizable, tables, centerSpeaking(row.language));
        EXPECT_EQ(localization.resolve(QString::fromLatin1(row.key)), row.expected);
    }
}

TEST(LocalizationTable, ALanguagesOwnTextIsOnlyWhatItsTableHolds)
{
    // LocalizedTexts reads the tables with no centre and no fallback, and answers nullopt whenever
    // that language's own table holds no text for the key.
    const BaseLocalization::LocalizedTexts texts(tables, localizable);
    EXPECT_EQ(texts.ownText(QStringLiteral("greeting"), Language::german), QStringLiteral("Hallo"));
    // "farewell" is only in English, and ownText does not fall back to it.
    EXPECT_EQ(texts.ownText(QStringLiteral("farewell"), Language::german), std::nullopt) << "not English's";
    EXPECT_EQ(texts.ownText(QStringLiteral("greeting"), Language::french), std::nullopt) << "no table";
    EXPECT_EQ(texts.ownText(QStringLiteral("not.a.text"), Language::english), std::nullopt);
}

// The same centre is kept and changed after the table is built, so the results prove the language
// is read at each call.
TEST(LocalizationTable, FollowsItsCentreAtEveryLookup)
{
    const auto center = centerSpeaking(QZAppLanguage::english);
    const QZLocalizationTable localization(localizable, tables, center);
    EXPECT_EQ(localization.resolve(QStringLiteral("greeting")), QStringLiteral("Hello"));
    center->setLanguage(QZAppLanguage::german);
    EXPECT_EQ(localization.resolve(QStringLiteral("greeting")), QStringLiteral("Hallo"));
    // The German locale also rules the number, so 1.5 is written with a decimal comma.
    EXPECT_EQ(localization.format(QStringLiteral("items"), {QStringLiteral("3"), 1.5}),
              QStringLiteral("3 Objekte mit 1,5 MB"));
    // The expected text shows that, in this run, "system" gives English texts with a decimal
    // point.
    center->setLanguage(QZAppLanguage::system);
    EXPECT_EQ(localization.format(QStringLiteral("items"), {QStringLiteral("3"), 1.5}),
              QStringLiteral("3 items of 1.5 MB"));
}

// Both a resource root that does not exist and a table name with no files give the key back
// unchanged.
TEST(LocalizationTable, AMissingLibraryAnswersTheKey)
{
    const QZLocalizationTable missing(localizable, QStringLiteral(":/NoSuchLibrary"),
                                      centerSpeaking(QZAppLanguage::german));
    EXPECT_EQ(missing.resolve(QStringLiteral("greeting")), QStringLiteral("greeting"));
    const QZLocalizationTable otherTable(QStringLiteral("Other"), tables, centerSpeaking(QZAppLanguage::german));
    EXPECT_EQ(otherTable.resolve(QStringLiteral("greeting")), QStringLiteral("greeting"));
}

// The Japanese fixture table is unreadable, so both lookups fall back to English while the failure
// is recorded only once.
TEST(LocalizationTable, ADamagedTableFallsBackToEnglishAndIsReportedOnce)
{
    const auto sink = std::make_shared<QZRecordingDiagnosticSink>();
    const QZScopedDiagnosticSink scope(sink);
    const QZLocalizationTable localization(localizable, tables, centerSpeaking(QZAppLanguage::japanese));

    EXPECT_EQ(localization.resolve(QStringLiteral("greeting")), QStringLiteral("Hello"));
    EXPECT_EQ(localization.resolve(QStringLiteral("farewell")), QStringLiteral("Goodbye"));

    // Only the events of this category and name are counted; other events the table may record do
    // not count.
    const QList<QZDiagnosticEvent> events =
        sink->events(QStringLiteral("corvane.localization"), QStringLiteral("localization.table.unreadable"));
    ASSERT_EQ(events.size(), 1);
    // The event's "path" field names the exact file that could not be read.
    EXPECT_EQ(events.front().fields.value(QStringLiteral("path")).toText(),
              QStringLiteral(":/BaseLocalizationTests/ja.lproj/Localizable.json"));
}

} // namespace
