/*
 * Checks the profile rules and then hands each change to the runtime. Every refusal comes from
 * refused(), which carries a localized message and asks nothing more of the caller. Each success
 * sets the sync, end-editing and undo flags to suit the change. A deletion keeps the runtime's
 * snapshot with an expiry read from the injected clock, and undoDeleteProfile() uses it up. Name
 * clashes are checked with textEquals against the runtime's profile order, using the trimmed name.
 */
#include "BerthixProfileCoordinator.h"

#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BerthixDomain/CanonicalText.h>
#include <BerthixDomain/Config.h>
#include <BerthixDomain/TargetLayout.h>
#include <BerthixUI/Localization/DomainPresentation.h>

#include <algorithm>

namespace {

using Key = BerthixL10n::Key;

// Status set and all three flags false, so a refusal never syncs, never ends editing and never
// offers undo.
BerthixProfileOperationResult refused(Key key, QStringList arguments = {})
{
    return {BerthixUI::localized(key, std::move(arguments)), false, false, false};
}

bool holdsApplication(const BerthixProfile &profile)
{
    return BerthixDockTargetLayout::containsApplication(profile.dockLayout);
}

// A linear scan. Which names clash follows BerthixDomain::textEquals, not plain QString equality.
bool isTaken(const QStringList &order, const QString &trimmedName)
{
    return std::any_of(order.cbegin(), order.cend(), [&trimmedName](const QString &existing) {
        return BerthixDomain::textEquals(existing, trimmedName);
    });
}

} // namespace

BerthixProfileCoordinator::BerthixProfileCoordinator(std::shared_ptr<BerthixRuntime> configStore, Now now)
    : m_configStore(std::move(configStore))
    , m_now(now ? std::move(now) : Now(&BaseTime::now))
{
}

BerthixProfileOperationResult BerthixProfileCoordinator::createProfile(const QString &name,
                                                                       const QList<BerthixDockLayoutItem> &sourceItems)
{
    if (!BerthixDockTargetLayout::containsApplication(sourceItems))
        return refused(Key::profileEmptyCreateBlocked);
    // The user learns why the name was refused, not only that nothing was created.
    if (const QString trimmed = name.trimmed(); isTaken(m_configStore->profileOrder(), trimmed))
        return refused(Key::profileNameTaken, {trimmed});
    if (!m_configStore->createProfile(name, sourceItems, m_now()))
        return refused(Key::profileCreateFailed);
    // The message names the runtime's active profile after creation, which is the new profile as
    // the runtime stored it.
    return {BerthixUI::localized(Key::profileCreated, {m_configStore->activeProfileName()}), true, true, false};
}

BerthixProfileOperationResult BerthixProfileCoordinator::deleteProfile(const QString &name)
{
    const BerthixConfig config = m_configStore->snapshot();
    const bool deletingActive = BerthixDomain::textEquals(name, config.activeProfile);
    if (deletingActive) {
        // Only deleting the active profile is guarded here: the profile that would replace it must
        // hold an application. When no follower is found (one profile only, or an active name
        // missing from the order), the runtime alone decides.
        if (const std::optional<QString> follower = profileNameAfterDeletingActive(config)) {
            const auto found = config.profiles.constFind(*follower);
            if (found != config.profiles.cend() && !holdsApplication(found.value()))
                return refused(Key::profileNextEmptyDeleteBlocked);
        }
    }
    std::optional<BerthixDeletedProfileSnapshot> deleted = m_configStore->deleteProfile(name);
    if (!deleted)
        return refused(Key::profileDeleteFailed);
    // Replaces any earlier kept deletion. A deletion at time t can be undone up to and including t
    // + 8 s, because undo refuses only when expiresAt is strictly earlier than now.
    m_deletedProfile = KeptDeletion{std::move(*deleted), m_now() + undoWindow};
    // Sync and end editing only when the active profile went. Undo is offered after every
    // successful deletion.
    return {BerthixUI::localized(Key::profileDeleted, {name}), deletingActive, deletingActive, true};
}

BerthixProfileOperationResult BerthixProfileCoordinator::undoDeleteProfile()
{
    if (!m_deletedProfile)
        return refused(Key::profileUndoDeleteUnavailable);
    // The expired snapshot is dropped, so every later call refuses too.
    if (m_deletedProfile->expiresAt < m_now()) {
        m_deletedProfile.reset();
        return refused(Key::profileUndoDeleteUnavailable);
    }
    const BerthixDeletedProfileSnapshot snapshot = m_deletedProfile->snapshot;
    // An empty snapshot is not dropped here, and the result still reports undo as available.
    if (!holdsApplication(snapshot.profile))
        return {BerthixUI::localized(Key::profileEmptyUndoBlocked), false, false, true};
    // The profile comes back active only if it was the active one when it was deleted.
    const bool makeActive = BerthixDomain::textEquals(snapshot.name, snapshot.activeProfileBeforeDeletion);
    const bool restored = m_configStore->restoreDeletedProfile(snapshot, makeActive);
    // Dropped whether or not the restore worked, so a failed restore cannot be tried again.
    m_deletedProfile.reset();
    if (!restored)
        return refused(Key::profileUndoDeleteUnavailable);
    return {BerthixUI::localized(Key::profileRestored, {snapshot.name}), makeActive, makeActive, false};
}

BerthixProfileOperationResult BerthixProfileCoordinator::switchProfile(const QString &name)
{
    if (BerthixDomain::textEquals(name, m_configStore->activeProfileName()))
        return BerthixProfileOperationResult::noChange();
    // A name the runtime does not know passes this check and is left to the runtime's
    // switchProfile to refuse.
    if (const std::optional<BerthixProfile> target = m_configStore->profile(name); target && !holdsApplication(*target))
        return refused(Key::profileEmptySwitchBlocked);
    if (!m_configStore->switchProfile(name))
        return refused(Key::profileSwitchFailed);
    return {BerthixUI::localized(Key::profileSwitched, {name}), true, false, false};
}

BerthixProfileOperationResult BerthixProfileCoordinator::renameProfile(const QString &name, const QString &newName)
{
    const QString trimmed = newName.trimmed();
    if (trimmed.isEmpty())
        return refused(Key::profileNameEmpty);
    if (!m_configStore->profile(name))
        return refused(Key::profileRenameFailed);
    // This comparison comes after the existence check, so renaming a missing profile to its own
    // name is still refused rather than treated as no change.
    if (BerthixDomain::textEquals(trimmed, name))
        return BerthixProfileOperationResult::noChange();
    if (isTaken(m_configStore->profileOrder(), trimmed))
        return refused(Key::profileNameTaken, {trimmed});
    if (!m_configStore->renameProfile(name, trimmed))
        return refused(Key::profileRenameFailed);
    return {BerthixUI::localized(Key::profileRenamed, {trimmed}), false, false, false};
}

std::optional<QString> BerthixProfileCoordinator::profileNameAfterDeletingActive(const BerthixConfig &config)
{
    const QStringList &order = config.profileOrder;
    if (order.size() < 2)
        return std::nullopt;
    const auto active = std::find_if(order.cbegin(), order.cend(), [&config](const QString &name) {
        return BerthixDomain::textEquals(name, config.activeProfile);
    });
    if (active == order.cend())
        return std::nullopt;
    // With order [A, B, C]: A active gives B, B active gives C, and C active (the last) gives B.
    return std::next(active) == order.cend() ? *std::prev(active) : *std::next(active);
}
