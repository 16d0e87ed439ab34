/*
 * Implements the harness. seams starts from the live set and replaces each outside effect with a
 * capture into the harness's public fields: the property list, the temporary backend's
 * environment, a recording lifecycle start and login, alert and notice collectors, in-memory
 * account stores and the activity flag. liveSeams keeps those captures but puts back the real
 * lifecycle start over a seeded root. crashRuntime and savePanel are process-wide lookups shared
 * by every test.
 */
#include "HostTestSupport.h"

#include <BaseConcurrencyImpl/QZDefaultAppSchedulers.h>
#include <BaseCrash/QZCrashCaptureRuntime.h>
#include <BaseNetwork/QZURLSessionHTTPClient.h>
#include <HostRoots/HostRootGenerator.h>
#include <ModAccount/ModAccountSessionVault.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <TestSupport/RunTask.h>

#include <gtest/gtest.h>

namespace HostTesting {

// Function-local statics are built on the first call and shared by every test afterwards. The
// folder is declared first, so it is destroyed after the runtime that writes into it.
std::shared_ptr<QZCrashCaptureRuntime> crashRuntime()
{
    static QTemporaryDir folder;
    static const std::shared_ptr<QZCrashCaptureRuntime> runtime = QZCrashCaptureRuntime::install(folder.path());
    return runtime;
}

// Only a visible panel counts, so a rejected dialog that still exists returns null.
QFileDialog *savePanel()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("Berthix.DiagnosticsExport.SavePanel") && widget->isVisible())
            return static_cast<QFileDialog *>(widget);
    }
    return nullptr;
}

// By default the backend switch is on. answerPage answers the e-mail page with the harness
// address, the password page with its password, and cancels any other page.
HostHarness::HostHarness()
    : informationPropertyList("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                              "<key>CorvaneBackendEnabled</key><true/></dict></plist>")
    , answerPage([](const ModAccountEmailPromptState &state) {
        using Result = ModAccountEmailPromptResult;
        if (std::holds_alternative<ModAccountEmailPromptState::Email>(state.value))
            return Result{Result::ContinueEmail{email}};
        if (std::holds_alternative<ModAccountEmailPromptState::Password>(state.value))
            return Result{Result::SubmitPassword{password}};
        return Result{Result::Cancel{}};
    })
{
}

// Twenty turns, each waiting at most 5 ms for events.
HostHarness::~HostHarness()
{
    // A cancelled request ends over several turns of the loop (the reply, then each awaiting coroutine).
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The second stop catches processes started by jobs that ran while the lanes settled, within the
// 10-second limit.
void HostHarness::endRootProcesses()
{
    // Ended first, a stand-in left hanging lets the job that waits on it end.
    HostRoots::stopRootProcesses(backend.paths());
    EXPECT_TRUE(BerthixTesting::runTask(QZDefaultAppSchedulers::settleLanes(std::chrono::seconds(10))));
    HostRoots::stopRootProcesses(backend.paths());
}

BerthixApplicationHost::Seams HostHarness::liveSeams()
{
    // Seeds the backend root with its skeleton, its programs and an empty domain before the host
    // can look at it.
    const HostRoots::HostRootGenerator generator(backend.paths());
    generator.createSkeleton();
    generator.installStandIns();
    generator.writeDockDomain({});
    BerthixApplicationHost::Seams live = seams();
    live.startLifecycle = BerthixApplicationHost::Seams::live().startLifecycle;
    // Clearing loginParts means the harness's recording login is not used.
    live.loginParts = {};
    return live;
}

BerthixApplicationHost::Seams HostHarness::seams()
{
    BerthixApplicationHost::Seams seams = BerthixApplicationHost::Seams::live();
    seams.informationPropertyList = [this] { return informationPropertyList; };
    seams.environment = [this] { return backend.environment(); };
    // The step is recorded before onLifecycleStart runs, so a start that throws still appears in
    // steps.
    seams.startLifecycle = [this](BerthixLifecycle &, std::stop_token) -> QCoro::Task<void> {
        record(QStringLiteral("lifecycle started"));
        onLifecycleStart();
        co_return;
    };
    seams.loginParts = [this](const QZAppEnvironment &environment,
                              const ModAccountRuntime::Dependencies &dependencies) {
        record(QStringLiteral("account runtime"));
        // The login is built with the harness prompt; the boolean callback is ignored.
        return ModAccountRuntime::emailLogin(prompt(), [](bool) {})(environment, dependencies);
    };
    seams.presentError = [this](const QString &domain, int code, const QString &description) {
        alerts.append({domain, code, description});
    };
    seams.presentNotice = [this](QWidget *, const QString &title, const QString &message) {
        notices.append({title, message});
    };
    // accountStore is shared with the harness, so a session written by signIn is what the host
    // reads. Each call gets a fresh credential store.
    seams.accountDependencies = [this] {
        ModAccountRuntime::Dependencies dependencies = ModAccountRuntime::Dependencies::live();
        dependencies.accountStore = accountStore;
        dependencies.credentialStore = std::make_shared<QZInMemorySecureValueStore>();
        return dependencies;
    };
    // Every seam captures this, so the harness must outlive any host built from them.
    seams.isApplicationActive = [this] { return isActive; };
    return seams;
}

void HostHarness::record(const QString &step)
{
    steps.append(step);
    // steps is appended first, so onStep already sees its own step there.
    onStep(step);
}

ModAccountEmailLoginProvider::Prompt HostHarness::prompt()
{
    // answerPage is read at each prompt, so a test may replace it after the seams were taken.
    return [this](QString, ModAccountEmailPromptState state) -> QCoro::Task<ModAccountEmailPromptResult> {
        co_return answerPage(state);
    };
}

void HostHarness::prepareSignInByPassword()
{
    // Creates the account at the backend with the harness number, address and password, so the
    // prompt's answers can sign in.
    backend.accounts().create(
        {accountNo, QStringLiteral("berthix"), QStringLiteral("EMAIL"), email, QStringLiteral("Ada"), QString()},
        password);
}

void HostHarness::signIn()
{
    prepareSignInByPassword();
    // Registers the token with the backend, then stores the session as compact JSON under the
    // vault's key, as a finished sign-in would have.
    backend.accounts().addSession(accountNo, sessionToken);
    const ModAccountSession session{QStringLiteral("berthix"), accountNo,   sessionToken, QStringLiteral("EMAIL"),
                                    QStringLiteral("Ada"),     std::nullopt};
    accountStore->setValue(
        ModAccountSessionVault::itemKey,
        QJsonDocument(QJsonObject{{QStringLiteral("session"), session.toJson()}}).toJson(QJsonDocument::Compact));
}

} // namespace HostTesting
