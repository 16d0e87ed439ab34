/*
 * A child process for crash tests. run picks the scenario named by its first argument, does any
 * setup, says "started" and waits for a line on standard input, performs the step through the
 * coordinator, then prints "ready" and sleeps until the test kills it. The steps follow the
 * application's own paths: saveChange edits and persists the runtime, applyReversedProfile also
 * syncs the Dock, and runBatch opens the management session, runs a style batch and finalizes it.
 * A failing step prints "failed: " with the error shownError finds and holds too. "recover"
 * reports the sync state and leftovers and quits through prepareForTermination.
 */
#include "CrashScenarios.h"

#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/IconManagement/BerthixStyleCoordinator.h>
#include <BerthixApplication/Reporting/BerthixErrorStatus.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>
#include <BerthixSystem/Icons/BerthixAliasAppManager.h>
#include <BerthixUI/Localization/DomainPresentation.h>
#include <BerthixUI/MainWindow/UnsavedChangesResolution.h>
#include <HostPlatform/Workspace/CustomIcons.h>

#include <BaseLocalization/QZLocalizationCenter.h>
#include <BerthixDomain/DockLayoutEditor.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <unistd.h>

namespace BerthixCrashScenarios {

namespace {

// Tells the test and waits for its kill.
[[noreturn]] void holdForTheKill()
{
    // Standard output is usually a pipe to the test, so it is flushed for the test to see the line
    // at once.
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    // pause() returns after any handled signal, so the loop keeps the process parked until a
    // signal ends it.
    while (true)
        ::pause();
}

// Says "started" and waits for a line on standard input: the test arranges its kill point from outside meanwhile.
void awaitTheTest()
{
    std::fputs("started\n", stdout);
    std::fflush(stdout);
    // fgets reads at most 15 characters or up to a newline. End of input means the test closed the
    // pipe; the child notes it on standard error and goes on.
    std::array<char, 16> line{};
    if (!std::fgets(line.data(), static_cast<int>(line.size()), stdin))
        std::fputs("the test went away\n", stderr);
}

// Tells the test the error a step ended with, and waits for the kill.
[[noreturn]] void failed(const QString &error)
{
    // The fflush inside holdForTheKill also pushes this line out.
    std::puts(qPrintable(QStringLiteral("failed: ") + error));
    holdForTheKill();
}

// The error the user was shown: the last sheet's where the sheets are recorded, else a failed Dock synchronisation's
// (which the menu-bar item shows), else the status line's.
QString shownError(const BerthixAppCoordinator &coordinator)
{
    // The cast gives null when the coordinator's dialogs are not a ShownErrors, which is the case
    // when the child shows real windows.
    const auto *sheets = dynamic_cast<const ShownErrors *>(coordinator.adapters().surfaces.dialogs.get());
    if (sheets && !sheets->last.isEmpty())
        return sheets->last;
    const BerthixRuntimeState &state = coordinator.adapters().configStore->runtimeState();
    if (const auto *failed = std::get_if<BerthixDockSyncState::Failed>(&state.dockSyncState.value()))
        return BerthixUI::localizedText(failed->status);
    return BerthixUI::localizedText(state.status);
}

// Changes the stored configuration and saves it at once, as the profile commands do.
QCoro::Task<void> saveChange(BerthixAppCoordinator &coordinator, std::function<bool(BerthixRuntime &)> change)
{
    BerthixRuntime &runtime = *coordinator.adapters().configStore;
    // failed never returns, so a refused change never reaches the save.
    if (!change(runtime))
        failed(QStringLiteral("the change was refused"));
    std::optional<QString> unsaved;
    try {
        QCoro::Task<void> saving = runtime.persistNow();
        co_await std::move(saving);
    } catch (const std::exception &) {
        // Told as the saved layout's sheet tells it, never as the store's own text.
        unsaved = BerthixUI::localizedText(localizedStatusFor(std::current_exception()));
    }
    if (unsaved)
        failed(*unsaved);
}

// Always returns true, so saveChange never refuses it; items [A, B, C] become [C, B, A].
bool reverseTheActiveLayout(BerthixRuntime &runtime)
{
    QList<BerthixDockLayoutItem> items = runtime.activeProfile().dockLayout;
    std::reverse(items.begin(), items.end());
    runtime.setActiveDockItems(items);
    return true;
}

QCoro::Task<void> applyReversedProfile(BerthixAppCoordinator &coordinator)
{
    QCoro::Task<void> saving = saveChange(coordinator, reverseTheActiveLayout);
    co_await std::move(saving);
    QCoro::Task<bool> syncing = coordinator.syncNow(BerthixOperationContext{}, std::nullopt, false, false);
    // A false result from the sync means it did not succeed, and the child reports the error the
    // user was shown.
    if (!co_await std::move(syncing))
        failed(shownError(coordinator));
}

QCoro::Task<void> setIcon(BerthixAppCoordinator &coordinator, const QString &bundleID, const QString &iconFile)
{
    QCoro::Task<void> setting = coordinator.setCustomIcon(bundleID, iconFile);
    co_await std::move(setting);
    const BerthixGlobalIconConfig icons = coordinator.adapters().configStore->globalIconConfig();
    // The icon counts as set only when it is configured and no longer pending.
    if (!icons.customIcons.contains(bundleID) || icons.pendingIconApplications.contains(bundleID))
        failed(shownError(coordinator));
}

// Holds for the kill once a batch has changed its n-th application; without n the batch runs to its end.
BerthixStyleCoordinator::OnEvent killedAfter(std::optional<int> applications)
{
    // Counts ItemFinished events whose outcome is not Failed. With killedAfter(2), the first
    // success makes changed 1 and the second makes it 2, which equals the target and holds. With
    // nullopt the comparison is never true.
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
    // An empty or non-numeric argument is not valid, so count gives nullopt: "3" gives 3, "" gives
    // nothing.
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
    // Any failed item ends the scenario before the batch is finalized.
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
        // Pending icons have not reached their applications yet, so they are not checked.
        if (icons.pendingIconApplications.contains(it.key()))
            continue;
        const QString alias = icons.aliasAppMappings.value(it.key());
        // Canonical paths let these entries match the alias folder's bundles however the paths
        // were spelled.
        aliases.insert(QFileInfo(alias).canonicalFilePath());
        const std::optional<BerthixDockApp> app = coordinator.findApp(it.key().text());
        // The icon is looked for on the alias bundle if one is mapped, else on the application's
        // path, else nowhere, which counts as missing.
        const QString carrier = !alias.isEmpty() ? alias : app ? app->path() : QString();
        if (carrier.isEmpty() || !HostPlatform::CustomIcons::hasCustomIcon(carrier))
            found.append(QStringLiteral("configured icon missing: ") + it.key().text());
    }
    // Every *.app directory in the alias folder must belong to some configured icon's alias.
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
    // "synced" is printed only when the Dock sync state is Applied.
    if (std::holds_alternative<BerthixDockSyncState::Applied>(runtime.runtimeState().dockSyncState.value()))
        std::fputs("synced\n", stdout);
    for (const QString &line : leftovers(coordinator))
        std::puts(qPrintable(line));
    const bool restored = co_await coordinator.prepareForTermination();
    std::fputs(restored ? "restored\n" : "not restored\n", stdout);
    std::fflush(stdout);
}

} // namespace

void ShownErrors::showError(const BerthixStatus &status)
{
    last = BerthixUI::localizedText(status);
}

void ShownErrors::showMessage(const QString &title, const QString &message)
{
    last = title + QStringLiteral(": ") + message;
}

QCoro::Task<BerthixUnsavedChangesResolution> ShownErrors::resolveUnsavedChanges()
{
    // Always discards, so quitting never waits on a question about unsaved changes.
    co_return BerthixUnsavedChangesResolution::discard;
}

// The retry and return callbacks are ignored; only the status is recorded.
void ShownErrors::showRestorationFailure(const BerthixStatus &status, std::function<void()>, std::function<void()>)
{
    last = BerthixUI::localizedText(status);
}

QCoro::Task<void> run(std::shared_ptr<BerthixAppCoordinator> coordinator, QStringList arguments)
{
    // The applications are taken from the configured Dock items before any scenario runs.
    const QList<BerthixDockApp> apps = BerthixDockLayoutEditor::apps(coordinator->configuredDockItems());
    const QString scenario = arguments.value(0);
    const std::shared_ptr<BerthixStyleCoordinator> styles = coordinator->styleCoordinator();
    if (scenario == QStringLiteral("recover")) {
        co_await recover(*coordinator);
        // "recover" is the one scenario that ends with status 0.
        QCoreApplication::exit(0);
        co_return;
    }
    if (scenario == QStringLiteral("profile")) {
        awaitTheTest();
        co_await applyReversedProfile(*coordinator);
        // holdForTheKill never returns, so each matched branch ends here and later checks are not
        // reached.
        holdForTheKill();
    }
    // "icon" and "quit" need at least one application; with none, control falls through to the end
    // and exits with status 2.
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
    // Finds the first application that isSystemApp accepts. "alias" runs only when one exists.
    const auto system = std::find_if(apps.cbegin(), apps.cend(), [](const BerthixDockApp &app) {
        return BerthixAliasAppManager::isSystemApp(app.path());
    });
    if (scenario == QStringLiteral("alias") && system != apps.cend()) {
        awaitTheTest();
        co_await setIcon(*coordinator, system->bundleID(), arguments.value(1));
        holdForTheKill();
    }
    if (scenario == QStringLiteral("layout")) {
        awaitTheTest();
        QCoro::Task<void> saving = saveChange(*coordinator, reverseTheActiveLayout);
        co_await std::move(saving);
        holdForTheKill();
    }
    if (scenario == QStringLiteral("rename") || scenario == QStringLiteral("delete")) {
        const QString weekend = QStringLiteral("Weekend");
        // Made and left again, so that the step changes a profile that is not the one on the Dock.
        QCoro::Task<void> creating = saveChange(*coordinator, [&](BerthixRuntime &runtime) {
            const QString active = runtime.activeProfileName();
            return runtime.createProfile(
                       weekend, runtime.activeProfile().dockLayout,
                       std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now()))
                   && runtime.switchProfile(active);
        });
        co_await std::move(creating);
        awaitTheTest();
        QCoro::Task<void> changing = saveChange(*coordinator, [&](BerthixRuntime &runtime) {
            return scenario == QStringLiteral("rename") ? runtime.renameProfile(weekend, weekend + QStringLiteral(" 2"))
                                                        : runtime.deleteProfile(weekend).has_value();
        });
        co_await std::move(changing);
        holdForTheKill();
    }
    if (scenario == QStringLiteral("settings")) {
        awaitTheTest();
        QZLocalizationCenter::shared()->setLanguage(QZAppLanguage::german);
        holdForTheKill();
    }
    // Parsed from the second argument whatever the scenario, but only the batch, restore-all and
    // undo steps use it.
    const std::optional<int> stop = count(arguments.value(1));
    if (scenario == QStringLiteral("batch")) {
        awaitTheTest();
        QCoro::Task<void> styling = runBatch(*coordinator, [&] {
            // Without n the batch holds after its second changed application. If fewer succeed,
            // control falls through to the end and exits with status 2.
            return styles->apply(BerthixIconStyleID::sakura, apps, false, {}, killedAfter(stop.value_or(2)));
        });
        co_await std::move(styling);
    }
    if (scenario == QStringLiteral("restore-all") || scenario == QStringLiteral("undo")) {
        const bool undo = scenario == QStringLiteral("undo");
        QCoro::Task<void> styling =
            runBatch(*coordinator, [&] { return styles->apply(BerthixIconStyleID::sakura, apps); });
        co_await std::move(styling);
        // In "restore-all" the test's line is awaited before the reset. In "undo" it is awaited
        // after the reset, before the undo.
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
    // Reached for an unknown scenario or when a scenario's condition was not met.
    std::fputs("nothing to do\n", stderr);
    QCoreApplication::exit(2);
}

} // namespace BerthixCrashScenarios
