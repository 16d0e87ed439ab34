/*
 * Signs in by password through a fully bootstrapped application host, then searches everything the
 * run wrote for the session token and the password. It looks in the state folder, the whole host
 * root, the crash report folder and every entry of the zipped diagnostic package, and checks the
 * crash runtime's account number. filesHolding reads each file whole. The test first finds known
 * sign-in traces, so an empty result means the secret is absent rather than that the search is
 * broken.
 */
#include "HostTestSupport.h"

#include <BaseAnalytics/QZAnalyticsApplicationRuntime.h>
#include <BaseCrash/QZCrashCaptureRuntime.h>
#include <BaseDiagnostics/QZDiagnosticService.h>
#include <BerthixApplication/Lifecycle/BerthixLifecycle.h>
#include <HostPaths/HostPaths.h>
#include <HostPlatform/PreferenceDomain.h>
#include <HostPlatform/PreferenceDomainUserDefaults.h>

#include <TestSupport/EventLoop.h>
#include <TestSupport/PrivateHostRoot.h>
#include <TestSupport/RunTask.h>
#include <Unzipped.h>

#include <gtest/gtest.h>

#include <QDirIterator>

namespace {

using BerthixTesting::runTask;

// Every file below the folder whose contents hold the text, by path.
QStringList filesHolding(const QString &folder, const QByteArray &text)
{
    QStringList holding;
    // Only regular files at any depth are visited. A file that cannot be opened is skipped, so it
    // counts as not holding the text.
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            holding.append(file.fileName());
    }
    return holding;
}

TEST(SessionTokenTest, TheTokenAndPasswordOfASignInReachNoFileLogAnalyticsPackageOrCrashReport)
{
    // Analytics has to be switched on before the host is built and bootstrapped, or
    // analytics.jsonl would never be written and the check below would fail.
    HostPlatform::PreferenceDomain(HostPaths::processDefault(),
                                   HostPlatform::PreferenceDomainUserDefaults::applicationDomain)
        .setValue(QStringLiteral("corvane.analytics.enabled"), HostPlatform::PropertyList::boolean(true));
    HostTesting::HostHarness harness;
    harness.prepareSignInByPassword();
    BerthixApplicationHost host(HostTesting::crashRuntime(), harness.seams());
    runTask(host.bootstrap({}));

    const ModAccountState state = runTask(host.accountRuntime()->services().loginCoordinator->login());
    ASSERT_TRUE(state.session);
    const QByteArray token = state.session->appAccountSession.toUtf8();
    // Requiring at least 16 bytes keeps the substring search meaningful, since a very short token
    // could appear in unrelated bytes.
    ASSERT_GE(token.size(), 16);
    // The package is prepared and analytics flushed before any search, so everything the sign-in
    // could cause to be written is already on disk.
    const QZDiagnosticPackage package = runTask(host.diagnosticService()->preparePackage());
    runTask(host.analyticsRuntime().flushAndWait());

    const QString stateFolder = harness.backend.environment().stateDirectory();
    ASSERT_TRUE(QFile::exists(stateFolder + QStringLiteral("/analytics.jsonl")));
    // The search finds what is there: the sign-in left its traces in the log and the analytics file.
    EXPECT_FALSE(filesHolding(stateFolder + QStringLiteral("/Diagnostics"), "mod.account").isEmpty());
    EXPECT_FALSE(filesHolding(stateFolder, "login_result").isEmpty());
    // The password the sign-in page was given is as secret as the token it earned.
    for (const QByteArray &secret : {token, HostTesting::password.toUtf8()}) {
        EXPECT_EQ(filesHolding(stateFolder, secret), QStringList());
        EXPECT_EQ(filesHolding(HostPaths::processDefault().root(), secret), QStringList())
            << "the user's preferences and every other file of this computer's root";
        EXPECT_EQ(filesHolding(HostTesting::crashRuntime()->reportDirectory(), secret), QStringList());
        // unzipped maps each entry name to its contents. An empty map would mean nothing was
        // searched, hence the assert.
        const std::map<std::string, QByteArray> entries = DiagnosticsTesting::unzipped(package.data);
        ASSERT_FALSE(entries.empty());
        for (const auto &[name, contents] : entries)
            EXPECT_FALSE(contents.contains(secret)) << name;
    }
    // The crash runtime's account number must differ from the token itself.
    EXPECT_NE(HostTesting::crashRuntime()->accountNo(), QString::fromUtf8(token));
}

} // namespace
