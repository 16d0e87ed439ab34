/*
 * Tests the menu-bar status-item controller through a fake backend that records the presentation
 * it is shown, the click handler it is given and how many menus it pops up. The fixture's factory
 * stores the click handler in a shared log and then returns a FakeStatusItem holding that same
 * log, so the test can click the item and read what it shows even after the controller owns it.
 * The cases cover each sync state's text, symbol and tint, the language refresh, the open and quit
 * hooks, and a controller whose factory yields no item at all.
 */
#include <QtWidgets/QMenu>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>

#include <BerthixUI/MainWindow/MenuBarController.h>

#include "LocalizationFixture.h"

namespace {

using BerthixUITesting::LocalizationTest;

// A status item that keeps what it was shown and lets the test click it.
struct FakeStatusItem final : QZStatusItemBackend
{
    // Shared through a shared_ptr by the fixture, the factory and the fake, so it stays readable
    // after the controller has taken ownership of the item.
    struct Log
    {
        std::optional<QZStatusItemPresentation> shown;
        QZStatusItemBackend::ClickHandler click;
        int popUps = 0;
    };

    explicit FakeStatusItem(std::shared_ptr<Log> log)
        : log(std::move(log))
    {
    }
    void show(const QIcon &, const QZStatusItemPresentation &presentation) override { log->shown = presentation; }
    // The menu itself is discarded; only the number of pop-ups is checked.
    void popUp(std::unique_ptr<QMenu>) override { ++log->popUps; }

    std::shared_ptr<Log> log;
};

class MenuBarControllerTest : public LocalizationTest
{
protected:
    QZStatusItemBackend::Factory fakeItem()
    {
        // The lambda captures the shared log by value, so the log outlives the fixture member's
        // scope for as long as the factory exists.
        return [log = item](QZStatusItemBackend::ClickHandler click) {
            log->click = std::move(click);
            return std::make_unique<FakeStatusItem>(log);
        };
    }

    std::shared_ptr<FakeStatusItem::Log> item = std::make_shared<FakeStatusItem::Log>();
};

// The warning color resolved for the current appearance; of all the states, only the failed state
// is expected to use it as a tint.
QColor warning()
{
    return QZUIDesign::current().atom().interaction.warning.qzResolvedCGColor(CorvaneCoreUI::effectiveAppearance());
}

TEST_F(MenuBarControllerTest, ShowsEverySyncState)
{
    struct Case
    {
        const char *name;
        BerthixDockSyncState state;
        QString description;
    };
    const Case table[] = {
        {"preparing", BerthixDockSyncState::preparing(), QStringLiteral("Preparing…")},
        {"needs configuration", BerthixDockSyncState::needsConfiguration(), QStringLiteral("Needs Setup")},
        {"applying", BerthixDockSyncState::applying(), QStringLiteral("Applying…")},
        {"restoring", BerthixDockSyncState::restoring(), QStringLiteral("Restoring…")},
        {"applied, changed", BerthixDockSyncState::applied(true), QStringLiteral("Changed")},
        {"applied, unchanged", BerthixDockSyncState::applied(false), QStringLiteral("Up to Date")},
        {"failed", BerthixDockSyncState::failed(BerthixStatus::external(QStringLiteral("disk on fire"))),
         QStringLiteral("The Dock could not be updated.")},
    };
    BerthixMenuBarController controller(fakeItem());
    for (const Case &state : table) {
        SCOPED_TRACE(state.name);
        controller.update(state.state);
        // The failed row is found by its name; it alone expects the triangle symbol and the
        // warning tint, and every other row expects the dock symbol with no tint.
        const bool failed = std::string_view(state.name) == "failed";
        // The whole presentation is compared: the tooltip is "Open Berthix — " followed by the
        // state's text, and the accessibility value is that text alone.
        const QZStatusItemPresentation expected{
            .systemSymbolName =
                failed ? QStringLiteral("exclamationmark.triangle.fill") : QStringLiteral("dock.rectangle"),
            .imageAccessibilityDescription = QStringLiteral("Berthix"),
            .toolTip = QStringLiteral("Open Berthix — ") + state.description,
            .accessibilityLabel = QStringLiteral("Berthix"),
            .accessibilityHelp = QStringLiteral("Open Berthix"),
            .accessibilityValue = state.description,
            .contentTintColor = failed ? std::optional(warning()) : std::nullopt,
        };
        EXPECT_EQ(controller.presentation(), expected);
        // Both the controller's stored presentation and what the fake last received must match, so
        // every update has to push a presentation to the backend.
        EXPECT_EQ(item->shown, expected);
    }
}

TEST_F(MenuBarControllerTest, StartsPreparingAndFollowsTheLanguage)
{
    BerthixMenuBarController controller(fakeItem());
    // Construction alone shows a presentation, and it is the preparing state.
    ASSERT_TRUE(item->shown);
    EXPECT_EQ(item->shown->systemSymbolName, QStringLiteral("dock.rectangle"));
    EXPECT_EQ(item->shown->contentTintColor, std::nullopt);
    EXPECT_EQ(item->shown->accessibilityValue, QStringLiteral("Preparing…"));

    speak(QZAppLanguage::korean);
    // Switching the language does not re-show the item by itself; refreshLocalization does. In the
    // fixture's Korean, strings appear as their bracketed keys.
    EXPECT_EQ(item->shown->accessibilityValue, QStringLiteral("Preparing…"));
    controller.refreshLocalization();
    EXPECT_EQ(item->shown->accessibilityValue, QStringLiteral("⟦main.sync.preparing⟧"));
    EXPECT_EQ(item->shown->toolTip, QStringLiteral("⟦status.tooltip⟧"));
}

TEST_F(MenuBarControllerTest, ClicksAndTheMenuReachTheHooksOnlyWhenSet)
{
    BerthixMenuBarController controller(fakeItem());
    ASSERT_TRUE(item->click);
    // Before any hook is set, a click and a menu trigger do nothing, which is why the expected
    // call list at the end holds no entry for them.
    item->click(QZStatusItemInteraction::performPrimaryAction);
    std::unique_ptr<QMenu> menu = controller.makeSecondaryMenu();
    ASSERT_EQ(menu->actions().size(), 1);
    menu->actions().constFirst()->trigger();

    QStringList calls;
    controller.onOpenWindow = [&calls] { calls.append(QStringLiteral("open")); };
    controller.onRequestQuit = [&calls] { calls.append(QStringLiteral("quit")); };
    item->click(QZStatusItemInteraction::performPrimaryAction);
    // The item's primary click and the direct call each reach onOpenWindow, giving the two "open"
    // entries.
    controller.performPrimaryAction();
    // A secondary click pops up a menu but calls no hook.
    item->click(QZStatusItemInteraction::showSecondaryMenu);
    EXPECT_EQ(item->popUps, 1);
    menu = controller.makeSecondaryMenu();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().constFirst()->text(), QStringLiteral("Restore Dock and Quit Berthix"));
    EXPECT_TRUE(menu->actions().constFirst()->shortcut().isEmpty());
    menu->actions().constFirst()->trigger();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("open"), QStringLiteral("open"), QStringLiteral("quit")}));

    // No refresh is needed here: makeSecondaryMenu builds a new menu on every call, so its text
    // follows the language right away.
    speak(QZAppLanguage::korean);
    EXPECT_EQ(controller.makeSecondaryMenu()->actions().constFirst()->text(),
              QStringLiteral("⟦status.restore_and_quit⟧"));
}

TEST_F(MenuBarControllerTest, KeepsItsPresentationWithoutAStatusArea)
{
    // A factory that returns null stands for a status area that cannot be used.
    BerthixMenuBarController controller([](QZStatusItemBackend::ClickHandler) { return nullptr; });
    EXPECT_FALSE(controller.isAvailable());
    controller.update(BerthixDockSyncState::applied(true));
    EXPECT_EQ(controller.presentation().accessibilityValue, QStringLiteral("Changed"));
    // The controller still keeps and updates its presentation, and a primary action with no item
    // and no hook must return normally.
    controller.performPrimaryAction();
}

} // namespace
