/*
 * Factories that each wrap one payload in its variant case behind the private constructor, moving
 * the payload in. Payload-free cases are built from empty structs. Equality is the default
 * memberwise one, except for the search text, which compares canonically.
 */
#include "AppStateIntent.h"

// QString equality compares code units, so this uses textEquals instead. The same query typed as
// NFC or as NFD gives equal intents.
bool BerthixAppStateIntent::SearchQueryChanged::operator==(const SearchQueryChanged &other) const
{
    return BerthixDomain::textEquals(text, other.text);
}

// Private, so an intent exists only through the factories below, and each factory picks exactly
// one case.
BerthixAppStateIntent::BerthixAppStateIntent(Case value)
    : m_value(std::move(value))
{
}

// The list is taken by value and moved into the payload, so a caller passing a temporary makes no
// extra copy.
BerthixAppStateIntent BerthixAppStateIntent::appsScanned(QList<BerthixDockApp> apps)
{
    return BerthixAppStateIntent(AppsScanned{std::move(apps)});
}

BerthixAppStateIntent BerthixAppStateIntent::runningAppsChanged(QList<BerthixDockApp> apps)
{
    return BerthixAppStateIntent(RunningAppsChanged{std::move(apps)});
}

BerthixAppStateIntent BerthixAppStateIntent::observedDockChanged(QList<BerthixDockLayoutItem> items)
{
    return BerthixAppStateIntent(ObservedDockChanged{std::move(items)});
}

// The starting items and the hide flag travel in one case and arrive together.
BerthixAppStateIntent BerthixAppStateIntent::beginEditing(QList<BerthixDockLayoutItem> items, bool hideNonRunning)
{
    return BerthixAppStateIntent(BeginEditing{std::move(items), hideNonRunning});
}

BerthixAppStateIntent BerthixAppStateIntent::editDraft(BerthixDraftEditIntent edit)
{
    return BerthixAppStateIntent(EditDraft{std::move(edit)});
}

BerthixAppStateIntent BerthixAppStateIntent::dockSyncChanged(BerthixDockSyncState state)
{
    return BerthixAppStateIntent(DockSyncChanged{std::move(state)});
}

BerthixAppStateIntent BerthixAppStateIntent::iconApplyChanged(BerthixIconApplyState state)
{
    return BerthixAppStateIntent(IconApplyChanged{std::move(state)});
}

BerthixAppStateIntent BerthixAppStateIntent::hueCacheUpdated(BerthixDomain::TextMap<double> hues)
{
    return BerthixAppStateIntent(HueCacheUpdated{std::move(hues)});
}

BerthixAppStateIntent BerthixAppStateIntent::searchQueryChanged(QString text)
{
    return BerthixAppStateIntent(SearchQueryChanged{std::move(text)});
}

BerthixAppStateIntent BerthixAppStateIntent::profileDeletionUndoAvailabilityChanged(bool available)
{
    return BerthixAppStateIntent(ProfileDeletionUndoAvailabilityChanged{available});
}

BerthixAppStateIntent BerthixAppStateIntent::statusChanged(BerthixStatus status)
{
    return BerthixAppStateIntent(StatusChanged{std::move(status)});
}

// An empty payload means any two ScanStarted intents are equal.
BerthixAppStateIntent BerthixAppStateIntent::scanStarted()
{
    return BerthixAppStateIntent(ScanStarted{});
}

BerthixAppStateIntent BerthixAppStateIntent::endEditing()
{
    return BerthixAppStateIntent(EndEditing{});
}
