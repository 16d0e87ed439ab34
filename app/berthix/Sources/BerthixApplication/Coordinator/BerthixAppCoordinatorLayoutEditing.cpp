/*
 * Runs the Dock layout editor. beginEditing opens a draft seeded from the configured items,
 * editDockDraft and sortDockDraft change it through runtime state intents, and saveEditedLayout or
 * cancelEditing close it. The draft lives only in the runtime state's editing state, and each
 * method reads it from there rather than keeping a copy. Saving makes the draft the active Dock
 * items and persists them. Unless a quit is under way, it then opens a management session, styles
 * missing icons and syncs the Dock. The last two methods change the hide-non-running and grid sort
 * settings and report a status.
 */
#include "BerthixAppCoordinator.h"

#include <BerthixApplication/Reporting/BerthixErrorStatus.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BerthixDomain/Overloaded.h>
#include <BerthixDomain/SortMode.h>
#include <BerthixDomain/TargetLayout.h>
#include <BerthixUI/InteractionTrace.h>
#include <BerthixUI/Localization/DomainPresentation.h>

namespace {

using Key = BerthixL10n::Key;

// Renders an edit code for the traces as its kind with the item's title, e.g. "pinned(Mail)". A
// reordering carries no title, and a kind not listed yields an empty string.
QString describe(const BerthixDockLayoutEditCode &code)
{
    switch (code.kind()) {
    case BerthixDockLayoutEditCode::Kind::added:
        return QStringLiteral("added(") + code.title() + QLatin1Char(')');
    case BerthixDockLayoutEditCode::Kind::inserted:
        return QStringLiteral("inserted(") + code.title() + QLatin1Char(')');
    case BerthixDockLayoutEditCode::Kind::pinned:
        return QStringLiteral("pinned(") + code.title() + QLatin1Char(')');
    case BerthixDockLayoutEditCode::Kind::removed:
        return QStringLiteral("removed(") + code.title() + QLatin1Char(')');
    case BerthixDockLayoutEditCode::Kind::duplicate:
        return QStringLiteral("duplicate(") + code.title() + QLatin1Char(')');
    case BerthixDockLayoutEditCode::Kind::reordered:
        return QStringLiteral("reordered");
    }
    return {};
}

// A readable form of an edit's outcome for the interaction traces, e.g. "changed(removed(Mail))".
QString describe(const BerthixDockLayoutEditResult &result)
{
    switch (result.kind()) {
    case BerthixDockLayoutEditResult::Kind::changed:
        return QStringLiteral("changed(") + describe(*result.code()) + QLatin1Char(')');
    case BerthixDockLayoutEditResult::Kind::duplicate:
        return QStringLiteral("duplicate(") + describe(*result.code()) + QLatin1Char(')');
    case BerthixDockLayoutEditResult::Kind::ignored:
        return QStringLiteral("ignored");
    }
    return {};
}

// Only removals and moves are traced, and any other intent records nothing. A removal at index 3
// that changed the draft records "[BerthixDelete] event=reducer-result index=3
// result=changed(removed(Mail))".
void trace(const BerthixDraftEditIntent &edit, const BerthixDockLayoutEditResult &result)
{
    const auto *removal = std::get_if<BerthixDraftEditIntent::Remove>(&edit.value());
    if (removal) {
        BerthixInteractionTrace::record(QStringLiteral("[BerthixDelete] event=reducer-result index=")
                                        + QString::number(removal->index) + QStringLiteral(" result=")
                                        + describe(result));
    }
    const auto *move = std::get_if<BerthixDraftEditIntent::MoveToIndex>(&edit.value());
    if (move) {
        BerthixInteractionTrace::record(
            QStringLiteral("[BerthixDrag] trace=ui event=reducer-result source=dockPreview sourceIndex=")
            + QString::number(move->from) + QStringLiteral(" targetIndex=") + QString::number(move->to)
            + QStringLiteral(" result=") + describe(result));
    }
}

// These three modes are the only ones that reorder a draft, and sortDockDraft returns at once for
// any other mode.
bool sortsDraft(BerthixSortMode mode)
{
    return mode == BerthixSortMode::nameAZ || mode == BerthixSortMode::useCount || mode == BerthixSortMode::color;
}

} // namespace

void BerthixAppCoordinator::beginEditing()
{
    assertOnOwnerThread();
    // The user edits what the Dock is to show: a write scheduled before would overtake the edit.
    if (m_profileSyncTask)
        m_profileSyncTask->cancel();
    m_profileSyncTask.reset();
    BerthixRuntime &runtime = *m_adapters.configStore;
    // The draft starts as the configured items, carrying the active profile's hide-non-running
    // setting.
    runtime.applyRuntime(
        BerthixAppStateIntent::beginEditing(configuredDockItems(), runtime.activeProfile().hideNonRunning));
    update(BerthixUI::localized(Key::coordinatorLayoutEditing));
}

void BerthixAppCoordinator::editDockDraft(const BerthixDraftEditIntent &edit)
{
    assertOnOwnerThread();
    // An empty answer from the runtime counts as an ignored edit, so the edit is still traced.
    const BerthixDockLayoutEditResult result =
        m_adapters.configStore->applyRuntime(BerthixAppStateIntent::editDraft(edit))
            .value_or(BerthixDockLayoutEditResult::ignored());
    trace(edit, result);
    // The status line changes only for results that map to a status.
    if (const std::optional<BerthixStatus> status = BerthixUI::status(result))
        update(*status);
}

QCoro::Task<void> BerthixAppCoordinator::sortDockDraft(BerthixSortMode mode)
{
    // The strong reference keeps the coordinator alive across the co_await below.
    const auto self = shared_from_this();
    if (!sortsDraft(mode))
        co_return;
    const std::optional<QList<BerthixDockLayoutItem>> draft =
        m_adapters.configStore->runtimeState().editingState.draftItems();
    // With no editor open there is no draft to sort, and nothing changes.
    if (!draft)
        co_return;
    BerthixDomain::TextSet bundleIDs;
    for (const BerthixDockApp &app : BerthixDockLayoutEditor::apps(*draft))
        bundleIDs.insert(app.bundleID());
    // Presentation data is requested only for the draft's applications. The second argument is
    // true only for colour sorting.
    QCoro::Task<QList<BerthixDockApp>> presenting = presentationApps(
        m_adapters.configStore->globalCustomIcons(), mode == BerthixSortMode::color, true, std::move(bundleIDs));
    const QList<BerthixDockApp> apps = co_await std::move(presenting);
    // The draft read before the hues were computed, in sorted order, replaces the draft whole.
    m_adapters.configStore->applyRuntime(BerthixAppStateIntent::editDraft(
        BerthixDraftEditIntent::replace(BerthixAppListPresenter::sortedDockItems(*draft, apps, mode))));
    // The status names the mode the draft was sorted by.
    update(BerthixUI::localized(Key::coordinatorDockSorted, BerthixUI::displayStatus(mode)));
}

QCoro::Task<void> BerthixAppCoordinator::saveEditedLayout(BerthixOperationContext context)
{
    const auto self = shared_from_this();
    BerthixRuntime &runtime = *m_adapters.configStore;
    // Without an open draft there is nothing to save, and no status is shown.
    const std::optional<QList<BerthixDockLayoutItem>> draft = runtime.runtimeState().editingState.draftItems();
    if (!draft)
        co_return;
    const std::shared_ptr<BerthixAppDialogs> dialogs = m_adapters.surfaces.dialogs;
    // One refusal, told once: the editor stays open for the user to add an application.
    if (!BerthixDockTargetLayout::containsApplication(*draft)) {
        update(BerthixUI::localized(Key::coordinatorEmptyLayoutNotApplied));
        co_return;
    }

    // The draft becomes the active Dock items before the save. If the save fails, they stay set
    // and the editor stays open.
    runtime.setActiveDockItems(*draft);
    // A failure of either the save or the session opening is handled after the try block. It shows
    // an error dialog when dialogs exist, sets the status, and returns with editing still on.
    std::exception_ptr failure;
    try {
        QCoro::Task<void> saving = runtime.persistNow();
        co_await std::move(saving);
        // Saved while a quit asks about the edits: the quit puts the user's own Dock back next, so a session
        // opened or a Dock written now would only be undone again.
        if (!m_terminating) {
            QCoro::Task<BerthixDockManagementSession> opening = ensureManagementSession(context.stopToken);
            co_await std::move(opening);
        }
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    if (failure) {
        const BerthixStatus status = localizedStatusFor(failure);
        if (dialogs)
            dialogs->showError(status);
        update(status);
        co_return;
    }
    // Editing ends only after a successful save. During a quit, nothing further runs.
    runtime.applyRuntime(BerthixAppStateIntent::endEditing());
    if (m_terminating)
        co_return;

    // Missing icons are styled first, so the sync can restart the Dock if they need it.
    QCoro::Task<bool> styling = applyActiveStyleToMissingIcons();
    const bool iconsNeedRestart = co_await std::move(styling);
    QCoro::Task<bool> syncing =
        syncNow(context, BerthixUI::localized(Key::coordinatorLayoutSavedSynced), false, iconsNeedRestart);
    co_await std::move(syncing);
}

void BerthixAppCoordinator::cancelEditing()
{
    assertOnOwnerThread();
    BerthixRuntime &runtime = *m_adapters.configStore;
    const std::optional<QList<BerthixDockLayoutItem>> draft = runtime.runtimeState().editingState.draftItems();
    // Changes count as discarded only when a draft exists and differs from the configured items.
    const bool discardsChanges = draft && *draft != configuredDockItems();
    runtime.applyRuntime(BerthixAppStateIntent::endEditing());
    // Without changes there is nothing discarded to tell; the empty status takes back "Editing the layout.".
    update(discardsChanges ? BerthixUI::localized(Key::coordinatorLayoutChangesDiscarded) : BerthixStatus::none());
}

QCoro::Task<void> BerthixAppCoordinator::setHideNonRunning(BerthixOperationContext context, bool hide)
{
    const auto self = shared_from_this();
    // The setting is stored before the sync. The sync reports whether only running applications
    // are shown.
    m_adapters.configStore->setHideNonRunning(hide);
    const BerthixStatus status =
        BerthixUI::localized(hide ? Key::coordinatorOnlyRunningEnabled : Key::coordinatorOnlyRunningDisabled);
    QCoro::Task<bool> syncing = syncNow(context, status, false, false);
    co_await std::move(syncing);
}

void BerthixAppCoordinator::setGridSortMode(BerthixSortMode mode)
{
    assertOnOwnerThread();
    m_adapters.configStore->setGridSortMode(mode);
    // Colour sorting also warms the hue cache for the grid.
    if (mode == BerthixSortMode::color)
        warmHueCacheForGrid();
    update(BerthixUI::localized(Key::coordinatorGridSorted, BerthixUI::displayStatus(mode)));
}
