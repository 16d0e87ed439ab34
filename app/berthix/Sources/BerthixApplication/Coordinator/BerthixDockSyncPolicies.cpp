/*
 * Three stand-alone decisions around a Dock synchronisation: whether one may start, whether the
 * Dock needs a restart afterwards, and what each layout tile must read as when the Dock is
 * checked. Each is a pure function of its arguments and shares no state.
 */
#include "BerthixDockSyncPolicies.h"

#include <QDir>

#include <type_traits>
#include <variant>

namespace BerthixDockRefreshPolicy {

bool shouldSynchronize(bool isEditing, const BerthixDockSyncState &dockSyncState)
{
    if (isEditing)
        return false;
    return std::visit(
        [](const auto &state) {
            using State = std::decay_t<decltype(state)>;
            // Only these three states block a sync. Every other alternative of the variant allows
            // one.
            return !std::is_same_v<
                       State,
                       BerthixDockSyncState::
                           Preparing> && !std::is_same_v<State, BerthixDockSyncState::Applying> && !std::is_same_v<State, BerthixDockSyncState::Restoring>;
        },
        dockSyncState.value());
}

} // namespace BerthixDockRefreshPolicy

namespace BerthixDockRestartPolicy {

bool shouldRestartAfterDockSync(bool iconMutationRequiresRestart, bool dockLayoutDidChange)
{
    return iconMutationRequiresRestart && !dockLayoutDidChange;
}

} // namespace BerthixDockRestartPolicy

namespace BerthixDockVerification {

QStringList identities(const QList<BerthixDockLayoutItem> &items)
{
    QStringList result;
    for (const BerthixDockLayoutItem &item : items) {
        if (const std::optional<QString> separator = item.separatorType()) {
            result.append(QStringLiteral("separator:") + *separator);
        } else if (const std::optional<BerthixDockApp> app = item.asDockApp()) {
            // cleanPath gives "/Applications/X.app/" and "/Applications//X.app" the same identity
            // "app:<id>:/Applications/X.app". A tile that is neither a separator nor an
            // application is dropped, so the list can be shorter than `items`.
            result.append(QStringLiteral("app:") + app->bundleID() + QLatin1Char(':') + QDir::cleanPath(app->path()));
        }
    }
    return result;
}

} // namespace BerthixDockVerification
