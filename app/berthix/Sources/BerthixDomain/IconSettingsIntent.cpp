/*
 * Defines the factories and the text-aware equality operators for the icon page's user actions.
 * Each factory moves its arguments into one case of the Case variant and passes that to the
 * private constructor, so an intent holds exactly one action. Cases that carry a bundle ID, an
 * icon path or search text compare with textEquals instead of QString's own ==. Cases without text
 * use the defaulted equality declared in the header. The intent's own defaulted == compares
 * through the variant, so two intents are equal only when they hold the same alternative and that
 * alternative's == agrees.
 */
#include "IconSettingsIntent.h"

#include <utility>

#include <BerthixDomain/CanonicalText.h>

using BerthixDomain::textEquals;

// Reachable only from the factories, so callers name the action they mean instead of building the
// variant themselves.
BerthixIconSettingsIntent::BerthixIconSettingsIntent(Case value)
    : m_value(std::move(value))
{
}

BerthixIconSettingsIntent BerthixIconSettingsIntent::selectMode(BerthixIconSettingsMode mode)
{
    return BerthixIconSettingsIntent(SelectMode{mode});
}

BerthixIconSettingsIntent BerthixIconSettingsIntent::selectPreviewMode(BerthixIconSettingsPreviewMode mode)
{
    return BerthixIconSettingsIntent(SelectPreviewMode{mode});
}

BerthixIconSettingsIntent BerthixIconSettingsIntent::selectFilter(BerthixIconSettingsFilter filter)
{
    return BerthixIconSettingsIntent(SelectFilter{filter});
}

BerthixIconSettingsIntent BerthixIconSettingsIntent::setSearchQuery(QString text)
{
    // The search text is moved into the case, so the caller's string is not copied.
    return BerthixIconSettingsIntent(SetSearchQuery{std::move(text)});
}

BerthixIconSettingsIntent BerthixIconSettingsIntent::selectStyle(BerthixIconStyleID style)
{
    return BerthixIconSettingsIntent(SelectStyle{style});
}

BerthixIconSettingsIntent BerthixIconSettingsIntent::chooseManualIcon(QString bundleID)
{
    return BerthixIconSettingsIntent(ChooseManualIcon{std::move(bundleID)});
}

BerthixIconSettingsIntent BerthixIconSettingsIntent::setManualIcon(QString bundleID, QString iconPath)
{
    // Both the bundle ID and the chosen path are moved into one case, which keeps them together.
    return BerthixIconSettingsIntent(SetManualIcon{std::move(bundleID), std::move(iconPath)});
}

BerthixIconSettingsIntent BerthixIconSettingsIntent::restoreSystemIcon(QString bundleID)
{
    return BerthixIconSettingsIntent(RestoreSystemIcon{std::move(bundleID)});
}

BerthixIconSettingsIntent BerthixIconSettingsIntent::followGlobalStyle(QString bundleID)
{
    return BerthixIconSettingsIntent(FollowGlobalStyle{std::move(bundleID)});
}

BerthixIconSettingsIntent BerthixIconSettingsIntent::keepExternalIcon(QString bundleID)
{
    return BerthixIconSettingsIntent(KeepExternalIcon{std::move(bundleID)});
}

BerthixIconSettingsIntent BerthixIconSettingsIntent::reapplyConfiguredIcon(QString bundleID)
{
    return BerthixIconSettingsIntent(ReapplyConfiguredIcon{std::move(bundleID)});
}

BerthixIconSettingsIntent BerthixIconSettingsIntent::applySelectedStyle()
{
    // Carries no data, so every ApplySelectedStyle intent compares equal to every other.
    return BerthixIconSettingsIntent(ApplySelectedStyle{});
}

BerthixIconSettingsIntent BerthixIconSettingsIntent::restoreAllSystemIcons()
{
    return BerthixIconSettingsIntent(RestoreAllSystemIcons{});
}

BerthixIconSettingsIntent BerthixIconSettingsIntent::cancelBatch()
{
    return BerthixIconSettingsIntent(CancelBatch{});
}

BerthixIconSettingsIntent BerthixIconSettingsIntent::undoRestoreAll()
{
    return BerthixIconSettingsIntent(UndoRestoreAll{});
}

BerthixIconSettingsIntent BerthixIconSettingsIntent::dismissBanner()
{
    return BerthixIconSettingsIntent(DismissBanner{});
}

// The text is the only field, so equality rests entirely on textEquals.
bool BerthixIconSettingsIntent::SetSearchQuery::operator==(const SetSearchQuery &other) const
{
    return textEquals(text, other.text);
}

bool BerthixIconSettingsIntent::ChooseManualIcon::operator==(const ChooseManualIcon &other) const
{
    return textEquals(bundleID, other.bundleID);
}

bool BerthixIconSettingsIntent::SetManualIcon::operator==(const SetManualIcon &other) const
{
    // Both the bundle ID and the path must match under textEquals.
    return textEquals(bundleID, other.bundleID) && textEquals(iconPath, other.iconPath);
}

bool BerthixIconSettingsIntent::RestoreSystemIcon::operator==(const RestoreSystemIcon &other) const
{
    return textEquals(bundleID, other.bundleID);
}

bool BerthixIconSettingsIntent::FollowGlobalStyle::operator==(const FollowGlobalStyle &other) const
{
    return textEquals(bundleID, other.bundleID);
}

bool BerthixIconSettingsIntent::KeepExternalIcon::operator==(const KeepExternalIcon &other) const
{
    return textEquals(bundleID, other.bundleID);
}

bool BerthixIconSettingsIntent::ReapplyConfiguredIcon::operator==(const ReapplyConfiguredIcon &other) const
{
    // Like the other bundle-ID cases, it compares the identifier as text.
    return textEquals(bundleID, other.bundleID);
}
