/*
 * Tests the file sink end to end inside a temporary directory. A preference domain there supplies
 * the switch, records are finished through a reporter, and the file is read back line by line as
 * JSON objects. The cases cover each form of switch value, a damaged defaults file, every written
 * field and the order of records, and a path blocked by a directory.
 */
#include <BaseAnalytics/QZAnalyticsFileSink.h>
#include <BaseAnalytics/QZAnalyticsPreferenceStore.h>
#include <BaseAnalytics/QZAnalyticsReporter.h>

#include <HostPaths/HostPaths.h>
#include <HostPlatform/PreferenceDomain.h>
#include <HostPlatform/PropertyList.h>

#include <TestSupport/RunTask.h>
#include <TestSupport/TemporaryDirectory.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>

using BerthixTesting::runTask;
using HostPlatform::PropertyList;

namespace {

const QString userDefaultsDomain = QStringLiteral("com.tzv.corvane.berthix");

class QZAnalyticsFileSinkTest : public BerthixTesting::TemporaryDirectoryTest
{
protected:
    HostPaths paths{temp.path(), QStringLiteral("tester")};
    HostPlatform::PreferenceDomain userDefaults{paths, userDefaultsDomain};
    // The file sits in a state subfolder of the temporary directory; the last test puts a
    // directory at this exact path.
    QString filePath = temp.filePath(QStringLiteral("state/") + QZAnalyticsFileSink::defaultFileName);

    // Each call builds a fresh sink and store, so the switch is read from the domain as it stands
    // when the record is written.
    std::shared_ptr<QZAnalyticsFileSink> makeSink() const
    {
        return std::make_shared<QZAnalyticsFileSink>(
            filePath, std::make_shared<QZUserDefaultsAnalyticsPreferenceStore>(
                          userDefaults, QString(QZUserDefaultsAnalyticsPreferenceStore::defaultKey)));
    }

    void setSwitch(const std::optional<PropertyList> &value)
    {
        // An empty optional removes the key, so the missing-key case really has no key rather than
        // a stored false.
        if (value)
            userDefaults.setValue(QString(QZUserDefaultsAnalyticsPreferenceStore::defaultKey), *value);
        else
            userDefaults.removeValue(QString(QZUserDefaultsAnalyticsPreferenceStore::defaultKey));
    }

    // Returns an empty list when the file cannot be opened, which is how the tests see that
    // nothing was written. Empty lines, such as the one after the final newline, are skipped.
    QList<QJsonObject> storedLines() const
    {
        QFile file(filePath);
        QList<QJsonObject> lines;
        if (!file.open(QIODevice::ReadOnly))
            return lines;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.isEmpty())
                lines.append(QJsonDocument::fromJson(line).object());
        }
        return lines;
    }

    static void finish(const std::shared_ptr<QZAnalyticsFileSink> &sink, const QString &name,
                       const QZAnalyticsOperationOutcome &outcome)
    {
        // finishAndWait awaits the sink's flush, so the file is complete by the time this returns.
        runTask(QZAnalyticsReporter(sink).beginOperation(name, {}, {}, {}).finishAndWait(outcome));
    }
};

} // namespace

TEST_F(QZAnalyticsFileSinkTest, WritesOnlyWhileTheUsersSwitchIsOn)
{
    struct Case
    {
        const char *label;
        std::optional<PropertyList> value;
        bool kept;
    };
    // Each case pairs a stored value with whether one record should be kept: true, 1 and YES count
    // as on; false, 0, no, a date and a missing key count as off.
    const Case cases[] = {
        {"missing key", std::nullopt, false},
        {"switched off", PropertyList::boolean(false), false},
        {"switched on", PropertyList::boolean(true), true},
        {"number one", PropertyList::integer(1), true},
        {"number zero", PropertyList::integer(0), false},
        {"text YES", PropertyList::text(QStringLiteral("YES")), true},
        {"text no", PropertyList::text(QStringLiteral("no")), false},
        {"a date", PropertyList::date(BaseTime::now()), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Removing the file first keeps each case's count apart from the case before it.
        QFile::remove(filePath);
        setSwitch(c.value);
        finish(makeSink(), QStringLiteral("login_result"), QZAnalyticsOperationOutcome::succeeded());
        EXPECT_EQ(storedLines().size(), c.kept ? 1 : 0);
    }
}

TEST_F(QZAnalyticsFileSinkTest, DamagedUserDefaultsKeepNothingAndAreLeftAlone)
{
    const QByteArray damaged("bplist00 not really");
    // The damaged bytes go where the domain keeps its file, a path given relative to the temporary
    // directory.
    temp.createFile(QDir(temp.path()).relativeFilePath(userDefaults.filePath()), damaged);
    finish(makeSink(), QStringLiteral("login_result"), QZAnalyticsOperationOutcome::succeeded());
    EXPECT_TRUE(storedLines().isEmpty());
    QFile file(userDefaults.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Reading the damaged domain must leave its bytes exactly as they were.
    EXPECT_EQ(file.readAll(), damaged);
}

TEST_F(QZAnalyticsFileSinkTest, KeepsEveryFieldAndTheOrderOfFinishing)
{
    setSwitch(PropertyList::boolean(true));
    const auto sink = makeSink();
    const QZAnalyticsReporter reporter(sink);
    reporter
        .beginOperation(QStringLiteral("feedback_submit_result"), QStringLiteral("feedback"),
                        QStringLiteral("feedback"), {{QStringLiteral("submission_type"), QStringLiteral("reply")}})
        .finish({false, QStringLiteral("failed"), QStringLiteral("content_too_long"), true, {}});
    // Fifty finishes in quick succession, with no wait between them, check that the file keeps the
    // order in which records were received.
    for (int i = 0; i < 50; ++i)
        reporter.beginOperation(QString::number(i), {}, {}, {}).finish(QZAnalyticsOperationOutcome::succeeded());
    // One flush covers all 51 records received before it.
    runTask(sink->flush());

    const QList<QJsonObject> lines = storedLines();
    ASSERT_EQ(lines.size(), 51);
    const QJsonObject first = lines.first();
    EXPECT_EQ(first.value(QStringLiteral("name")).toString(), QStringLiteral("feedback_submit_result"));
    EXPECT_EQ(first.value(QStringLiteral("screen")).toString(), QStringLiteral("feedback"));
    EXPECT_EQ(first.value(QStringLiteral("flow")).toString(), QStringLiteral("feedback"));
    EXPECT_EQ(first.value(QStringLiteral("attributes")).toObject().value(QStringLiteral("submission_type")).toString(),
              QStringLiteral("reply"));
    // The default of true makes a missing success key fail this check instead of passing as false.
    EXPECT_FALSE(first.value(QStringLiteral("success")).toBool(true));
    EXPECT_EQ(first.value(QStringLiteral("result")).toString(), QStringLiteral("failed"));
    EXPECT_EQ(first.value(QStringLiteral("error_code")).toString(), QStringLiteral("content_too_long"));
    EXPECT_TRUE(first.value(QStringLiteral("final")).toBool());
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(lines.at(i + 1).value(QStringLiteral("name")).toString(), QString::number(i));
}

TEST_F(QZAnalyticsFileSinkTest, AnUnwritableFileLosesTheRecordWithoutFailing)
{
    setSwitch(PropertyList::boolean(true));
    // A directory at the file's path makes the write fail; the test checks only that finishing
    // does not throw.
    temp.createDirectory(QStringLiteral("state/") + QZAnalyticsFileSink::defaultFileName); // a folder in the way
    EXPECT_NO_THROW(finish(makeSink(), QStringLiteral("login_result"), QZAnalyticsOperationOutcome::succeeded()));
}
