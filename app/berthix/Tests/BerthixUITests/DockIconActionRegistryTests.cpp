/*
 * Tests the dock icon context menu built by dockIconMenu. It checks which capability sets get a
 * menu, that every menu holds just the remove item, and that this item calls removeFromDock only
 * while its target object lives. It also checks that the title keeps the language of the first
 * menu built, using speak from LocalizationTest to switch languages.
 */
#include <QtWidgets/QMenu>

#include <BerthixUI/MainWindow/DockIconActionRegistry.h>

#include "LocalizationFixture.h"

namespace {

using BerthixUITesting::LocalizationTest;

using DockIconActionRegistryTest = LocalizationTest;

TEST_F(DockIconActionRegistryTest, OffersRemovalOnlyToDeletableTilesWithAMenu)
{
    using Capabilities = BerthixItemCapabilities;
    // Per the case names, the flag inside the context tells a custom icon from a standard one.
    struct Case
    {
        const char *name;
        BerthixDockIconActionContext context;
        bool hasMenu;
    };
    // Only contextMenu together with deletable gives a menu. changeIcon and the custom-icon flag
    // add no items, which is why the loop expects exactly one action.
    const Case table[] = {
        {"no capabilities", {Capabilities(), false}, false},
        {"deletable without a menu", {Capabilities::deletable, false}, false},
        {"a menu without anything deletable", {{Capabilities::contextMenu, Capabilities::changeIcon}, true}, false},
        {"a menu and deletable", {{Capabilities::contextMenu, Capabilities::deletable}, false}, true},
        {"every icon action, standard icon",
         {{Capabilities::contextMenu, Capabilities::deletable, Capabilities::changeIcon}, false},
         true},
        {"every icon action, custom icon",
         {{Capabilities::contextMenu, Capabilities::deletable, Capabilities::changeIcon}, true},
         true},
    };
    QObject target;
    for (const Case &tile : table) {
        SCOPED_TRACE(tile.name);
        // Empty selectors are enough here because no action is triggered.
        const std::unique_ptr<QMenu> menu = BerthixActionRegistry::dockIconMenu(tile.context, &target, {});
        ASSERT_EQ(menu != nullptr, tile.hasMenu);
        if (!menu)
            continue;
        const QList<QAction *> items = menu->actions();
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items[0]->text(), QStringLiteral("Remove from Dock"));
        EXPECT_TRUE(items[0]->isEnabled());
        EXPECT_FALSE(items[0]->isSeparator());
        EXPECT_TRUE(items[0]->shortcut().isEmpty());
    }
}

TEST_F(DockIconActionRegistryTest, TheItemRemovesThroughItsTargetWhileTheTargetLives)
{
    const BerthixDockIconActionContext deletable{
        {BerthixItemCapabilities::contextMenu, BerthixItemCapabilities::deletable}, false};
    QStringList calls;
    // Each selector records its own name, so the test sees which one fired and how often.
    const BerthixDockIconActionSelectors selectors{
        .changeIcon = [&calls] { calls.append(QStringLiteral("change")); },
        .resetIcon = [&calls] { calls.append(QStringLiteral("reset")); },
        .removeFromDock = [&calls] { calls.append(QStringLiteral("remove")); },
    };
    auto target = std::make_unique<QObject>();
    const std::unique_ptr<QMenu> menu = BerthixActionRegistry::dockIconMenu(deletable, target.get(), selectors);
    ASSERT_NE(menu, nullptr);
    menu->actions().constFirst()->trigger();
    EXPECT_EQ(calls, QStringList{QStringLiteral("remove")});

    // Once the target is destroyed, triggering the same action must add nothing, so the call is
    // bound to the target's lifetime.
    target.reset();
    menu->actions().constFirst()->trigger();
    EXPECT_EQ(calls, QStringList{QStringLiteral("remove")});
}

TEST_F(DockIconActionRegistryTest, TitlesStayInTheLanguageOfTheFirstMenu)
{
    const BerthixDockIconActionContext deletable{
        {BerthixItemCapabilities::contextMenu, BerthixItemCapabilities::deletable}, false};
    QObject target;
    // The first menu is built in the starting language. After the switch to Korean, a new menu
    // still shows the English title.
    ASSERT_NE(BerthixActionRegistry::dockIconMenu(deletable, &target, {}), nullptr);
    speak(QZAppLanguage::korean);
    const std::unique_ptr<QMenu> later = BerthixActionRegistry::dockIconMenu(deletable, &target, {});
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->actions().constFirst()->text(), QStringLiteral("Remove from Dock"));
}

} // namespace
