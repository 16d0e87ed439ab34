/*
 * Sorts a status into progress, result, refusal or failure by the localization key it carries. A
 * table, built once from three groups of keys, maps the raw text of each key to its kind, and any
 * key missing from the table counts as a failure. `statusKind` visits the status variant: both
 * keyed forms look up their key, an external text is always a failure, and the empty status has no
 * kind.
 */
#include "StatusPresentation.h"

#include <QtCore/QHash>

#include <BerthixDomain/Overloaded.h>
#include <BerthixDomain/Status.h>
#include <BerthixUI/Localization/BerthixL10n.h>

namespace {

using BerthixL10n::Key;

const QHash<QString, BerthixStatusKind> &kindsByKey()
{
    // A function-local static, so the table is built on the first call only; C++ runs this
    // initialisation once, even across threads.
    static const QHash<QString, BerthixStatusKind> kinds = [] {
        const struct
        {
            BerthixStatusKind kind;
            std::initializer_list<Key> keys;
        } groups[] = {
            {BerthixStatusKind::progress,
             {Key::coordinatorScanningApps, Key::coordinatorAliasRepairScanning, Key::coordinatorLayoutEditing,
              Key::coordinatorIconAwaitingSystem, Key::coordinatorRunningAppsChanged,
              Key::coordinatorDockSettingsChanged, Key::coordinatorEmptyProfile}},
            {BerthixStatusKind::result,
             {Key::profileCreated,
              Key::profileDeleted,
              Key::profileRestored,
              Key::profileSwitched,
              Key::profileRenamed,
              Key::coordinatorDockSynced,
              Key::coordinatorDockAlreadyMatches,
              Key::coordinatorLayoutSavedSynced,
              Key::coordinatorLayoutChangesDiscarded,
              Key::coordinatorAppCatalogUpdated,
              Key::coordinatorOnlyRunningEnabled,
              Key::coordinatorOnlyRunningDisabled,
              Key::coordinatorGridSorted,
              Key::coordinatorDockSorted,
              Key::coordinatorCustomIconUpdated,
              Key::coordinatorCustomIconReset,
              Key::coordinatorRecoveredPendingIcons,
              Key::coordinatorScanPathAdded,
              Key::coordinatorScanPathRemoved,
              Key::dockLayoutAdded,
              Key::dockLayoutInserted,
              Key::dockLayoutPinned,
              Key::dockLayoutRemoved,
              Key::dockLayoutReordered,
              Key::iconSettingsExternalPreserved,
              Key::styleBatchApplyCompleted,
              Key::styleBatchCancelledRestored,
              Key::styleBatchFilledMissingIcons,
              Key::styleBatchResetCompleted,
              Key::styleBatchResetCancelled,
              Key::styleBatchUndoCompleted}},
            {BerthixStatusKind::refusal,
             {Key::profileEmptyCreateBlocked,
              Key::profileCreateFailed,
              Key::profileNextEmptyDeleteBlocked,
              Key::profileDeleteFailed,
              Key::profileUndoDeleteUnavailable,
              Key::profileEmptyUndoBlocked,
              Key::profileEmptySwitchBlocked,
              Key::profileSwitchFailed,
              Key::profileNameEmpty,
              Key::profileNameTaken,
              Key::profileRenameFailed,
              Key::coordinatorDefaultScanPathRequired,
              Key::coordinatorScanPathAlreadyScanned,
              Key::coordinatorEmptyLayoutNotApplied,
              Key::coordinatorNoDockAppsToStyle,
              Key::dockLayoutDuplicate,
              Key::styleBatchNoIcons,
              Key::styleBatchNothingToReset,
              Key::styleBatchNoActiveStyle,
              Key::styleBatchNoMissingIcons,
              Key::styleBatchUndoExpired,
              Key::styleBatchUndoUnavailable,
              Key::styleBatchTransactionActive}},
        };
        QHash<QString, BerthixStatusKind> byKey;
        // `insert` replaces, so a key listed in two groups would keep the kind of the later group.
        for (const auto &group : groups) {
            for (const Key key : group.keys)
                byKey.insert(BerthixL10n::toRaw(key), group.kind);
        }
        return byKey;
    }();
    return kinds;
}

BerthixStatusKind kindOfKey(const QString &key)
{
    // A key of no group, such as that of an error message, falls back to failure.
    return kindsByKey().value(key, BerthixStatusKind::failure);
}

} // namespace

namespace BerthixUI {

std::optional<BerthixStatusKind> statusKind(const BerthixStatus &status)
{
    // Both localized forms are classified by their `key` alone; nothing else they carry affects
    // the kind.
    return std::visit(BerthixDomain::Overloaded{
                          [](const BerthixStatus::Localized &keyed) -> std::optional<BerthixStatusKind> {
                              return kindOfKey(keyed.key);
                          },
                          [](const BerthixStatus::LocalizedStatus &nested) -> std::optional<BerthixStatusKind> {
                              return kindOfKey(nested.key);
                          },
                          [](const BerthixStatus::External &) -> std::optional<BerthixStatusKind> {
                              return BerthixStatusKind::failure;
                          },
                          [](const BerthixStatus::None &) -> std::optional<BerthixStatusKind> { return std::nullopt; },
                      },
                      status.value());
}

} // namespace BerthixUI
