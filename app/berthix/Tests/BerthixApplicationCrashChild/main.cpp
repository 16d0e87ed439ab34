// The application's coordinator over the host root of BERTHIX_HOST_ROOT and the state folder of its first argument,
// run until it has done what its second argument names and then held there, printing "ready", for a test that kills
// it at that moment. Every scenario but "recover" says "started" before its step and waits for a line from the test,
// which arranges its kill point (or fills the state folder's disk) meanwhile. A step that fails says "failed: " and
// the error the user was shown, and the child holds there.
//   icon <icon file>   applies the reversed profile to the Dock, then the icon file to the profile's first
//                      application;
//   alias <icon file>  applies the icon file to the profile's first system application, which takes an alias bundle;
//   batch [n]          applies a style to the profile's applications and stops after the n-th one (the second when
//                      not given);
//   restore-all [n]    styles the profile's applications, then, as its step, restores every system icon, stopping
//                      after the n-th application or, without n, once the restore has ended;
//   undo [n]           does what "restore-all" does to its end, then, as its step, undoes it, stopping as
//                      "restore-all" does;
//   profile            applies the reversed profile to the Dock;
//   quit <icon file>   does what "icon" does, then, as its step, quits;
//   recover            starts as the next run after a kill does, says "synced" once the active profile is on the
//                      Dock, names every configured icon missing from its application and every alias bundle no
//                      configuration holds, then quits through the restore road and ends, saying "restored" or
//                      "not restored".
// Only the saves the product makes at once reach the disk: the debounced ones wait on a clock that never moves.

#include <BerthixApplication/Coordinator/BerthixAppAdapters.h>
#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/IconManagement/BerthixStyleCoordinator.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>
#include <BerthixSystem/Icons/BerthixAliasAppManager.h>
#include <BerthixUI/Localization/DomainPresentation.h>
#include <BerthixUI/MainWindow/UnsavedChangesResolution.h>
#include <HostPlatform/Workspace/CustomIcons.h>

#include <BaseConcurrencyImpl/QZDefaultAppSchedulers.h>
#include <BaseInject/QZAppEnvironment.h>
#include <BerthixDomain/DockLayoutEditor.h>
#include <BerthixSystem/Config/BerthixConfigStore.h>
#include <HostPaths/HostPaths.h>
#include <PlatformAsync/ManualClock.h>
#include <PlatformAsync/TaskHandle.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <unistd.h>

namespace {

// Tells the test and waits for its kill.
[[noreturn]] void holdForTheKill()
{
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    while (true)
        ::pause();
}

// Says "started" and waits for a line on standard input: the test arranges its kill point from outside meanwhile.
void awaitTheTest()
{
    std::fputs("started\n", stdout);
    std::fflush(stdout);
    std::array<char, 16> line{};
    if (!std::fgets(line.data(), static_cast<int>(line.size()), stdin))
        std::fputs("the test went away\n", stderr);
}

// The sheets the coordinator raises, reduced to the last error the user was shown.
class ShownErrors final : public BerthixAppDialogs
{
public:
    void showError(const BerthixStatus &status) override { last = BerthixUI::localizedText(status); }
    void showMessage(const QString &title, const QString &message) override
    {
        last = title + QStringLiteral(": ") + message;
    }
    QCoro::Task<BerthixUnsavedChangesResolution> resolveUnsavedChanges() override
    {
        co_return BerthixUnsavedChangesResolution::discard;
    }
    void showRestorationProgress(BerthixRestorationStage) override {}
    void showRestorationFailure(const BerthixStatus &status, std::function<void()>, std::function<void()>) override
    {
        last = BerthixUI::localizedText(status);
    }
    void dismissRestorationProgress() override {}

    QString last;
};

// Tells the test the error a step ended with, and waits for the kill.
[[noreturn]] void failed(const QString &error)
{
    std::puts(qPrintable(QStringLiteral("failed: ") + error));
    holdForTheKill();
}

// The error the user was shown: the last sheet's, else the status line's.
QString shownError(const BerthixAppCoordinator &coordinator)
{
    const auto *sheets = static_cast<const ShownErrors *>(coordinator.adapters().surfaces.dialogs.get());
    return !sheets->last.isEmpty()
               ? sheets->last
               : BerthixUI::localizedText(coordinator.adapters().configStore->runtimeState().status);
}

QCoro::Task<void> applyReversedProfile(BerthixAppCoordinator &coordinator)
{
    BerthixRuntime &runtime = *coordinator.adapters().configStore;
    QList<BerthixDockLayoutItem> items = runtime.activeProfile().dockLayout;
    std::reverse(items.begin(), items.end());
    runtime.setActiveDockItems(items);
    std::optional<QString> unsaved;
    try {
        QCoro::Task<void> saving = runtime.persistNow();
        co_await std::move(saving);
    } catch (const std::exception &error) {
        unsaved = QString::fromUtf8(error.what());
    }
    if (unsaved)
        failed(*unsaved);
    QCoro::Task<bool> syncing = coordinator.syncNow(BerthixOperationContext{}, std::nullopt, false, false);
    if (!co_await std::move(syncing))
        failed(shownError(coordinator));
}

QCoro::Task<void> setIcon(BerthixAppCoordinator &coordinator, const QString &bundleID, const QString &iconFile)
{
    QCoro::Task<void> setting = coordinator.setCustomIcon(bundleID, iconFile);
    co_await std::move(setting);
    const BerthixGlobalIconConfig icons = coordinator.adapters().configStore->globalIconConfig();
    if (!icons.customIcons.contains(bundleID) || icons.pendingIconApplications.contains(bundleID))
        failed(shownError(coordinator));
}

// Holds for the kill once a batch has changed its n-th application; without n the batch runs to its end.
BerthixStyleCoordinator::OnEvent killedAfter(std::optional<int> applications)
{
    return [applications, changed = 0](const BerthixIconBatchEvent &event) mutable {
        const auto *finished = std::get_if<BerthixIconBatchEvent::ItemFinished>(&event.value());
        if (finished && !std::holds_alternative<BerthixIconBatchItemOutcome::Failed>(finished->outcome.value())
            && ++changed == applications)
            holdForTheKill();
    };
}

std::optional<int> count(const QString &argument)
{
    bool valid = false;
    const int value = argument.toInt(&valid);
    return valid ? std::optional<int>(value) : std::nullopt;
}

// A batch as the icon style page runs it: the management session first, the application-wide follow-up after. Each
// task is held in a variable of its own while it is awaited, as everywhere in the application.
QCoro::Task<void> runBatch(BerthixAppCoordinator &coordinator,
                           std::function<QCoro::Task<BerthixStyleBatchResult>()> batch)
{
    QCoro::Task<bool> opening = coordinator.ensureManagementSessionOrShowError();
    if (!co_await std::move(opening))
        std::fputs("the management session could not be opened\n", stderr);
    QCoro::Task<BerthixStyleBatchResult> running = batch();
    BerthixStyleBatchResult result = co_await std::move(running);
    if (result.failedCount > 0)
        failed(BerthixUI::localizedText(result.status));
    QCoro::Task<void> finishing = coordinator.finalizeStyleBatch(std::move(result));
    co_await std::move(finishing);
}

// What the fresh start left that it should not have, one line each: a configured icon neither on its application nor
// on its alias bundle, and an alias bundle that no configuration holds.
QStringList leftovers(const BerthixAppCoordinator &coordinator)
{
    const BerthixRuntime &runtime = *coordinator.adapters().configStore;
    const BerthixGlobalIconConfig icons = runtime.globalIconConfig();
    QStringList found;
    QSet<QString> aliases;
    for (auto it = icons.customIcons.cbegin(); it != icons.customIcons.cend(); ++it) {
        if (icons.pendingIconApplications.contains(it.key()))
            continue;
        const QString alias = icons.aliasAppMappings.value(it.key());
        aliases.insert(QFileInfo(alias).canonicalFilePath());
        const std::optional<BerthixDockApp> app = coordinator.findApp(it.key().text());
        const QString carrier = !alias.isEmpty() ? alias : app ? app->path() : QString();
        if (carrier.isEmpty() || !HostPlatform::CustomIcons::hasCustomIcon(carrier))
            found.append(QStringLiteral("configured icon missing: ") + it.key().text());
    }
    const QDir aliasFolder(BerthixAliasAppManager(runtime.configDirectory()).aliasDirectory());
    for (const QFileInfo &bundle :
         aliasFolder.entryInfoList({QStringLiteral("*.app")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!aliases.contains(bundle.canonicalFilePath()))
            found.append(QStringLiteral("orphaned alias bundle: ") + bundle.fileName());
    }
    return found;
}

QCoro::Task<void> recover(BerthixAppCoordinator &coordinator)
{
    const BerthixRuntime &runtime = *coordinator.adapters().configStore;
    if (std::holds_alternative<BerthixDockSyncState::Applied>(runtime.runtimeState().dockSyncState.value()))
        std::fputs("synced\n", stdout);
    for (const QString &line : leftovers(coordinator))
        std::puts(qPrintable(line));
    const bool restored = co_await coordinator.prepareForTermination();
    std::fputs(restored ? "restored\n" : "not restored\n", stdout);
    std::fflush(stdout);
}

QCoro::Task<void> run(std::shared_ptr<BerthixAppCoordinator> coordinator, QStringList arguments)
{
    co_await coordinator->start();
    const QList<BerthixDockApp> apps = BerthixDockLayoutEditor::apps(coordinator->configuredDockItems());
    const QString scenario = arguments.value(0);
    const std::shared_ptr<BerthixStyleCoordinator> styles = coordinator->styleCoordinator();
    if (scenario == QStringLiteral("recover")) {
        co_await recover(*coordinator);
        QCoreApplication::exit(0);
        co_return;
    }
    if (scenario == QStringLiteral("profile")) {
        awaitTheTest();
        co_await applyReversedProfile(*coordinator);
        holdForTheKill();
    }
    if ((scenario == QStringLiteral("icon") || scenario == QStringLiteral("quit")) && !apps.isEmpty()) {
        if (scenario == QStringLiteral("icon"))
            awaitTheTest();
        co_await applyReversedProfile(*coordinator);
        co_await setIcon(*coordinator, apps.first().bundleID(), arguments.value(1));
        if (scenario == QStringLiteral("quit")) {
            awaitTheTest();
            QCoro::Task<bool> quitting = coordinator->prepareForTermination();
            if (!co_await std::move(quitting))
                failed(shownError(*coordinator));
        }
        holdForTheKill();
    }
    const auto system = std::find_if(apps.cbegin(), apps.cend(), [](const BerthixDockApp &app) {
        return BerthixAliasAppManager::isSystemApp(app.path());
    });
    if (scenario == QStringLiteral("alias") && system != apps.cend()) {
        awaitTheTest();
        co_await setIcon(*coordinator, system->bundleID(), arguments.value(1));
        holdForTheKill();
    }
    const std::optional<int> stop = count(arguments.value(1));
    if (scenario == QStringLiteral("batch")) {
        awaitTheTest();
        QCoro::Task<void> styling = runBatch(*coordinator, [&] {
            return styles->apply(BerthixIconStyleID::sakura, apps, false, {}, killedAfter(stop.value_or(2)));
        });
        co_await std::move(styling);
    }
    if (scenario == QStringLiteral("restore-all") || scenario == QStringLiteral("undo")) {
        const bool undo = scenario == QStringLiteral("undo");
        QCoro::Task<void> styling =
            runBatch(*coordinator, [&] { return styles->apply(BerthixIconStyleID::sakura, apps); });
        co_await std::move(styling);
        if (!undo)
            awaitTheTest();
        QCoro::Task<void> restoring =
            runBatch(*coordinator, [&] { return styles->reset(apps, {}, killedAfter(undo ? std::nullopt : stop)); });
        co_await std::move(restoring);
        if (undo) {
            awaitTheTest();
            QCoro::Task<void> undoing =
                runBatch(*coordinator, [&] { return styles->undoLastReset(killedAfter(stop)); });
            co_await std::move(undoing);
        }
        holdForTheKill();
    }
    std::fputs("nothing to do\n", stderr);
    QCoreApplication::exit(2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.size() < 2)
        return 2;
    const auto schedulers = QZDefaultAppSchedulers::live();
    const auto clock = std::make_shared<PlatformAsync::ManualClock>();
    const HostPaths host = HostPaths::processDefault();
    auto store =
        std::make_shared<BerthixConfigStore>(std::nullopt, QZAppEnvironment(arguments.at(0)), QStringLiteral("Studio"));
    const auto runtime = BerthixRuntime::make(store, schedulers, clock);
    BerthixAppAdapters adapters = BerthixAppAdapters::live(runtime, schedulers, clock, host);
    adapters.surfaces.dialogs = std::make_shared<ShownErrors>();
    const auto coordinator = BerthixAppCoordinator::make(std::move(adapters));
    PlatformAsync::spawn([coordinator, arguments](std::stop_token) { return run(coordinator, arguments.mid(1)); });
    return application.exec();
}
