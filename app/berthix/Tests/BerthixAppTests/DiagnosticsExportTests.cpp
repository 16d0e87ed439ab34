/*
 * Tests the host's Export Diagnostics flow. A host with no diagnostic service, either never
 * bootstrapped or with its log folder blocked by a file, answers both menu entries with the same
 * alert and shows no panel. With a started, signed-in host, the save panel appears at home;
 * cancelling it writes nothing, and an oddly named log file does not stop it. Accepting it writes
 * a zip within the size cap, holding only the last day's logs, with the session token, home path
 * and user name removed. The harness seams collect alerts and notices, and savePanel finds the
 * dialog by its object name.
 */
#include "HostTestSupport.h"

#include <BaseDiagnostics/QZDiagnosticService.h>
#include <BaseLogging/QZDiagnosticRecorder.h>
#include <BerthixApp/Host/BerthixDiagnosticsFolders.h>
#include <HostPaths/HostPaths.h>

#include <TestSupport/EventLoop.h>
#include <TestSupport/PrivateHostRoot.h>
#include <TestSupport/RunTask.h>
#include <Unzipped.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using BerthixTesting::runTask;
using BerthixTesting::runUntil;
using HostTesting::Alert;
using HostTesting::savePanel;

// The alert both entry points must raise when no diagnostic service exists. It is compared field
// by field through Alert's defaulted equality.
const Alert unavailable{QStringLiteral("BerthixDiagnostics"), 1,
                        QStringLiteral("Diagnostics are not available in this session.")};

// Writes the event through the process-wide recorder, so it lands in the logs of whichever
// diagnostic service is running.
void recordEvent(const QString &name, const QString &detail)
{
    QZDiagnosticEvent event;
    event.category = QStringLiteral("berthix.test");
    event.name = name;
    event.fields.insert(QStringLiteral("detail"), QZDiagnosticFieldValue::text(detail));
    QZDiagnosticRuntime::recorder().record(event);
}

// A started host with a log store, signed in, so that its logs hold what a session leaves behind.
struct StartedHost
{
    HostTesting::HostHarness harness;
    std::unique_ptr<BerthixApplicationHost> host;
    QString token;

    // The order is needed: the account must exist at the backend before login, and the login
    // coordinator exists only once bootstrap has built the account runtime. The token stays empty
    // if login yields no session.
    StartedHost()
    {
        harness.prepareSignInByPassword();
        host = std::make_unique<BerthixApplicationHost>(HostTesting::crashRuntime(), harness.seams());
        runTask(host->bootstrap({}));
        const ModAccountState state = runTask(host->accountRuntime()->services().loginCoordinator->login());
        if (state.session)
            token = state.session->appAccountSession;
    }
    // The log folder derived from the same state directory the host writes in, so files placed
    // here are ones the export sees.
    QString logs() const { return BerthixDiagnosticsFolders::logs(harness.backend.environment().stateDirectory()); }
};

TEST(DiagnosticsExportTest, WithoutADiagnosticServiceTheUserSeesAnAlertAndNoPanel)
{
    HostTesting::HostHarness harness;
    BerthixApplicationHost host(HostTesting::crashRuntime(), harness.seams());
    // The host is never bootstrapped, so each entry point gives one alert. Processing events lets
    // any queued panel show before the check that none did.
    host.exportDiagnostics();
    host.exportDiagnosticsFromApplicationMenu();
    QCoreApplication::processEvents();
    EXPECT_EQ(harness.alerts, (QList<Alert>{unavailable, unavailable}));
    EXPECT_EQ(savePanel(), nullptr);
}

TEST(DiagnosticsExportTest, ALogStoreThatCannotBeMadeLeavesStartUpGoingWithoutDiagnostics)
{
    HostTesting::HostHarness harness;
    const QString state = harness.backend.environment().stateDirectory();
    ASSERT_TRUE(QDir().mkpath(state));
    // A plain file at this path makes the log folder impossible to create. Start-up must still
    // build the lifecycle.
    QFile inTheWay(state + QStringLiteral("/Diagnostics"));
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly)) << "a file where the log folder would go";
    inTheWay.close();
    BerthixApplicationHost host(HostTesting::crashRuntime(), harness.seams());
    runTask(host.bootstrap({}));

    EXPECT_NE(host.lifecycle(), nullptr);
    EXPECT_EQ(host.diagnosticService(), nullptr);
    EXPECT_FALSE(host.feedbackIncludesDiagnostics());
    host.exportDiagnostics();
    EXPECT_EQ(harness.alerts, QList<Alert>{unavailable});
}

TEST(DiagnosticsExportTest, ACancelledPanelWritesNothingAndShowsNothing)
{
    StartedHost started;
    ASSERT_NE(started.host->diagnosticService(), nullptr);
    const QTemporaryDir target;
    started.host->exportDiagnostics();
    ASSERT_TRUE(runUntil([] { return savePanel() != nullptr; }));
    QFileDialog *panel = savePanel();
    EXPECT_EQ(panel->directory().absolutePath(), QDir::homePath()) << "proposed where the user looks first";
    panel->setDirectory(target.path());
    // Rejecting stands for Cancel. The entry list includes hidden files, so even a hidden partial
    // file in the target would fail the check.
    panel->reject();
    QCoreApplication::processEvents();
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(started.harness.alerts, QList<Alert>());
    EXPECT_TRUE(started.harness.notices.isEmpty());
}

TEST(DiagnosticsExportTest, ALogFileNamedWithAControlCharacterStillGivesAPackage)
{
    StartedHost started;
    QFile odd(started.logs() + QStringLiteral("/diagnostics-\u0001.log"));
    ASSERT_TRUE(odd.open(QIODevice::WriteOnly));
    odd.write("{\"name\":\"odd-name-marker\"}\n");
    odd.close();

    started.host->exportDiagnostics();
    // Waiting for either outcome makes an export failure show up as an alert rather than as a
    // timeout.
    ASSERT_TRUE(runUntil([&] { return savePanel() != nullptr || !started.harness.alerts.isEmpty(); }));
    EXPECT_EQ(started.harness.alerts, QList<Alert>());
    ASSERT_NE(savePanel(), nullptr);
    savePanel()->reject();
}

TEST(DiagnosticsExportTest, TheChosenFileIsTheRedactedZipOfTheLastDayWithinItsSize)
{
    StartedHost started;
    ASSERT_FALSE(started.token.isEmpty());
    const QString home = HostPaths::processDefault().homeDirectory();
    // A log file of the day before yesterday, which the package must leave out.
    QFile old(started.logs() + QStringLiteral("/diagnostics-00000000T000000-0000.log"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("{\"name\":\"older-than-a-day\"}\n");
    old.flush();
    // The modification time is set two days back, so the file lies outside the last day.
    old.setFileTime(QDateTime::currentDateTimeUtc().addDays(-2), QFileDevice::FileModificationTime);
    old.close();
    // The detail is a path under the home directory. The later check that home never appears
    // therefore shows that recorded paths are redacted, while the event name survives.
    recordEvent(QStringLiteral("recent-marker"), home + QStringLiteral("/Library/Preferences"));

    const QTemporaryDir target;

    started.host->exportDiagnostics();
    ASSERT_TRUE(runUntil([] { return savePanel() != nullptr; }));
    QFileDialog *panel = savePanel();
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Export Diagnostics"));
    EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(panel->nameFilters(), QStringList{QStringLiteral("*.zip")});
    // Takes the last path segment: "/a/b/Berthix-diagnostics-x.zip" gives
    // "Berthix-diagnostics-x.zip".
    const QString proposed = panel->selectedFiles().value(0).section(u'/', -1);
    EXPECT_TRUE(proposed.startsWith(QStringLiteral("Berthix-diagnostics-"))) << proposed.toStdString();
    EXPECT_TRUE(proposed.endsWith(QStringLiteral(".zip"))) << proposed.toStdString();
    // The user keeps the proposed name and picks a folder.
    panel->setDirectory(target.path());
    static_cast<QDialog *>(panel)->accept();
    const QString chosen = target.filePath(proposed);

    QByteArray written;
    // The write is asynchronous. Polling until the content starts with the zip signature "PK"
    // keeps an empty or just-created file from counting.
    ASSERT_TRUE(runUntil([&] {
        QFile file(chosen);
        written = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        return written.startsWith("PK");
    }));
    EXPECT_EQ(started.harness.alerts, QList<Alert>());
    // The user is told where the package went, with the path as this computer writes it.
    ASSERT_TRUE(runUntil([&] { return !started.harness.notices.isEmpty(); }));
    EXPECT_EQ(started.harness.notices.value(0).first, QStringLiteral("Export Diagnostics"));
    EXPECT_EQ(started.harness.notices.value(0).second,
              QStringLiteral("The diagnostics package was saved to “%1”.").arg(QDir::toNativeSeparators(chosen)));
    // 5 * 1024 * 1024 is a cap of 5,242,880 bytes.
    EXPECT_LE(written.size(), 5 * 1024 * 1024);
    const std::map<std::string, QByteArray> entries = DiagnosticsTesting::unzipped(written);
    ASSERT_TRUE(entries.count("summary.json")) << "the package's manifest";
    // Joining every entry lets a single search cover the whole package, whichever file holds the
    // text.
    QByteArray everything;
    for (const auto &[name, contents] : entries)
        everything += contents;
    EXPECT_TRUE(everything.contains("recent-marker"));
    EXPECT_FALSE(everything.contains("older-than-a-day"));
    EXPECT_FALSE(everything.contains(started.token.toUtf8()));
    EXPECT_FALSE(everything.contains(home.toUtf8()));
    EXPECT_FALSE(everything.contains(HostPaths::processDefault().userName().toUtf8()));
}

} // namespace
