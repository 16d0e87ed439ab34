#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>

#include <BerthixCatalog/AppCatalogPath.h>
#include <BerthixCatalog/AppDirectoryMonitor.h>
#include <BerthixCatalog/InotifyAppDirectoryEventSource.h>
#include <PlatformAsync/ManualClock.h>

#include "BundleFixtures.h"
#include "EventLoop.h"
#include "FakeEventSource.h"

using namespace std::chrono_literals;
using BerthixCatalogTesting::FakeEventSource;
using BerthixCatalogTesting::runPostedEvents;
using BerthixCatalogTesting::runUntil;
using Event = BerthixAppDirectoryMonitorEvent;
using Raw = BerthixAppDirectoryRawEvent;

namespace {

class AppDirectoryMonitorTest : public BerthixTesting::TemporaryDirectoryTest
{
protected:
    AppDirectoryMonitorTest()
    {
        monitor.setOnChange([this](Event event) -> QCoro::Task<void> {
            reports.append(std::move(event));
            co_return;
        });
    }

    QString folder(const QString &name) const { return BerthixAppCatalogPath::canonical(temp.createDirectory(name)); }

    // Lets the quiet period pass on the manual clock.
    void quietPeriodPasses(std::chrono::milliseconds step = 400ms)
    {
        runPostedEvents();
        clock->advance(step);
        runPostedEvents();
    }

    std::shared_ptr<FakeEventSource> source = std::make_shared<FakeEventSource>();
    std::shared_ptr<PlatformAsync::ManualClock> clock = std::make_shared<PlatformAsync::ManualClock>();
    BerthixAppDirectoryMonitor monitor{source, 0.4, clock};
    QList<Event> reports;
};

TEST_F(AppDirectoryMonitorTest, ReportsTheChangedRootsOnceTheEventsAreQuiet)
{
    const QString apps = folder(QStringLiteral("Applications"));
    const QString sibling = folder(QStringLiteral("Applications Old"));
    const QString nested = folder(QStringLiteral("Applications/Utilities"));
    monitor.start({apps, nested, apps});
    EXPECT_EQ(source->calls, QStringList{QStringLiteral("start ") + apps + u',' + nested});

    source->send({{sibling + QStringLiteral("/X.app"), {}}});
    quietPeriodPasses();
    EXPECT_TRUE(reports.isEmpty()) << "a sibling whose name starts with a root's name is not under it";

    source->send({{nested + QStringLiteral("/Tool.app/Contents/Info.plist"), {}}});
    quietPeriodPasses(300ms);
    source->send({{apps, BerthixAppDirectoryEventFlag::historyDone}});
    quietPeriodPasses(300ms);
    EXPECT_TRUE(reports.isEmpty()) << "events less than the interval apart postpone the report";
    quietPeriodPasses(100ms);

    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.first(), Event::rootsChanged({apps, nested}));
}

TEST_F(AppDirectoryMonitorTest, LostEventsAskForAFullReconciliation)
{
    const QString apps = folder(QStringLiteral("Apps"));
    monitor.start({apps});

    for (const BerthixAppDirectoryEventFlags flags :
         {BerthixAppDirectoryEventFlag::kernelDropped, BerthixAppDirectoryEventFlag::userDropped,
          BerthixAppDirectoryEventFlag::mustScanSubdirectories, BerthixAppDirectoryEventFlag::eventIDsWrapped,
          BerthixAppDirectoryEventFlag::rootChanged}) {
        reports.clear();
        source->send({{apps + QStringLiteral("/A.app"), {}}, {QString(), flags}});
        source->send({{apps + QStringLiteral("/B.app"), {}}});
        quietPeriodPasses();
        ASSERT_EQ(reports.size(), 1) << flags.rawValue;
        EXPECT_EQ(reports.first(), Event::fullReconciliationRequired()) << flags.rawValue;
    }
}

TEST_F(AppDirectoryMonitorTest, NothingIsReportedAfterStopOrForDiscardedMarks)
{
    const QString apps = folder(QStringLiteral("Apps"));
    const QString more = folder(QStringLiteral("More"));
    source->send({{apps, {}}});
    quietPeriodPasses();
    EXPECT_TRUE(reports.isEmpty()) << "events before start are ignored";

    monitor.start({apps});
    source->send({{apps + QStringLiteral("/A.app"), {}}});
    monitor.updateRoots({more});
    quietPeriodPasses();
    EXPECT_TRUE(reports.isEmpty()) << "new roots discard waiting marks";

    source->send({{more + QStringLiteral("/B.app"), {}}});
    monitor.stop();
    quietPeriodPasses();
    EXPECT_TRUE(reports.isEmpty()) << "stop withdraws a waiting report";
    EXPECT_EQ(source->calls, (QStringList{QStringLiteral("start ") + apps, QStringLiteral("stop"),
                                          QStringLiteral("start ") + more, QStringLiteral("stop")}));

    monitor.updateRoots({apps});
    EXPECT_EQ(source->calls.size(), 4) << "a stopped monitor only remembers new roots";
}

TEST(AppDirectoryMonitorSettingsTest, KeepsTheIntervalWithinItsRange)
{
    const auto source = std::make_shared<FakeEventSource>();
    EXPECT_EQ(BerthixAppDirectoryMonitor(source, 0.1).debounceInterval(), 0.3);
    EXPECT_EQ(BerthixAppDirectoryMonitor(source, 2.0).debounceInterval(), 0.5);
    EXPECT_EQ(BerthixAppDirectoryMonitor(source, 0.45).debounceInterval(), 0.45);
}

// The monitor over the real file-system source: only the quiet period runs on the manual clock.
class FileSystemMonitorTest : public BerthixTesting::TemporaryDirectoryTest
{
protected:
    FileSystemMonitorTest()
    {
        monitor.setOnChange([this](Event event) -> QCoro::Task<void> {
            reports.append(std::move(event));
            co_return;
        });
        apps = BerthixAppCatalogPath::canonical(temp.createDirectory(QStringLiteral("Apps")));
        probe = BerthixAppCatalogPath::canonical(temp.createDirectory(QStringLiteral("Probe")));
        BerthixCatalogTesting::makeBundle(temp, QStringLiteral("Apps/Old.app"),
                                          BerthixCatalogTesting::appInfo(QStringLiteral("com.example.old")));
        monitor.start({apps, probe});
        waitForWatches();
    }

    // Events that arrive after the report a test waits for start another quiet period on the manual clock, which no
    // one lets pass. Stopping cancels it, and the cancelled wait ends on the next turn of the event loop: without that
    // turn the waiting coroutines are never finished, and the sanitizer counts them as leaked when the process ends.
    ~FileSystemMonitorTest() override
    {
        monitor.stop();
        runPostedEvents();
    }

    // The source sets its watches up on its own thread. Files written into a second root until one is reported
    // tell when they are in place; reports of that root are no evidence for anything under the first.
    void waitForWatches()
    {
        int written = 0;
        ASSERT_TRUE(runUntil([&] {
            temp.createFile(QStringLiteral("Probe/file%1").arg(written++));
            return clock->sleeperCount() > 0;
        })) << "no watch reported"
            << inotifyShortage();
    }

    // Every process of a user draws on that user's inotify instances (fs.inotify.max_user_instances, 128 by
    // default); while parallel test runs of the same user hold them all, the source can set no watch up and reports
    // nothing, which is then the cause of a failure here.
    static std::string inotifyShortage()
    {
        const int descriptor = ::inotify_init1(IN_CLOEXEC);
        if (descriptor >= 0) {
            ::close(descriptor);
            return {};
        }
        return std::string(": no inotify instance is left for this user (") + std::strerror(errno) + ")";
    }

    // Lets each quiet period pass until a report that the test looks for arrives. Late probe events may share a
    // report with the change under test.
    bool waitForReport(const Event &expected)
    {
        return runUntil([&] {
            if (clock->sleeperCount() > 0)
                clock->advance(500ms);
            return std::any_of(reports.cbegin(), reports.cend(), [&](const Event &report) {
                return report == expected || (report.roots().contains(apps) && expected.roots() == QStringList{apps});
            });
        });
    }

    std::shared_ptr<PlatformAsync::ManualClock> clock = std::make_shared<PlatformAsync::ManualClock>();
    BerthixAppDirectoryMonitor monitor{nullptr, 0.4, clock};
    QList<Event> reports;
    QString apps;
    QString probe;
};

TEST_F(FileSystemMonitorTest, ANewBundleIsReported)
{
    BerthixCatalogTesting::makeBundle(temp, QStringLiteral("Apps/Deep/New.app"),
                                      BerthixCatalogTesting::appInfo(QStringLiteral("com.example.new")));
    EXPECT_TRUE(waitForReport(Event::rootsChanged({apps})));
}

TEST_F(FileSystemMonitorTest, AChangedPropertyListAndARemovedBundleAreReported)
{
    BerthixCatalogTesting::writeInfo(
        temp.filePath(QStringLiteral("Apps/Old.app")),
        BerthixCatalogTesting::appInfo(QStringLiteral("com.example.old"), QStringLiteral("2")));
    EXPECT_TRUE(waitForReport(Event::rootsChanged({apps})));

    reports.clear();
    ASSERT_TRUE(QDir(temp.filePath(QStringLiteral("Apps/Old.app"))).removeRecursively());
    EXPECT_TRUE(waitForReport(Event::rootsChanged({apps})));
}

TEST_F(FileSystemMonitorTest, ARenamedRootAsksForAFullReconciliation)
{
    ASSERT_TRUE(QDir().rename(apps, temp.filePath(QStringLiteral("Renamed"))));
    EXPECT_TRUE(waitForReport(Event::fullReconciliationRequired()));
}

TEST_F(FileSystemMonitorTest, NothingIsReportedAfterStop)
{
    monitor.stop();
    reports.clear();
    BerthixCatalogTesting::makeBundle(temp, QStringLiteral("Apps/Late.app"),
                                      BerthixCatalogTesting::appInfo(QStringLiteral("com.example.late")));
    runPostedEvents();
    clock->advance(500ms);
    runPostedEvents();
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(clock->sleeperCount(), 0);
}

} // namespace
