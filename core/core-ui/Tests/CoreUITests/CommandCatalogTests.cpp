/*
 * Tests the command catalog. Registering definitions replaces the list whole. perform asks a
 * command's state before running it and beeps when the command is disabled or unknown. Menu items
 * and menus carry the id, title, shortcut and current availability, and shortcut conflicts are
 * grouped. The CommandLog fixture records every state question, perform and beep in one list, so
 * each test compares the full sequence of calls. CommandShortcutTest puts a catalog menu in a
 * shown window's menu bar and sends keys through QTest, so shortcuts are checked as Qt delivers
 * them.
 */
#include <CoreUI/Commands/CommandCatalog.h>

#include "CommandFixtures.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

using CoreUITests::CommandLog;
using CoreUITests::Story;

namespace {

// Keeps the catalog's order, so the result shows registration order.
Story ids(const QList<QZCommandDefinition> &definitions)
{
    Story ids;
    for (const QZCommandDefinition &definition : definitions)
        ids.push_back(definition.id.rawValue().toStdString());
    return ids;
}

// "-" for a separator, else the item's command identifier.
Story itemsOf(const QMenu &menu)
{
    Story items;
    for (const QAction *action : menu.actions())
        items.push_back(action->isSeparator() ? "-" : action->data().toString().toStdString());
    return items;
}

class CommandCatalogTest : public ::testing::Test
{
protected:
    CommandLog log;
    QZCommandCatalog catalog;
    // Commands given this flag read it at each state question, so setting it false after
    // registration disables them without registering again.
    std::shared_ptr<bool> enabled = std::make_shared<bool>(true);
};

TEST_F(CommandCatalogTest, ListsDefinitionsInRegistrationOrderAndReplacesThemWhole)
{
    // Registered as c, a, b rather than sorted, so the listing must follow registration order.
    catalog.replaceDefinitions(
        {log.command(QStringLiteral("c")), log.command(QStringLiteral("a")), log.command(QStringLiteral("b"))});
    EXPECT_EQ(ids(catalog.definitions()), (Story{"c", "a", "b"}));
    EXPECT_EQ(catalog.definition(QZCommandID("a"))->title, QStringLiteral("Title of a"));

    // An empty registration clears everything. An unknown id then reports disabled with no reason,
    // and no conflicts remain. The empty log shows that neither registering nor looking up an
    // unknown id asks any command's state.
    catalog.replaceDefinitions({});
    EXPECT_TRUE(catalog.definitions().isEmpty());
    EXPECT_FALSE(catalog.definition(QZCommandID("a")).has_value());
    EXPECT_EQ(catalog.state(QZCommandID("a")), QZCommandState::disabled(std::nullopt));
    EXPECT_TRUE(catalog.shortcutConflicts().isEmpty());
    EXPECT_TRUE(log.entries().isEmpty());
}

TEST_F(CommandCatalogTest, PerformAsksTheStateOnceAndRunsOnlyEnabledCommands)
{
    // "off" shares the fixture flag, which is turned off before any call, while "on" has its own
    // true flag.
    catalog.replaceDefinitions({log.command(QStringLiteral("on")), log.command(QStringLiteral("off"), enabled)});
    *enabled = false;
    // Each source reaches perform unchanged, with exactly one state question before each run.
    for (QZCommandInvocationSource source :
         {QZCommandInvocationSource::menu, QZCommandInvocationSource::palette, QZCommandInvocationSource::keyboard})
        catalog.perform(QZCommandID("on"), source);
    catalog.perform(QZCommandID("off"), QZCommandInvocationSource::menu);
    // The story ends "state off", "beep", "beep": the disabled command is asked and beeps, while
    // the unknown id beeps without any state question.
    catalog.perform(QZCommandID("unknown"), QZCommandInvocationSource::menu);
    EXPECT_EQ(log.story(), (Story{"state on", "perform on menu", "state on", "perform on palette", "state on",
                                  "perform on keyboard", "state off", "beep", "beep"}));
}

TEST_F(CommandCatalogTest, ACommandMayReplaceTheRegistryWhileItRuns)
{
    auto replacing = log.command(QStringLiteral("reset"));
    // The command replaces the whole registry from inside its own perform. The log and the final
    // definitions show that the run completes and the new registry stands.
    replacing.perform = [this](QZCommandInvocationSource) {
        catalog.replaceDefinitions({log.command(QStringLiteral("other"))});
        log.append(QStringLiteral("replaced"));
    };
    catalog.replaceDefinitions({replacing});
    catalog.perform(QZCommandID("reset"), QZCommandInvocationSource::palette);
    EXPECT_EQ(log.story(), (Story{"state reset", "replaced"}));
    EXPECT_EQ(ids(catalog.definitions()), Story{"other"});
}

TEST_F(CommandCatalogTest, MenuItemCarriesTitleIdentifierShortcutAndState)
{
    // One command with no shortcut, one with command and shift, and one bare Escape with no
    // modifiers.
    catalog.replaceDefinitions({
        log.command(QStringLiteral("plain")),
        log.command(QStringLiteral("export"), enabled,
                    QZKeyboardShortcut(QStringLiteral("e"), QZModifierFlag::command | QZModifierFlag::shift)),
        log.command(QStringLiteral("cancel"), enabled, QZKeyboardShortcut(QStringLiteral("\x1b"), {})),
    });
    *enabled = false;
    // The owner parents the created actions, so they are deleted with it at the end of the test.
    QObject owner;
    const QAction *plain = catalog.menuItem(QZCommandID("plain"), &owner);
    const QAction *exportItem = catalog.menuItem(QZCommandID("export"), &owner);
    const QAction *cancel = catalog.menuItem(QZCommandID("cancel"), &owner);

    EXPECT_EQ(plain->text(), QStringLiteral("Title of plain"));
    EXPECT_EQ(plain->data(), QVariant(QStringLiteral("plain")));
    EXPECT_TRUE(plain->shortcut().isEmpty());
    // "plain" has its own true flag, while export and cancel read the shared flag, already false,
    // so state is read when each item is made.
    EXPECT_TRUE(plain->isEnabled());
    EXPECT_FALSE(plain->isCheckable());

    // The command modifier becomes Qt::CTRL, and a shortcut with modifiers gets application-wide
    // context.
    EXPECT_EQ(exportItem->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    EXPECT_EQ(exportItem->shortcutContext(), Qt::ApplicationShortcut);
    EXPECT_FALSE(exportItem->isEnabled());
    // A bare key stays in its own window: application-wide, it would take Escape from sheets and panels.
    EXPECT_EQ(cancel->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(cancel->shortcutContext(), Qt::WindowShortcut);
    // Building three items asks each command's state exactly once, in creation order.
    EXPECT_EQ(log.story(), (Story{"state plain", "state export", "state cancel"}));
}

struct MenuCase
{
    const char *name;
    // Each inner list is one group of command ids; the menu places a separator between groups.
    QList<QList<QZCommandID>> groups;
    Story items;
};

TEST_F(CommandCatalogTest, MenuPutsASeparatorBeforeEveryNonEmptyGroupButTheFirstPosition)
{
    catalog.replaceDefinitions(
        {log.command(QStringLiteral("a")), log.command(QStringLiteral("b")), log.command(QStringLiteral("c"))});
    // A separator goes before each non-empty group not at the first position, even when nothing
    // was added before it: in "empty first group", "a" is in the second group and so gets a
    // leading "-". An empty group adds nothing, and no groups give an empty menu.
    const MenuCase cases[] = {
        {"empty middle group", {{"a"}, {}, {"b", "c"}}, {"a", "-", "b", "c"}},
        {"empty first group", {{}, {"a"}}, {"-", "a"}},
        {"two groups", {{"a"}, {"b"}}, {"a", "-", "b"}},
        {"no groups", {}, {}},
    };
    for (const MenuCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Called without a parent here, so the test owns the menu through unique_ptr.
        const std::unique_ptr<QMenu> menu(catalog.menu(QStringLiteral("File"), c.groups));
        EXPECT_EQ(menu->title(), QStringLiteral("File"));
        EXPECT_EQ(itemsOf(*menu), c.items);
    }
}

TEST_F(CommandCatalogTest, OpenMenuShowsAvailabilityAndAStaleItemBeeps)
{
    catalog.replaceDefinitions({log.command(QStringLiteral("a"), enabled), log.command(QStringLiteral("b"))});
    QObject owner;
    // An action with no command data, added to a catalog menu, must be left alone when the menu
    // opens.
    QAction *foreign = new QAction(QStringLiteral("Not a command"), &owner);
    const std::unique_ptr<QMenu> menu(catalog.menu(QStringLiteral("Edit"), {{"a", "b"}}));
    menu->addAction(foreign);
    QAction *a = menu->actions().at(0);

    *enabled = false;
    // Opening the menu refreshes availability, so "a" turns disabled while "b" and the foreign
    // action stay enabled.
    menu->popup(QPoint(0, 0));
    EXPECT_FALSE(a->isEnabled());
    EXPECT_TRUE(menu->actions().at(1)->isEnabled());
    EXPECT_TRUE(foreign->isEnabled());
    menu->hide();
    // Once hidden, the item is enabled again, so the refresh holds only while the menu is shown.
    EXPECT_TRUE(a->isEnabled());

    // Enabled when the menu opened, disabled by the time it is chosen.
    *enabled = true;
    menu->popup(QPoint(0, 0));
    *enabled = false;
    log.clear();
    // The trigger asks the state again rather than trusting what was shown at open, so it beeps
    // instead of performing.
    a->trigger();
    EXPECT_EQ(log.story(), (Story{"state a", "beep"}));
}

TEST_F(CommandCatalogTest, ItemOfACommandNoLongerRegisteredIsDisabledAndDoesNothingButBeep)
{
    catalog.replaceDefinitions({log.command(QStringLiteral("x"))});
    QObject owner;
    // The item is made while "x" is registered; the next registration drops "x", leaving the item
    // stale.
    QAction *item = catalog.menuItem(QZCommandID("x"), &owner);
    QAction notACommand(QStringLiteral("Other"));
    // 42 is not the id of any registered command.
    notACommand.setData(42);

    catalog.replaceDefinitions({log.command(QStringLiteral("y"))});
    log.clear();
    // Both the stale item and the action that is not a command fail validation.
    EXPECT_FALSE(catalog.validateMenuItem(*item));
    EXPECT_FALSE(catalog.validateMenuItem(notACommand));
    item->trigger();
    catalog.performMenuCommand(notACommand);
    // Together, the two calls log a single beep and no state question or perform.
    EXPECT_EQ(log.story(), (Story{"beep"}));
}

TEST_F(CommandCatalogTest, ShortcutConflictsGroupEqualShortcutsInRegistrationOrder)
{
    // The single-argument shortcut takes the default command modifier.
    const auto commandK = [](const char *key) { return QZKeyboardShortcut(QString::fromLatin1(key)); };
    catalog.replaceDefinitions({
        log.command(QStringLiteral("first"), enabled, commandK("k")),
        log.command(QStringLiteral("none")),
        log.command(QStringLiteral("upper"), enabled, commandK("K")),
        log.command(QStringLiteral("second"), enabled, commandK("k")),
    });
    // "first" and "second" share command-k and form one group in registration order. "upper"
    // differs because key case tells shortcuts apart, and "none" has no shortcut at all.
    EXPECT_EQ(catalog.shortcutConflicts(), (QList<QList<QZCommandID>>{{"first", "second"}}));
}

// The window a user types into, with the catalog's menu in its menu bar.
class CommandShortcutTest : public CommandCatalogTest
{
protected:
    void SetUp() override
    {
        // "find" reads the shared flag and takes the command modifier. "close" is bare Escape with
        // its own flag, which always stays true.
        catalog.replaceDefinitions({
            log.command(QStringLiteral("find"), enabled, QZKeyboardShortcut(QStringLiteral("f"))),
            log.command(QStringLiteral("close"), std::make_shared<bool>(true),
                        QZKeyboardShortcut(QStringLiteral("\x1b"), {})),
        });
        // With the window as parent, the menu and its actions belong to the window, which is where
        // window-context shortcuts are matched.
        window.menuBar()->addMenu(catalog.menu(QStringLiteral("Edit"), {{"find", "close"}}, &window));
        window.show();
        window.activateWindow();
        // Key clicks need an active window; the assertion stops SetUp if it never becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Clears the state questions asked while the menu was built.
        log.clear();
    }

    QMainWindow window;
};

TEST_F(CommandShortcutTest, ShortcutPerformsWithSourceMenuOrBeepsWhenDisabled)
{
    // Command maps to Ctrl. The shortcut fires through the menu item, so the log reports the menu
    // as its source.
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    *enabled = false;
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(log.story(), (Story{"state find", "perform find menu", "state find", "beep"}));
}

TEST_F(CommandShortcutTest, BareKeyShortcutStaysInItsOwnWindow)
{
    QWidget panel;
    panel.show();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    // In another top-level window, Escape reaches nothing because "close" has window context,
    // while the application-wide Ctrl+F still runs "find".
    QTest::keyClick(&panel, Qt::Key_Escape);
    QTest::keyClick(&panel, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(log.story(), (Story{"state find", "perform find menu"}));

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    log.clear();
    // Back in its own window, Escape reaches "close".
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(log.story(), (Story{"state close", "perform close menu"}));
}

} // namespace
