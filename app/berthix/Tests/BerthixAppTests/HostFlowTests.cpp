/*
 * Tests BerthixApplicationHost start-up, language refresh and termination through a HostHarness
 * whose seams record steps, alerts and the lifecycle start. onStep checks which runtimes exist at
 * each stage of bootstrap. Other tests show that the identity starts signed out and follows the
 * account only after a successful lifecycle start. A switched-off backend, or one with no address,
 * still builds everything, makes no requests and leaves no uncaught task errors. A blocked log
 * folder drops only diagnostics, and an early cancel builds nothing. Crash capture tracks sign-in
 * and sign-out, and teardown comes in two stages: stop, then releaseDiagnostics.
 */
#include "HostTestSupport.h"

#include <BaseCrash/QZCrashCaptureRuntime.h>
#include <BaseCrash/QZCrashService.h>
#include <BerthixApplication/Lifecycle/BerthixLifecycle.h>
#include <ModFeedback/ModFeedbackSurfaceController.h>
#include <ModSupport/ModSupportPresenter.h>
#include <ModSupport/ModSupportSection.h>
#include <ModUser/ModUserAccountSurfaceController.h>
#include <ModUser/ModUserIdentityPresentation.h>

#include <TestSupport/EventLoop.h>
#include <TestSupport/PrivateHostRoot.h>
#include <TestSupport/RunTask.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

using BerthixTesting::runTask;
using BerthixTesting::runUntil;

// Builds the presentation expected for a state under the fixed application name, so tests can
// compare whole values.
ModUserIdentityPresentation identity(const ModAccountState &state, bool providerAvailable)
{
    return ModUserIdentityPresentation::resolve(QStringLiteral("Berthix"), state, providerAvailable);
}

// Runs the asynchronous state query to completion. It needs a bootstrapped host, since the account
// runtime is null before that.
ModAccountState currentState(BerthixApplicationHost &host)
{
    return runTask(host.accountRuntime()->services().accountClient->currentState());
}

TEST(HostStartupTest, RuntimesAppearInTheirOrderAndTheIdentityIsFollowedOnlyOnceStarted)
{
    HostTesting::HostHarness harness;
    harness.signIn();
    BerthixApplicationHost host(HostTesting::crashRuntime(), harness.seams());
    // onStep runs inside bootstrap, so these checks see the host mid-start. When the account
    // runtime builds its login, updates, feature config and support already exist, but crash and
    // lifecycle do not. When the lifecycle starts, the rest is up.
    harness.onStep = [&host](const QString &step) {
        if (step == QStringLiteral("account runtime")) {
            EXPECT_NE(host.updateController(), nullptr);
            EXPECT_NE(host.featureConfigRuntime(), nullptr);
            EXPECT_NE(host.supportPresenter(), nullptr);
            EXPECT_EQ(host.crashService(), nullptr);
            EXPECT_EQ(host.lifecycle(), nullptr);
        } else {
            EXPECT_NE(host.diagnosticService(), nullptr);
            EXPECT_NE(host.crashService(), nullptr);
            EXPECT_NE(host.feedbackSurfaceController(), nullptr);
            EXPECT_NE(host.accountSurfaceController(), nullptr);
            ASSERT_NE(host.lifecycle(), nullptr);
            // The main window's first frame shows the account signed out; the account itself is followed later.
            EXPECT_EQ(host.lifecycle()->identity(), identity(ModAccountState::signedOut(), true));
        }
    };

    runTask(host.bootstrap({}));

    EXPECT_EQ(harness.steps, (QStringList{QStringLiteral("account runtime"), QStringLiteral("lifecycle started")}));
    EXPECT_TRUE(host.feedbackIncludesDiagnostics());
    // After start, the identity moves from signed out to the title of the account created in the
    // harness.
    ASSERT_TRUE(runUntil(
        [&] { return host.lifecycle()->identity() && host.lifecycle()->identity()->title == QStringLiteral("Ada"); }));
    EXPECT_EQ(host.lifecycle()->identity(), identity(currentState(host), true));
    // Crash capture has been told the signed-in account's number.
    EXPECT_EQ(HostTesting::crashRuntime()->accountNo(), HostTesting::accountNo);
    EXPECT_TRUE(harness.alerts.isEmpty());
}

TEST(HostStartupTest, AFailedStartFollowsNoIdentityBeyondTheSignedOutFirstFrame)
{
    HostTesting::HostHarness harness;
    harness.signIn();
    // A throwing lifecycle start must not bring the host down. It must yield exactly one alert.
    harness.onLifecycleStart = [] { throw std::runtime_error("the configuration store cannot be opened"); };
    BerthixApplicationHost host(HostTesting::crashRuntime(), harness.seams());

    runTask(host.bootstrap({}));
    ASSERT_EQ(currentState(host).session->accountNo, HostTesting::accountNo);
    // The account is signed in and crash capture follows it. Only the shown identity stays at the
    // signed-out first frame.
    ASSERT_TRUE(runUntil([&] { return HostTesting::crashRuntime()->accountNo() == HostTesting::accountNo; }));

    EXPECT_EQ(host.lifecycle()->identity(), identity(ModAccountState::signedOut(), true));
    EXPECT_EQ(harness.alerts.size(), 1);
}

TEST(HostStartupTest, WithTheBackendSwitchedOffEverythingIsBuiltAndTheProviderIsUnavailable)
{
    HostTesting::HostHarness harness;
    // This property list turns the backend switch off. The login provider then reports
    // unavailable, the identity resolves without a provider, and the backend sees no request.
    harness.informationPropertyList = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                      "<key>CorvaneBackendEnabled</key><false/></dict></plist>";
    BerthixApplicationHost host(HostTesting::crashRuntime(), harness.seams());

    runTask(host.bootstrap({}));

    EXPECT_NE(host.accountRuntime(), nullptr);
    EXPECT_NE(host.supportPresenter(), nullptr);
    EXPECT_NE(host.feedbackSurfaceController(), nullptr);
    EXPECT_NE(host.accountSurfaceController(), nullptr);
    EXPECT_NE(host.crashService(), nullptr);
    EXPECT_FALSE(host.accountRuntime()->initialSnapshot().loginProviderAvailability.isAvailable());
    ASSERT_TRUE(runUntil([&] { return host.lifecycle()->identity().has_value(); }));
    EXPECT_EQ(host.lifecycle()->identity(), identity(ModAccountState::signedOut(), false));
    EXPECT_TRUE(harness.backend.server().seenRequests().isEmpty());
}

// Kept at namespace scope because qInstallMessageHandler takes a plain function pointer, which a
// capturing lambda cannot become.
QStringList uncaughtTaskErrors;

void keepUncaughtTaskErrors(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (message.contains(QStringLiteral("uncaught exception")))
        uncaughtTaskErrors.append(message);
}

TEST(HostStartupTest, WithoutABackendAddressTheFirstRefreshesEndQuietly)
{
    HostTesting::HostHarness harness;
    BerthixApplicationHost::Seams seams = harness.seams();
    // The application's switch is on, but no backend address was found: the environment's backend is off.
    seams.environment = [&harness] {
        const QZAppEnvironment live = harness.backend.environment();
        // The two-argument environment keeps the state directory and identity but carries no
        // backend address.
        return QZAppEnvironment(live.stateDirectory(), live.identity());
    };
    uncaughtTaskErrors.clear();
    // The previous handler is restored only after the block below destroys the host, so messages
    // logged during teardown are caught too.
    const QtMessageHandler previous = qInstallMessageHandler(keepUncaughtTaskErrors);
    {
        BerthixApplicationHost host(HostTesting::crashRuntime(), seams);
        runTask(host.bootstrap({}));
        ASSERT_TRUE(runUntil([&] { return host.lifecycle()->identity().has_value(); }));
        // Activation and opening the account section each start a refresh of their own, alongside
        // the launch's.
        host.applicationDidBecomeActive();
        host.supportPresenter()->present(ModSupportSection::account);
        // Every refresh the launch, the activation and the account section start is settled within a few turns.
        for (int turn = 0; turn < 20; ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(host.lifecycle()->identity(), identity(ModAccountState::signedOut(), false));
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(uncaughtTaskErrors.isEmpty()) << uncaughtTaskErrors.join(QLatin1Char('\n')).toStdString();
}

TEST(HostStartupTest, WithoutALogStoreThereIsNoDiagnosticServiceAndFeedbackOffersNoDiagnostics)
{
    HostTesting::HostHarness harness;
    const QString stateFolder = harness.backend.environment().stateDirectory();
    ASSERT_TRUE(QDir().mkpath(stateFolder));
    // A file at the log folder's path blocks the log store. Everything except the diagnostic
    // service must still be built.
    QFile blocker(stateFolder + QStringLiteral("/Diagnostics"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    BerthixApplicationHost host(HostTesting::crashRuntime(), harness.seams());

    runTask(host.bootstrap({}));

    EXPECT_EQ(host.diagnosticService(), nullptr);
    EXPECT_FALSE(host.feedbackIncludesDiagnostics());
    EXPECT_NE(host.feedbackSurfaceController(), nullptr);
    EXPECT_NE(host.crashService(), nullptr);
    EXPECT_NE(host.lifecycle(), nullptr);
}

TEST(HostStartupTest, AStartCancelledEarlyBuildsNothingBeyondTheLogStore)
{
    HostTesting::HostHarness harness;
    BerthixApplicationHost host(HostTesting::crashRuntime(), harness.seams());
    std::stop_source stop;
    // Stopping before bootstrap begins means no step is recorded and neither runtime is built.
    // Termination can still be prepared.
    stop.request_stop();

    runTask(host.bootstrap({{}, stop.get_token()}));

    EXPECT_TRUE(harness.steps.isEmpty());
    EXPECT_EQ(host.accountRuntime(), nullptr);
    EXPECT_EQ(host.lifecycle(), nullptr);
    EXPECT_TRUE(BerthixTesting::runTask(host.prepareForTermination()));
}

TEST(HostStartupTest, TheCrashCaptureFollowsSignInAndSignOut)
{
    HostTesting::HostHarness harness;
    harness.prepareSignInByPassword();
    BerthixApplicationHost host(HostTesting::crashRuntime(), harness.seams());
    runTask(host.bootstrap({}));
    ASSERT_TRUE(runUntil([&] { return host.lifecycle()->identity().has_value(); }));
    // Before login, crash capture carries no account.
    EXPECT_EQ(HostTesting::crashRuntime()->accountNo(), std::nullopt);

    runTask(host.accountRuntime()->services().loginCoordinator->login());
    ASSERT_TRUE(runUntil([&] { return HostTesting::crashRuntime()->accountNo() == HostTesting::accountNo; }));
    const ModAccountState signedIn = currentState(host);
    ASSERT_TRUE(signedIn.session);
    ASSERT_TRUE(runUntil([&] { return host.lifecycle()->identity() == identity(signedIn, true); }));

    // Logging out clears crash capture's account, and the shown identity returns to signed out
    // with the provider available.
    runTask(host.accountRuntime()->services().accountClient->logout());
    ASSERT_TRUE(runUntil([&] { return !HostTesting::crashRuntime()->accountNo().has_value(); }));
    ASSERT_TRUE(runUntil([&] { return host.lifecycle()->identity() == identity(ModAccountState::signedOut(), true); }));
}

TEST(HostLanguageTest, ALanguageChangeResolvesTheIdentityAgainOnlyWithALifecycle)
{
    HostTesting::HostHarness harness;
    harness.signIn();
    BerthixApplicationHost host(HostTesting::crashRuntime(), harness.seams());
    // Called before bootstrap, when there is no lifecycle yet; it must leave start-up unaffected.
    host.refreshLocalization({});
    runTask(host.bootstrap({}));
    // The refresh that follows start-up renames the account as the backend knows it: the identity to come back to is
    // the one after it.
    ASSERT_TRUE(runUntil([&] { return currentState(host).lastRefreshedAt.has_value(); }));
    const ModUserIdentityPresentation signedIn = identity(currentState(host), true);
    ASSERT_TRUE(runUntil([&] { return host.lifecycle()->identity() == signedIn; }));
    const ModUserIdentityPresentation stale(QStringLiteral("stale"), QString(), QZStatusTone::neutral, std::nullopt);
    // Overwriting with a stale identity means that only a fresh resolve after the language change
    // can bring back the signed-in one.
    host.lifecycle()->updateIdentity(stale);

    host.refreshLocalization({});

    ASSERT_TRUE(runUntil([&] { return host.lifecycle()->identity() == signedIn; }));
}

TEST(HostTerminationTest, StopReleasesTheLifecycleAndTheAccountAndMayRunTwice)
{
    HostTesting::HostHarness harness;
    BerthixApplicationHost host(HostTesting::crashRuntime(), harness.seams());
    // Reopen is answered with true even before bootstrap.
    EXPECT_TRUE(host.applicationShouldHandleReopen({}));
    runTask(host.bootstrap({}));
    ASSERT_NE(host.lifecycle(), nullptr);

    EXPECT_TRUE(runTask(host.prepareForTermination()));
    host.cancelPendingOperations();
    // After stop, the lifecycle and account runtime are gone, and a second cancel and stop change
    // nothing. Crash service outlives stop.
    runTask(host.stop());
    EXPECT_EQ(host.lifecycle(), nullptr);
    EXPECT_EQ(host.accountRuntime(), nullptr);
    host.cancelPendingOperations();
    runTask(host.stop());
    EXPECT_NE(host.crashService(), nullptr);

    // Releasing diagnostics is the separate, later step that drops the crash and diagnostic
    // services.
    host.releaseDiagnostics();
    EXPECT_EQ(host.crashService(), nullptr);
    EXPECT_EQ(host.diagnosticService(), nullptr);
}

} // namespace
