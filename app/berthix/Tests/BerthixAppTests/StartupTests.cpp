/*
 * Checks how the application host starts. The backend is enabled only by a real boolean true in
 * the information property list. A lifecycle start that throws produces one alert and leaves a
 * lifecycle with no coordinator whose termination and reopen still answer. A damaged preferences
 * file is reported at the first start and not the next. The window stack is one object however
 * often it is read.
 */
#include "HostTestSupport.h"

#include <BerthixApplication/Lifecycle/BerthixLifecycle.h>

#include <HostPaths/HostPaths.h>
#include <HostPlatform/PreferenceDomainUserDefaults.h>
#include <TestSupport/PrivateHostRoot.h>
#include <TestSupport/RunTask.h>
#include <TestSupport/TemporaryDirectory.h>

#include <gtest/gtest.h>

namespace {

using HostTesting::Alert;

TEST(BerthixApplicationHostTest, OnlyARealBooleanTrueEnablesTheBackend)
{
    // Wraps one entry in a minimal property list with a bundle identifier, so the cases differ
    // only in that entry.
    const auto list = [](const QByteArray &entry) -> QByteArray {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
               "<key>CFBundleIdentifier</key><string>com.corvane.berthix</string>"
               + entry + "</dict></plist>";
    };
    const struct
    {
        QByteArray list;
        bool enabled;
    } cases[] = {
        {list("<key>CorvaneBackendEnabled</key><true/>"), true},
        {list("<key>CorvaneBackendEnabled</key><false/>"), false},
        {list(""), false},
        {list("<key>CorvaneBackendEnabled</key><string>YES</string>"), false},
        {list("<key>CorvaneBackendEnabled</key><integer>1</integer>"), false},
        {"not a property list", false},
        {QByteArray(), false},
    };
    for (const auto &c : cases) {
        HostTesting::HostHarness harness;
        harness.informationPropertyList = c.list;
        // backendEnabled is read without bootstrapping, so construction alone decides it.
        const BerthixApplicationHost host(HostTesting::crashRuntime(), harness.seams());
        EXPECT_EQ(host.backendEnabled(), c.enabled) << c.list.toStdString();
    }
}

TEST(BerthixApplicationHostTest, TheApplicationsOwnListEnablesTheBackend)
{
    // Without seams the host reads the application's own bundled list, which must enable the
    // backend.
    EXPECT_TRUE(BerthixApplicationHost(HostTesting::crashRuntime()).backendEnabled());
}

TEST(BerthixApplicationHostTest, AFailedStartShowsOneAlertAndLeavesAHarmlessLifecycle)
{
    HostTesting::HostHarness harness;
    // Throwing from the lifecycle's start makes bootstrap take its failure path.
    harness.onLifecycleStart = [] { throw std::runtime_error("the configuration store cannot be opened"); };
    BerthixApplicationHost host(HostTesting::crashRuntime(), harness.seams());

    BerthixTesting::runTask(host.bootstrap({}));

    const Alert expected{QStringLiteral("BerthixStartup"), 1,
                         QStringLiteral("Berthix could not start because its configuration could not be opened.")};
    EXPECT_EQ(harness.alerts, QList<Alert>{expected});
    ASSERT_NE(host.lifecycle(), nullptr);
    // After the failed start there is no coordinator and command availability is the default.
    // Termination and reopen still answer true without raising a second alert.
    EXPECT_EQ(host.lifecycle()->coordinator(), nullptr);
    EXPECT_EQ(host.lifecycle()->commandAvailability(), BerthixCommandAvailability());
    EXPECT_TRUE(BerthixTesting::runTask(host.prepareForTermination()));
    EXPECT_TRUE(host.applicationShouldHandleReopen({}));
    EXPECT_EQ(harness.alerts.size(), 1);
}

// A damaged preferences file that the program's start set aside, reading the look before any window: the user is told
// once, when the start has shown the window, and the next start, which finds no damaged file, tells nothing.
TEST(BerthixApplicationHostTest, APreferencesFileSetAsideAtTheStartIsToldOnce)
{
    const QString domain = QString(HostPlatform::PreferenceDomainUserDefaults::applicationDomain);
    // Removes any set-aside files that earlier tests in this process left, so the first start
    // reports only this file.
    HostPlatform::PreferenceDomain::takeSetAsideFiles(domain); // what other tests of this program set aside
    const BerthixTesting::TemporaryDirectory root;
    const HostPaths paths(root.path(), QStringLiteral("ada"));
    // The contents begin like a binary property list but end early, so reading the file fails.
    root.createFile(QStringLiteral("Users/ada/Library/Preferences/") + domain + QStringLiteral(".plist"),
                    "bplist00 cut short");
    const std::pair<QString, QString> told{
        QStringLiteral("Preferences Reset"),
        QStringLiteral("Your preferences file was damaged and has been set aside. Berthix is using its default "
                       "settings.")};

    const struct
    {
        const char *name;
        QList<std::pair<QString, QString>> notices;
    } starts[] = {
        {"the start that set the file aside", {told}},
        {"the next start", {}},
    };
    for (const auto &start : starts) {
        SCOPED_TRACE(start.name);
        // Reading the domain before each start sets the damaged file aside, as the program's own
        // start does. On the second pass no damaged file remains, so nothing is reported.
        HostPlatform::applicationDefaultsDomain(paths).read();
        HostTesting::HostHarness harness;
        BerthixApplicationHost host(HostTesting::crashRuntime(), harness.seams());
        BerthixTesting::runTask(host.bootstrap({}));
        EXPECT_EQ(harness.notices, start.notices);
    }
}

TEST(BerthixApplicationHostTest, ReadingTheWindowStackTwiceGivesTheSameStack)
{
    BerthixApplicationHost host(HostTesting::crashRuntime());
    // Comparing addresses proves the same object comes back, not a copy.
    EXPECT_EQ(&host.windowStack(), &host.windowStack());
}

} // namespace
