/*
 * Tests for the application menu built from a command center's catalog. The Menus fixture makes
 * two windows, a fake command target that names them, a command center and the menu, and then
 * installs it so that each named window carries a menu bar. The tests cover several behaviours:
 * the menu's structure, a reinstall under another language that re-texts the same bars and
 * palette, and bars for windows shown or named later. They also check that Escape acts only in the
 * main window and that host items are asked again when chosen. structure() flattens the menus into
 * text lines, and SpeakingKorean switches the shared language and back.
 */
#include "CommandTestSupport.h"

#include <BerthixApp/Commands/BerthixCommandCenter.h>
#include <BerthixApp/Menu/BerthixApplicationMenu.h>

#include <BaseLocalization/QZLocalizationCenter.h>
#include <CoreUI/Commands/CommandCatalog.h>
#include <CoreUI/Commands/CommandPaletteController.h>
#include <CoreUI/SystemBeep.h>

#include <TestSupport/PrivateHostRoot.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using HostTesting::FakeCommandTarget;
using HostTesting::texts;
using Action = BerthixMenuAction;

// Each menu as its title, then one line per item: its title and its shortcut, or "--" for a separator.
QList<QStringList> structure(const BerthixApplicationMenu &menu)
{
    QList<QStringList> menus;
    for (const QMenu *each : menu.menus()) {
        QStringList lines{each->title()};
        for (const QAction *item : each->actions()) {
            // An item with no shortcut yields an empty shortcut string, so trimmed() drops the
            // trailing space ("Rename Profile " becomes "Rename Profile"). PortableText keeps the
            // shortcut text in the form the tests spell out, such as "Ctrl+N".
            if (item->isSeparator())
                lines.append(QStringLiteral("--"));
            else
                lines.append(
                    QString(item->text() + u' ' + item->shortcut().toString(QKeySequence::PortableText)).trimmed());
        }
        menus.append(lines);
    }
    return menus;
}

// A window whose layout gives the menu bar a place above its content, and whose field gives key
// presses a focus target.
class Window final : public QWidget
{
public:
    Window()
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(field);
        resize(400, 300);
    }
    // Default member initializers run before the constructor body, so the field already exists
    // when the layout adds it.
    QLineEdit *field = new QLineEdit(this);
};

// Member order matters: target is built before menu, which takes it, and beeps is built before the
// hook that counts into it.
struct Menus
{
    Window main;
    Window support;
    std::shared_ptr<FakeCommandTarget> target = std::make_shared<FakeCommandTarget>();
    BerthixCommandCenter center;
    BerthixApplicationMenu menu{target};
    int beeps = 0;
    // Every system beep during the fixture's life increments beeps, which lets a test count
    // refusals.
    CorvaneCoreUI::ScopedBeepHook hook{[this] { ++beeps; }};

    // The target must name the main window and the window list before install(), since the first
    // test expects bars on both windows right after construction.
    Menus()
    {
        target->main = &main;
        target->windows = {&main, &support};
        install();
    }
    // The center is configured before the menu reads its catalog. Calling this again is how a test
    // re-texts the menus after a language change.
    void install()
    {
        center.configure(target, false);
        menu.install(center.catalog(), false);
    }
    // Returns the first item whose text matches exactly. On a miss it records a failure and
    // returns nullptr, so the caller's ASSERT stops the test.
    QAction *item(int menuIndex, const QString &title) const
    {
        for (QAction *action : menu.menus().at(menuIndex)->actions()) {
            if (action->text() == title)
                return action;
        }
        ADD_FAILURE() << "no item " << title.toStdString();
        return nullptr;
    }
};

// The destructor restores English even when an ASSERT leaves the test early, so later tests do not
// inherit Korean.
class SpeakingKorean
{
public:
    SpeakingKorean() { QZLocalizationCenter::shared()->setLanguage(QZAppLanguage::korean); }
    ~SpeakingKorean() { QZLocalizationCenter::shared()->setLanguage(QZAppLanguage::english); }
};

TEST(BerthixApplicationMenuTest, EveryWindowCarriesTheMenusWhichALanguageChangeReTextsOnTheSameBars)
{
    Menus menus;
    QMenuBar *mainBar = BerthixApplicationMenu::menuBar(&menus.main);
    QMenuBar *supportBar = BerthixApplicationMenu::menuBar(&menus.support);
    ASSERT_NE(mainBar, nullptr);
    ASSERT_NE(supportBar, nullptr);
    EXPECT_EQ(menus.main.layout()->menuBar(), mainBar);
    EXPECT_EQ(structure(menus.menu).at(1),
              texts({"File", "New Profile Ctrl+N", "Rename Profile", "Delete Profile", "--", "Edit Layout Ctrl+E",
                     "Save Layout Ctrl+S", "Cancel Editing Esc", "--", "Scan Folders…"}));
    // The palette is kept so the test can show that a reinstall reuses it rather than making a new
    // one.
    QZCommandPaletteController *palette = menus.center.palette();

    const SpeakingKorean korean;
    // The reinstall happens while Korean is set; the expected texts are the bracketed key forms
    // for every title except the application menu's own.
    menus.install();

    const QList<QStringList> expected{
        texts({"Berthix", "⟦menu.about⟧", "⟦menu.check_for_updates⟧", "--", "⟦menu.settings⟧ Ctrl+,", "--",
               "⟦menu.hide⟧ Ctrl+H", "--", "⟦menu.quit⟧ Ctrl+Q"}),
        texts({"⟦menu.file⟧", "⟦menu.new_profile⟧ Ctrl+N", "⟦menu.rename_profile⟧", "⟦menu.delete_profile⟧", "--",
               "⟦menu.edit_layout⟧ Ctrl+E", "⟦menu.save_layout⟧ Ctrl+S", "⟦menu.cancel_editing⟧ Esc", "--",
               "⟦menu.scan_folders⟧"}),
        texts({"⟦menu.edit⟧", "⟦menu.undo⟧ Ctrl+Z", "⟦menu.redo⟧ Ctrl+Shift+Z", "--", "⟦menu.cut⟧ Ctrl+X",
               "⟦menu.copy⟧ Ctrl+C", "⟦menu.paste⟧ Ctrl+V", "⟦menu.select_all⟧ Ctrl+A"}),
        texts({"⟦menu.view⟧", "⟦menu.focus_search⟧ Ctrl+F", "--", "⟦menu.command_palette⟧ Ctrl+K"}),
        texts({"⟦menu.window⟧", "⟦menu.minimize⟧ Ctrl+M", "⟦menu.zoom⟧", "--", "⟦menu.bring_all_to_front⟧"}),
        texts({"⟦menu.help⟧", "⟦menu.product_guide⟧ Ctrl+?", "⟦menu.keyboard_shortcuts⟧ Ctrl+/", "--",
               "⟦menu.send_feedback⟧", "⟦menu.export_diagnostics⟧"}),
    };
    EXPECT_EQ(structure(menus.menu), expected);
    EXPECT_EQ(BerthixApplicationMenu::menuBar(&menus.main), mainBar);
    EXPECT_EQ(BerthixApplicationMenu::menuBar(&menus.support), supportBar);
    // Each bar's actions must map, in order, to exactly the current menus; a menu left over from
    // the first install would make the lists differ.
    for (QMenuBar *bar : {mainBar, supportBar}) {
        QList<QMenu *> shown;
        for (QAction *action : bar->actions())
            shown.append(action->menu());
        EXPECT_EQ(shown, menus.menu.menus()) << "each bar holds the new menus, and only them";
    }
    EXPECT_EQ(menus.center.palette(), palette);
    ASSERT_NE(palette->panel(), nullptr);
    EXPECT_EQ(palette->panel()->windowTitle(), QStringLiteral("⟦menu.command_palette⟧"));
}

// Showing a window that the target lists attaches a bar to it; a shown window the target does not
// list gets none.
TEST(BerthixApplicationMenuTest, AWindowShownLaterGetsItsBar)
{
    Menus menus;
    Window guide;
    EXPECT_EQ(BerthixApplicationMenu::menuBar(&guide), nullptr);
    menus.target->windows.append(&guide);
    guide.show();
    EXPECT_NE(BerthixApplicationMenu::menuBar(&guide), nullptr);
    Window stranger;
    stranger.show();
    EXPECT_EQ(BerthixApplicationMenu::menuBar(&stranger), nullptr) << "a window that is not the host's";
}

TEST(BerthixApplicationMenuTest, AWindowNamedOnlyAfterItWasShownGetsItsBarWhenTheMenuIsAttachedAgain)
{
    Menus menus;
    Window main;
    main.show();
    menus.target->main = &main;
    menus.target->windows = {&main};
    // The window was already shown when it was named, so nothing has attached a bar yet;
    // attachToWindows() does that.
    EXPECT_EQ(BerthixApplicationMenu::menuBar(&main), nullptr);
    const QMenuBar *supportBar = BerthixApplicationMenu::menuBar(&menus.support);

    menus.menu.attachToWindows();
    QMenuBar *bar = BerthixApplicationMenu::menuBar(&main);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(main.layout()->menuBar(), bar) << "above the content";
    EXPECT_EQ(bar->actions().size(), menus.menu.menus().size());
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->isVisible(); }));
    // A second attach must leave the existing bar on the window rather than add another.
    menus.menu.attachToWindows();
    EXPECT_EQ(BerthixApplicationMenu::menuBar(&main), bar) << "a window keeps the bar it has";
    EXPECT_EQ(BerthixApplicationMenu::menuBar(&menus.support), supportBar);
}

TEST(BerthixApplicationMenuTest, EscapeCancelsEditingInsideTheMainWindowOnly)
{
    Menus menus;
    BerthixCommandAvailability editing;
    editing.canEditLayout = editing.canCancelEditing = true;
    menus.target->availability = editing;
    // The support window takes Escape first and nothing must happen there; only the main window's
    // Escape performs cancelEditing, so performed holds exactly one action.
    for (Window *window : {&menus.support, &menus.main}) {
        window->show();
        window->activateWindow();
        window->field->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window->field, Qt::Key_Escape);
    }
    EXPECT_EQ(menus.target->performed, QList<Action>{Action::cancelEditing});
}

TEST(BerthixApplicationMenuTest, AHostItemIsAskedAgainWhenChosenAndARefusalOnlyBeeps)
{
    Menus menus;
    menus.target->availability = BerthixCommandAvailability();
    menus.target->updates = BerthixUpdateFlags{false, true};
    QAction *check = menus.item(0, QStringLiteral("Check for Updates…"));
    QAction *quit = menus.item(0, QStringLiteral("Quit Berthix"));
    ASSERT_TRUE(check && quit);
    // Before the menu opens, the item stays enabled even though the target would refuse it.
    EXPECT_TRUE(check->isEnabled()) << "enabled while its menu is closed, so that its shortcut can be refused";
    // Emitting aboutToShow stands in for opening the menu: it asks the target, which disables
    // Check for Updates but not Quit.
    Q_EMIT menus.menu.menus().at(0)->aboutToShow();
    EXPECT_FALSE(check->isEnabled());
    EXPECT_TRUE(quit->isEnabled());
    EXPECT_FALSE(menus.menu.validateMenuItem(*check));
    EXPECT_TRUE(menus.menu.validateMenuItem(*menus.item(2, QStringLiteral("Undo")))) << "not the host's to answer";

    // Closing re-enables items, so the triggers below go through the menu's check again. The
    // refused Check beeps once, while Quit reaches the target.
    Q_EMIT menus.menu.menus().at(0)->aboutToHide();
    // Chosen by their shortcuts, while the menu is closed.
    check->trigger();
    quit->trigger();
    EXPECT_EQ(menus.beeps, 1);
    EXPECT_EQ(menus.target->performed, QList<Action>{Action::quit});
}

} // namespace
