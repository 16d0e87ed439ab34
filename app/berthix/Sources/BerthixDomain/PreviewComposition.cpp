/*
 * Builds the tiles of the Dock preview. previewComposition walks a profile's or a draft's tiles,
 * sorts them into shown and hidden, then appends running applications that are not in the layout;
 * observedComposition wraps the tiles read from the Dock. Each tile gets a string identity from
 * previewIdentity, whose per-type separator counter lives for one call. Each tile also gets an
 * ownership telling the editor what it may do with it: edit it by draft index, pin it, or leave it
 * locked.
 */
#include "PreviewComposition.h"

#include <QtCore/QHash>

#include <BerthixDomain/CanonicalText.h>
#include <BerthixDomain/TargetLayout.h>

using BerthixDomain::textEquals;
using BerthixDomain::TextSet;

namespace {

QString applicationIdentity(const QString &bundleID)
{
    // The identity depends only on the bundle ID, so a transient tile and a layout tile of one
    // application would collide; previewComposition skips such transient tiles for that reason.
    return QStringLiteral("app:") + bundleID;
}

// Tiles without an application are numbered per separator type, in layout order, counting hidden tiles too, so
// that a tile keeps its identity when the tiles around it are shown or hidden. Two tiles of one application share
// an identity.
QString previewIdentity(const BerthixDockLayoutItem &item, QHash<QString, int> &separatorOccurrences)
{
    if (const std::optional<BerthixDockApp> app = item.asDockApp())
        return applicationIdentity(app->bundleID());
    // A tile with neither an application nor a separator type is counted under "unknown".
    const QString type = item.separatorType().value_or(QStringLiteral("unknown"));
    int &occurrences = separatorOccurrences[type];
    // The number is taken before the counter moves. For separator, app, separator of one type, the
    // separators get "separator:<type>:0" and "separator:<type>:1", and the app tile leaves the
    // counter alone.
    const int number = occurrences++;
    return QStringLiteral("separator:") + type + QLatin1Char(':') + QString::number(number);
}

} // namespace

BerthixDockPreviewItemOwnership::BerthixDockPreviewItemOwnership(Kind kind, qsizetype draftIndex)
    : m_kind(kind)
    , m_draftIndex(draftIndex)
{
}

BerthixDockPreviewItemOwnership BerthixDockPreviewItemOwnership::profile(qsizetype draftIndex)
{
    return {Kind::profile, draftIndex};
}

BerthixDockPreviewItemOwnership BerthixDockPreviewItemOwnership::transientRunning()
{
    // The stored index 0 is never read, because draftIndex() returns nothing for every kind but
    // profile.
    return {Kind::transientRunning, 0};
}

BerthixDockPreviewItemOwnership BerthixDockPreviewItemOwnership::observedSystem()
{
    return {Kind::observedSystem, 0};
}

std::optional<qsizetype> BerthixDockPreviewItemOwnership::draftIndex() const
{
    if (m_kind != Kind::profile)
        return std::nullopt;
    return m_draftIndex;
}

BerthixDockItemEditBehavior BerthixDockPreviewItemOwnership::editBehavior() const
{
    // Every kind has a case. The return after the switch only covers a value outside the
    // enumeration, which then gets locked.
    switch (m_kind) {
    case Kind::profile:
        return BerthixDockItemEditBehavior::editable;
    case Kind::transientRunning:
        return BerthixDockItemEditBehavior::pinnable;
    case Kind::observedSystem:
        return BerthixDockItemEditBehavior::locked;
    }
    return BerthixDockItemEditBehavior::locked;
}

bool BerthixDockPreviewItemSnapshot::operator==(const BerthixDockPreviewItemSnapshot &other) const
{
    // The identity compares with textEquals; the item and the ownership use their own ==.
    return textEquals(identity, other.identity) && item == other.item && ownership == other.ownership;
}

bool BerthixHiddenDockItemSnapshot::operator==(const BerthixHiddenDockItemSnapshot &other) const
{
    return textEquals(identity, other.identity) && item == other.item && draftIndex == other.draftIndex;
}

BerthixDockPreviewComposition BerthixDockTargetLayout::previewComposition(
    const QList<BerthixDockLayoutItem> &items, bool hideNonRunning, const QList<BerthixDockApp> &runningApps,
    const QList<BerthixDockApp> &transientRunningApps, const BerthixGlobalIconConfig &globalIcons,
    const std::optional<BerthixDockEditSession> &editingSession)
{
    // Bundle IDs of the running applications, used for the hideNonRunning check.
    TextSet running;
    for (const BerthixDockApp &app : runningApps)
        running.insert(app.bundleID());
    QHash<QString, int> separatorOccurrences;
    TextSet profileBundleIDs;
    BerthixDockPreviewComposition composition;

    for (qsizetype index = 0; index < items.size(); ++index) {
        BerthixDockLayoutItem resolved = withGlobalIcons(items.at(index), globalIcons);
        QString identity = previewIdentity(resolved, separatorOccurrences);
        const std::optional<BerthixDockApp> app = resolved.asDockApp();
        if (app)
            profileBundleIDs.insert(app->bundleID());

        // Rules in order: an application in the baseline profile keeps its baseline visibility.
        // Otherwise a separator, or any tile when hideNonRunning is off, is shown. Otherwise only
        // a running application is shown, so a tile that is neither application nor separator is
        // hidden.
        bool visible;
        if (editingSession && app && editingSession->baselineProfileBundleIDs().contains(app->bundleID())) {
            // While editing, an application that was in the profile when editing began keeps the visibility it
            // had then, whether it has since started or quit.
            visible = editingSession->baselineVisibleProfileBundleIDs().contains(app->bundleID());
        } else if (resolved.isSeparator() || !hideNonRunning) {
            visible = true;
        } else {
            visible = app && running.contains(app->bundleID());
        }

        if (visible) {
            composition.items.append(
                {std::move(identity), std::move(resolved), BerthixDockPreviewItemOwnership::profile(index)});
        } else {
            // A hidden tile keeps its index in items, so the editor can still find its place in
            // the draft.
            composition.hiddenDraftItems.append({std::move(identity), std::move(resolved), index});
        }
    }

    // Transient tiles follow the layout in the order of transientRunningApps. profileBundleIDs
    // includes hidden layout tiles, so a hidden application does not come back as a transient
    // tile.
    for (const BerthixDockApp &app : transientRunningApps) {
        // Already in the layout (shown or hidden), or an earlier transient tile.
        if (isFinder(app.bundleID()) || profileBundleIDs.contains(app.bundleID()))
            continue;
        // Adding the bundle ID stops a second running entry of the same application from adding
        // another tile.
        profileBundleIDs.insert(app.bundleID());
        composition.items.append({applicationIdentity(app.bundleID()),
                                  withGlobalIcons(BerthixDockLayoutItem::fromApp(app), globalIcons),
                                  BerthixDockPreviewItemOwnership::transientRunning()});
    }
    return composition;
}

BerthixDockPreviewComposition BerthixDockTargetLayout::observedComposition(const QList<BerthixDockLayoutItem> &items)
{
    QHash<QString, int> separatorOccurrences;
    BerthixDockPreviewComposition composition;
    // No running or visibility filter applies here: every observed tile is shown, and all of them
    // are locked.
    for (const BerthixDockLayoutItem &item : items) {
        composition.items.append(
            {previewIdentity(item, separatorOccurrences), item, BerthixDockPreviewItemOwnership::observedSystem()});
    }
    return composition;
}
