/*
 * Builds the context menu of a Dock preview tile from a fixed table of three actions. Each entry
 * holds an action id, its title, the capability the item needs, and a predicate that enables or
 * greys out the entry. `dockIconMenu` walks the table in order and keeps the entries that
 * `isOffered` allows and the context's capabilities cover. It puts a separator between kept
 * entries and wires each one to its callback among the selectors. A tile without the context-menu
 * capability gets no menu, and neither does a menu left with no entries.
 */
#include "DockIconActionRegistry.h"

#include <QtWidgets/QMenu>

#include <BerthixUI/Localization/BerthixL10n.h>

#include <array>

namespace {

// One row of the action table. The enabling predicate is a plain function pointer, so the table
// can be a static array.
struct BerthixActionDefinition
{
    BerthixActionID id;
    QString title;
    BerthixItemCapabilities requiredCapability;
    bool (*isEnabled)(const BerthixDockIconActionContext &context);
};

// The predicate for actions that are enabled whenever they are shown.
bool always(const BerthixDockIconActionContext &)
{
    return true;
}

bool whenCustomIcon(const BerthixDockIconActionContext &context)
{
    return context.hasCustomIcon;
}

// Titles are read once, when the first menu is built, and kept for the run: a menu built after a change of language
// still speaks the first one.
const std::array<BerthixActionDefinition, 3> &dockIconActions()
{
    using BerthixL10n::Key;
    // A function-local static, initialised once on the first call; C++ guarantees that this
    // initialisation happens only once.
    static const std::array<BerthixActionDefinition, 3> actions{{
        {BerthixActionID::changeIcon, BerthixL10n::text(Key::actionChangeGlobalIcon),
         BerthixItemCapabilities::changeIcon, always},
        {BerthixActionID::resetIcon, BerthixL10n::text(Key::actionResetGlobalIcon), BerthixItemCapabilities::changeIcon,
         whenCustomIcon},
        {BerthixActionID::removeFromDock, BerthixL10n::text(Key::actionRemoveFromDock),
         BerthixItemCapabilities::deletable, always},
    }};
    return actions;
}

// Icons are changed on the icon style page now; the tile menu offers removal only.
bool isOffered(BerthixActionID id)
{
    // Only removal passes, so a menu holds at most one item today.
    return id == BerthixActionID::removeFromDock;
}

// Returns a reference into `selectors`; the reference is valid only while the caller's `selectors`
// object lives.
const std::function<void()> &selector(const BerthixDockIconActionSelectors &selectors, BerthixActionID id)
{
    switch (id) {
    case BerthixActionID::changeIcon:
        return selectors.changeIcon;
    case BerthixActionID::resetIcon:
        return selectors.resetIcon;
    case BerthixActionID::removeFromDock:
        return selectors.removeFromDock;
    }
    Q_UNREACHABLE();
}

} // namespace

std::unique_ptr<QMenu> BerthixActionRegistry::dockIconMenu(const BerthixDockIconActionContext &context, QObject *target,
                                                           const BerthixDockIconActionSelectors &selectors)
{
    // Checked before the menu is allocated, so a tile without the context-menu capability costs
    // nothing.
    if (!context.capabilities.contains(BerthixItemCapabilities::contextMenu))
        return nullptr;
    auto menu = std::make_unique<QMenu>();
    for (const BerthixActionDefinition &action : dockIconActions()) {
        if (!isOffered(action.id) || !context.capabilities.contains(action.requiredCapability))
            continue;
        // A separator is added only when an earlier item exists, so the menu never starts with
        // one.
        if (!menu->isEmpty())
            menu->addSeparator();
        QAction *item = menu->addAction(action.title);
        item->setEnabled(action.isEnabled(context));
        // An empty `std::function` tests false, so an item with no callback still shows but does
        // nothing when chosen.
        if (const std::function<void()> &perform = selector(selectors, action.id))
            QObject::connect(item, &QAction::triggered, target ? target : item, perform);
    }
    // For example, a tile that lacks the `deletable` capability gets no item, and so no menu.
    if (menu->isEmpty())
        return nullptr;
    return menu;
}
