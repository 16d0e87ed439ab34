/*
 * Resolves what a dock tile may show and do. A table built once holds the base capability set for
 * each kind, context and mode, always keyed with `isInDock` false. `capabilities()` looks up that
 * base and then adjusts it in two cases: an app already in the Dock while the app grid is in edit
 * mode, and a dock-preview tile in edit mode, which it adjusts by edit behaviour. `kind()`
 * classifies apps and layout items, asking the path classifier whether an app is a system
 * application.
 */
#include "ItemCapabilities.h"

#include <QtCore/QHash>

#include <BerthixDomain/ApplicationPathClassifier.h>
#include <BerthixDomain/DockApp.h>
#include <BerthixDomain/DockLayoutItem.h>

namespace {

using Caps = BerthixItemCapabilities;
using Kind = BerthixDockItemKind;
using Context = BerthixItemDisplayContext;
using Mode = BerthixItemDisplayMode;

// Applications and system applications behave alike, and so do both separator sizes; only the kind
// matters to the tile's own rendering, not to what it may do.
QHash<BerthixItemCapabilityRequest, Caps> makeBaseTable()
{
    // One row for each context and mode, holding the set for both application kinds and the set
    // for both separator kinds.
    struct Row
    {
        Context context;
        Mode mode;
        Caps application;
        Caps separator;
    };
    // Six rows cover the three contexts in both modes. Separators get nothing in dock-preview view
    // mode or in either style-preview mode.
    const Row rows[] = {
        {Context::appGrid, Mode::view, {Caps::runningDot, Caps::hoverAnimation, Caps::nameLabel}, {Caps::nameLabel}},
        {Context::appGrid,
         Mode::edit,
         {Caps::runningDot, Caps::nameLabel, Caps::wiggleOnEdit, Caps::draggable, Caps::addToDock, Caps::addBadge},
         {Caps::nameLabel, Caps::draggable, Caps::addToDock, Caps::addBadge}},
        {Context::dockPreview,
         Mode::view,
         {Caps::runningDot, Caps::hoverAnimation, Caps::nameLabel, Caps::contextMenu, Caps::changeIcon},
         {}},
        {Context::dockPreview,
         Mode::edit,
         {Caps::runningDot, Caps::nameLabel, Caps::wiggleOnEdit, Caps::draggable, Caps::deletable, Caps::contextMenu,
          Caps::changeIcon, Caps::deleteBadge},
         {Caps::wiggleOnEdit, Caps::draggable, Caps::deletable, Caps::deleteBadge}},
        {Context::stylePreview, Mode::view, {Caps::runningDot, Caps::hoverAnimation, Caps::nameLabel}, {}},
        {Context::stylePreview, Mode::edit, {Caps::runningDot, Caps::hoverAnimation, Caps::nameLabel}, {}},
    };
    QHash<BerthixItemCapabilityRequest, Caps> table;
    for (const Row &row : rows) {
        // Each row yields four entries, so the table ends with 24 keys, all with `isInDock` false.
        for (const Kind kind : {Kind::app, Kind::systemApp})
            table.insert({kind, row.context, row.mode, false}, row.application);
        for (const Kind kind : {Kind::smallSeparator, Kind::largeSeparator})
            table.insert({kind, row.context, row.mode, false}, row.separator);
    }
    return table;
}

const QHash<BerthixItemCapabilityRequest, Caps> &baseTable()
{
    static const QHash<BerthixItemCapabilityRequest, Caps> table = makeBaseTable();
    return table;
}

// For an app in dock-preview edit mode, the base set is runningDot, nameLabel, wiggleOnEdit,
// draggable, deletable, contextMenu, changeIcon and deleteBadge. `pinnable` turns that into
// runningDot, nameLabel, draggable, contextMenu, changeIcon, addToDock and addBadge. `locked`
// turns it into runningDot, nameLabel, contextMenu, changeIcon and lockBadge.
Caps adjustedForEditBehavior(Caps base, BerthixDockItemEditBehavior behavior)
{
    switch (behavior) {
    case BerthixDockItemEditBehavior::editable:
        return base;
    case BerthixDockItemEditBehavior::pinnable:
        return base.subtracting({Caps::wiggleOnEdit, Caps::deletable, Caps::deleteBadge, Caps::lockBadge})
               | Caps{Caps::draggable, Caps::addToDock, Caps::addBadge};
    case BerthixDockItemEditBehavior::locked:
        return base.subtracting({Caps::wiggleOnEdit, Caps::draggable, Caps::deletable, Caps::deleteBadge})
               | Caps::lockBadge;
    }
    // Reached only for a value outside the three enumerators; the base set is returned unchanged.
    return base;
}

} // namespace

// Hashes all four fields, the same ones the defaulted `==` compares, so equal requests hash alike.
size_t qHash(const BerthixItemCapabilityRequest &request, size_t seed) noexcept
{
    return qHashMulti(seed, static_cast<int>(request.kind), static_cast<int>(request.context),
                      static_cast<int>(request.mode), request.isInDock);
}

BerthixItemCapabilities BerthixItemCapabilityResolver::capabilities(BerthixDockItemKind kind,
                                                                    BerthixItemDisplayContext context,
                                                                    BerthixItemDisplayMode mode, bool isInDock,
                                                                    BerthixDockItemEditBehavior editBehavior)
{
    // The lookup ignores the caller's `isInDock`, because the table only has `false` keys. A key
    // missing from the table would give `QHash::value`'s default, an empty set.
    const Caps base = baseTable().value({kind, context, mode, false});
    // For example, an app's app-grid edit set of runningDot, nameLabel, wiggleOnEdit, draggable,
    // addToDock and addBadge becomes runningDot, nameLabel, draggable and dimWhenInDock.
    // Separators skip this branch even when in the Dock.
    if (context == Context::appGrid && mode == Mode::edit && isInDock && isApp(kind)) {
        // Already in the layout: still draggable, but dimmed and not offered again.
        return base.subtracting({Caps::wiggleOnEdit, Caps::addToDock, Caps::addBadge}) | Caps::dimWhenInDock;
    }
    // `editBehavior` has an effect only here; every other context and mode ignores it.
    if (context == Context::dockPreview && mode == Mode::edit)
        return adjustedForEditBehavior(base, editBehavior);
    return base;
}

BerthixDockItemKind BerthixItemCapabilityResolver::kind(const BerthixDockApp &app)
{
    // Any path the classifier does not report as a system application gives `app`.
    return BerthixApplicationPathClassifier::isSystemApplication(app.path()) ? Kind::systemApp : Kind::app;
}

BerthixDockItemKind BerthixItemCapabilityResolver::kind(const BerthixDockLayoutItem &item)
{
    // Only the spacer type counts as a large separator; every other separator type is small.
    if (item.isSeparator())
        return item.separatorType() == BerthixDockLayoutItem::spacerType() ? Kind::largeSeparator
                                                                           : Kind::smallSeparator;
    if (const std::optional<BerthixDockApp> app = item.asDockApp())
        return kind(*app);
    // An item that is neither a separator nor convertible to an app falls back to `app`.
    return Kind::app;
}
