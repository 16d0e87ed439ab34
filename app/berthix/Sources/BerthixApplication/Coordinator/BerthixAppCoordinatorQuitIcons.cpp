// The icons of a quit: what its restore takes off the applications, and what goes back on when the user returns to
// the application after a failed quit.

#include "BerthixAppCoordinator.h"

#include <optional>
#include <utility>

#include <BerthixApplication/IconManagement/BerthixIconCoordinator.h>

QCoro::Task<BerthixIconSessionRestoreResult> BerthixAppCoordinator::restoreIconsForQuit()
{
    const auto self = shared_from_this();
    const auto remember = [this](const BerthixIconSessionRestoreResult &restored) {
        for (const QString &bundleID : restored.restored)
            m_iconsRestoredByQuit.insert(bundleID);
    };
    try {
        QCoro::Task<BerthixIconSessionRestoreResult> restoring = m_iconCoordinator->restoreManagedIconsForSession({});
        BerthixIconSessionRestoreResult restored = co_await std::move(restoring);
        remember(restored);
        m_journalRestoredByQuit = true;
        co_return restored;
    } catch (const BerthixIconSessionRestoreError &error) {
        remember(error.restoredBefore());
        throw;
    }
}

void BerthixAppCoordinator::resumeIconsRestoredByQuit()
{
    BerthixDomain::TextSet restored = std::exchange(m_iconsRestoredByQuit, {});
    std::optional<BerthixDomain::TextSet> onlyIcons;
    if (std::exchange(m_journalRestoredByQuit, false)) {
        // The applications show their own icons again and the journal of the old session would refuse the next one:
        // the configured icons go back on under a session of their own.
        m_iconCoordinator->clearRestoredManagementJournal();
    } else if (!restored.isEmpty()) {
        // A restore that stopped part-way left the applications after it wearing the product's icons, and the
        // journal holding their originals for the next quit: only the icons it took off go on again, in the same
        // session.
        onlyIcons = std::move(restored);
    } else {
        return;
    }
    // The Dock shows the profile again either way.
    m_resumeTask = PlatformAsync::spawn(
        [weakSelf = weak_from_this(), onlyIcons](std::stop_token) { return resumeManagement(weakSelf, onlyIcons); });
}
