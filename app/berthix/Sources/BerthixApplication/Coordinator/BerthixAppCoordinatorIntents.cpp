/*
 * Routes each user intent from the window to the coordinator method that carries it out, and
 * records a received and a completed diagnostic event under a fresh operation ID. handle wraps
 * dispatch with those events. runIntent lets a caller that holds only a weak pointer start an
 * intent without keeping the coordinator alive. dispatch maps every alternative of the intent
 * variant to a use case; the ones that finish at once return finished(), so every intent is
 * awaited the same way. intentName gives each alternative a fixed snake-case name, which becomes
 * the "intent" field of the events.
 */
#include "BerthixAppCoordinator.h"

#include <BerthixApplication/Reporting/BerthixAppEvent.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BerthixDomain/AppIntent.h>
#include <BerthixDomain/Overloaded.h>
#include <BerthixUI/Localization/DomainPresentation.h>

namespace {

using Intent = BerthixAppIntent;

// The use cases that finish without waiting hand this back, so that every intent is awaited the same way.
QCoro::Task<void> finished()
{
    co_return;
}

// Builds the single "intent" field attached to both diagnostic events of one intent.
QZDiagnosticFields intentFields(const BerthixAppIntent &intent)
{
    QZDiagnosticFields fields;
    fields.insert(QStringLiteral("intent"), QZDiagnosticFieldValue::text(BerthixAppCoordinator::intentName(intent)));
    return fields;
}

} // namespace

// std::visit needs a lambda for every alternative, so a new intent type does not compile until it
// is given a name here. The names are ASCII literals, which is why fromLatin1 is enough.
QString BerthixAppCoordinator::intentName(const BerthixAppIntent &intent)
{
    const char *name = std::visit(BerthixDomain::Overloaded{
                                      [](const Intent::SetHideNonRunning &) { return "set_hide_non_running"; },
                                      [](const Intent::SetGridSortMode &) { return "set_grid_sort_mode"; },
                                      [](const Intent::SortDockDraft &) { return "sort_dock_draft"; },
                                      [](const Intent::AddItem &) { return "add_item"; },
                                      [](const Intent::InsertItem &) { return "insert_item"; },
                                      [](const Intent::PinItem &) { return "pin_item"; },
                                      [](const Intent::RemoveItem &) { return "remove_item"; },
                                      [](const Intent::MoveItem &) { return "move_item"; },
                                      [](const Intent::MoveItemToIndex &) { return "move_item_to_index"; },
                                      [](const Intent::SetCustomIcon &) { return "set_custom_icon"; },
                                      [](const Intent::ResetCustomIcon &) { return "reset_custom_icon"; },
                                      [](const Intent::CreateProfile &) { return "create_profile"; },
                                      [](const Intent::DeleteProfile &) { return "delete_profile"; },
                                      [](const Intent::SwitchProfile &) { return "switch_profile"; },
                                      [](const Intent::RenameProfile &) { return "rename_profile"; },
                                      [](const Intent::SetSearchQuery &) { return "set_search_query"; },
                                      [](const Intent::AddScanPath &) { return "add_scan_path"; },
                                      [](const Intent::RemoveScanPath &) { return "remove_scan_path"; },
                                      [](const Intent::OpenAccount &) { return "open_account"; },
                                      [](const Intent::OpenSettings &) { return "open_settings"; },
                                      [](const Intent::OpenFeedback &) { return "open_feedback"; },
                                      [](const Intent::Quit &) { return "quit"; },
                                      [](const Intent::BeginEditing &) { return "begin_editing"; },
                                      [](const Intent::SaveLayout &) { return "save_layout"; },
                                      [](const Intent::CancelEditing &) { return "cancel_editing"; },
                                      [](const Intent::OpenIconSettings &) { return "open_icon_settings"; },
                                      [](const Intent::OpenScanPaths &) { return "open_scan_paths"; },
                                      [](const Intent::DeleteActiveProfile &) { return "delete_active_profile"; },
                                      [](const Intent::UndoDeleteProfile &) { return "undo_delete_profile"; },
                                  },
                                  intent.value());
    return QString::fromLatin1(name);
}

// The received event is recorded before dispatching, and the completed event only after the
// dispatched task has returned. An exception from the use case propagates out of handle, so no
// completed event is recorded for it.
QCoro::Task<void> BerthixAppCoordinator::handle(BerthixAppIntent intent)
{
    // Keeps the coordinator alive while the dispatched task is suspended.
    const auto self = shared_from_this();
    // Every intent its own identifier, so that the events of two intents running interleaved never mix.
    const BerthixOperationContext context = BerthixOperationContext::intent({});
    // The same fields are reused for both events, so the received and completed records name the
    // same intent.
    const QZDiagnosticFields fields = intentFields(intent);
    BerthixDiagnostics::record(BerthixAppEvent::intentReceived, context.operationID, fields);
    QCoro::Task<void> dispatching = dispatch(context, std::move(intent));
    co_await std::move(dispatching);
    BerthixDiagnostics::record(BerthixAppEvent::intentCompleted, context.operationID, fields);
}

QCoro::Task<void> BerthixAppCoordinator::runIntent(std::weak_ptr<BerthixAppCoordinator> weakSelf,
                                                   BerthixAppIntent intent)
{
    // If the coordinator is already gone the intent is dropped and no event is recorded.
    const std::shared_ptr<BerthixAppCoordinator> self = weakSelf.lock();
    if (!self)
        co_return;
    QCoro::Task<void> handling = self->handle(std::move(intent));
    co_await std::move(handling);
}

// The lambdas capture locals by reference; they only use them while std::visit runs, and each one
// returns the task of its use case for the single co_await below.
QCoro::Task<void> BerthixAppCoordinator::dispatch(BerthixOperationContext context, BerthixAppIntent intent)
{
    const auto self = shared_from_this();
    // The config store is used here through its runtime interface, for search query changes and
    // the active profile name.
    BerthixRuntime &runtime = *m_adapters.configStore;
    const BerthixSupportActions &support = m_adapters.supportActions;
    QCoro::Task<void> running = std::visit(
        BerthixDomain::Overloaded{
            [&](const Intent::SetHideNonRunning &value) { return setHideNonRunning(context, value.hideNonRunning); },
            [&](const Intent::SetGridSortMode &value) {
                // Changing the grid sort mode completes at once and returns the already finished
                // task.
                setGridSortMode(value.mode);
                return finished();
            },
            [&](const Intent::SortDockDraft &value) { return sortDockDraft(value.mode); },
            [&](const Intent::AddItem &value) {
                // Each layout edit becomes a draft edit intent and is applied at once, before the
                // finished task is returned.
                editDockDraft(BerthixDraftEditIntent::add(value.item));
                return finished();
            },
            [&](const Intent::InsertItem &value) {
                editDockDraft(BerthixDraftEditIntent::insert(value.item, value.at));
                return finished();
            },
            [&](const Intent::PinItem &value) {
                editDockDraft(BerthixDraftEditIntent::pin(value.item, value.at));
                return finished();
            },
            [&](const Intent::RemoveItem &value) {
                editDockDraft(BerthixDraftEditIntent::remove(value.at));
                return finished();
            },
            [&](const Intent::MoveItem &value) {
                editDockDraft(BerthixDraftEditIntent::move(value.at, value.direction));
                return finished();
            },
            [&](const Intent::MoveItemToIndex &value) {
                editDockDraft(BerthixDraftEditIntent::moveToIndex(value.from, value.to));
                return finished();
            },
            [&](const Intent::SetCustomIcon &value) {
                // Setting an icon and resetting one share a single use case; an empty path
                // (nullopt) means a reset.
                return changeIconFromWindow(context, value.bundleID, value.iconPath);
            },
            [&](const Intent::ResetCustomIcon &value) {
                return changeIconFromWindow(context, value.bundleID, std::nullopt);
            },
            [&](const Intent::CreateProfile &value) { return createProfile(context, value.name); },
            [&](const Intent::DeleteProfile &value) { return deleteProfile(context, value.name); },
            [&](const Intent::SwitchProfile &value) { return switchProfile(context, value.name); },
            [&](const Intent::RenameProfile &value) { return renameProfile(context, value.name, value.newName); },
            [&](const Intent::SetSearchQuery &value) {
                // Stores the new query in runtime state and clears the status line.
                runtime.applyRuntime(BerthixAppStateIntent::searchQueryChanged(value.text));
                update(BerthixStatus::none());
                return finished();
            },
            [&](const Intent::AddScanPath &value) { return addScanPath(value.path); },
            [&](const Intent::RemoveScanPath &value) { return removeScanPath(value.path); },
            [&](const Intent::OpenAccount &) {
                // The support actions run at once; nothing waits for their outcome.
                support.openAccount();
                return finished();
            },
            [&](const Intent::OpenSettings &) {
                support.openSettings();
                return finished();
            },
            [&](const Intent::OpenFeedback &) {
                support.openFeedback();
                return finished();
            },
            // The ordinary termination road, which asks the lifecycle and restores the user's Dock first.
            [&](const Intent::Quit &) {
                // When no termination callback is set, Quit does nothing.
                if (m_adapters.surfaces.requestTermination)
                    m_adapters.surfaces.requestTermination();
                return finished();
            },
            [&](const Intent::BeginEditing &) {
                // Entering editing mode is synchronous.
                beginEditing();
                return finished();
            },
            [&](const Intent::SaveLayout &) { return saveEditedLayout(context); },
            [&](const Intent::CancelEditing &) {
                cancelEditing();
                return finished();
            },
            [&](const Intent::OpenIconSettings &) { return openIconSettings(); },
            [&](const Intent::OpenScanPaths &) {
                openScanPaths();
                return finished();
            },
            [&](const Intent::DeleteActiveProfile &) { return deleteProfile(context, runtime.activeProfileName()); },
            [&](const Intent::UndoDeleteProfile &) { return undoDeleteProfile(context); },
        },
        intent.value());
    // dispatch finishes only when the chosen use case has finished, which is what lets handle
    // record the completed event at the right moment.
    co_await std::move(running);
}
