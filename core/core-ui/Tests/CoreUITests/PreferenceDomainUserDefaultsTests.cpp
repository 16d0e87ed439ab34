/*
 * Checks the user-defaults store that keeps preferences in a property-list file for one domain
 * under a temporary home. Writes go either to a lane the store is given or to its own. A read sees
 * a value as soon as it is set, while the file changes only when the queued write runs. The tests
 * go through the text-size and appearance centres and read the file back through a fresh
 * PreferenceDomain. They also cover values of the wrong kind and a file that does not parse.
 */
#include <CoreUI/Design/AppAppearance.h>
#include <CoreUI/Design/TextSize.h>

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <HostPlatform/PreferenceDomainUserDefaults.h>
#include <TestSupport/TemporaryDirectory.h>

#include <gtest/gtest.h>

using HostPlatform::PreferenceDomainUserDefaults;
using HostPlatform::PreferenceDomain;
using HostPlatform::PropertyList;

namespace {

class PreferenceDomainUserDefaultsTest : public BerthixTesting::TemporaryDirectoryTest
{
protected:
    // Each call makes a new domain object over the same path, so reads through it see what is on
    // disk, not what a store holds in memory.
    PreferenceDomain domain() const
    {
        return PreferenceDomain(HostPaths(temp.path(), QStringLiteral("tester")),
                                PreferenceDomainUserDefaults::applicationDomain);
    }

    // Writes run at once, so the file can be read right after a setting changes.
    std::shared_ptr<PreferenceDomainUserDefaults> store() const
    {
        return std::make_shared<PreferenceDomainUserDefaults>(domain(), [](std::function<void()> job) { job(); });
    }
};

TEST_F(PreferenceDomainUserDefaultsTest, ASettingReadsBackAtOnceWhileItsFileIsWrittenOnTheLane)
{
    // Jobs handed to this lane only queue up; the test runs them by hand to see the state between
    // a setting and its write.
    std::vector<std::function<void()>> lane;
    const auto deferred = std::make_shared<PreferenceDomainUserDefaults>(
        domain(), [&lane](std::function<void()> job) { lane.push_back(std::move(job)); });
    QZTextSizeCenter center(deferred);
    center.setTextSize(QZTextSize::large);
    center.setTextSize(QZTextSize::extraLarge);

    EXPECT_EQ(deferred->string(QZTextSizeCenter::preferenceKey), QStringLiteral("extraLarge"));
    EXPECT_EQ(domain().read().value(QZTextSizeCenter::preferenceKey), nullptr) << "nothing written yet";
    // Each setTextSize queued its own write, so two changes make two jobs.
    ASSERT_EQ(lane.size(), 2u);
    lane[0]();
    EXPECT_EQ(deferred->string(QZTextSizeCenter::preferenceKey), QStringLiteral("extraLarge"))
        << "a later value still waiting wins over the file";
    lane[1]();
    EXPECT_EQ(*domain().read().value(QZTextSizeCenter::preferenceKey),
              PropertyList::text(QStringLiteral("extraLarge")));
    EXPECT_EQ(deferred->string(QZTextSizeCenter::preferenceKey), QStringLiteral("extraLarge"));
}

TEST_F(PreferenceDomainUserDefaultsTest, TheStoresOwnLaneHasWrittenEverythingWhenTheStoreGoes)
{
    {
        // Built without a lane, the store uses its own. Leaving this block ends the centre and the
        // store passed to it, and the last of the three settings must be on disk by then.
        QZAppearanceCenter center(std::make_shared<PreferenceDomainUserDefaults>(domain()));
        for (QZAppAppearance appearance : {QZAppAppearance::dark, QZAppAppearance::light, QZAppAppearance::dark})
            center.setAppearance(appearance);
    }
    EXPECT_EQ(*domain().read().value(QZAppearanceCenter::preferenceKey), PropertyList::text(QStringLiteral("dark")));
}

TEST_F(PreferenceDomainUserDefaultsTest, SettingsPersistInTheApplicationDomain)
{
    // Each centre here is a temporary with its own store. The synchronous lane has written the
    // file before it goes, so the next store reads the value back.
    QZTextSizeCenter(store()).setTextSize(QZTextSize::extraLarge);
    QZAppearanceCenter(store()).setAppearance(QZAppAppearance::dark);

    EXPECT_EQ(*domain().read().value(QZTextSizeCenter::preferenceKey),
              PropertyList::text(QStringLiteral("extraLarge")));
    EXPECT_EQ(QZTextSizeCenter(store()).snapshot().selectedTextSize, QZTextSize::extraLarge);
    EXPECT_EQ(QZAppearanceCenter(store()).snapshot().selectedAppearance, QZAppAppearance::dark);
}

TEST_F(PreferenceDomainUserDefaultsTest, ValuesOfAnotherKindReadAsTheDefault)
{
    // Values of another property-list kind are written straight into the domain: an integer where
    // text is expected, and a boolean for the appearance.
    domain().setValue(QZTextSizeCenter::preferenceKey, PropertyList::integer(3));
    domain().setValue(QZAppearanceCenter::preferenceKey, PropertyList::boolean(true));
    EXPECT_EQ(QZTextSizeCenter(store()).snapshot().selectedTextSize, QZTextSize::standard);
    EXPECT_EQ(QZAppearanceCenter(store()).snapshot().selectedAppearance, QZAppAppearance::system);
}

TEST_F(PreferenceDomainUserDefaultsTest, ADamagedDomainReadsAsEmptyAndIsLeftInPlace)
{
    // These bytes are not a property list. The test later finds them unchanged, so the store
    // neither repairs nor replaces an unreadable file.
    const QByteArray damaged("not a property list");
    const QString file =
        temp.createFile(QStringLiteral("Users/tester/Library/Preferences/")
                            % PreferenceDomainUserDefaults::applicationDomain % QStringLiteral(".plist"),
                        damaged);
    // Diagnostics reported while scope lives go to this sink. It should hold one failed read when
    // the store starts and one failed write when the new size cannot be saved.
    const auto sink = std::make_shared<QZRecordingDiagnosticSink>();
    const QZScopedDiagnosticSink scope(sink);

    QZTextSizeCenter center(store());
    EXPECT_EQ(center.snapshot().selectedTextSize, QZTextSize::standard);
    // The in-memory value still changes even though writing it fails.
    center.setTextSize(QZTextSize::large);
    EXPECT_EQ(center.snapshot().selectedTextSize, QZTextSize::large);

    QFile contents(file);
    ASSERT_TRUE(contents.open(QIODevice::ReadOnly));
    EXPECT_EQ(contents.readAll(), damaged);
    EXPECT_EQ(sink->events(QStringLiteral("corvane.ui"), QStringLiteral("user_defaults.read.failed")).size(), 1);
    EXPECT_EQ(sink->events(QStringLiteral("corvane.ui"), QStringLiteral("user_defaults.write.failed")).size(), 1);
}

} // namespace
