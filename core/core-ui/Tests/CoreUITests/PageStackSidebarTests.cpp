/*
 * Tests the sidebar of a page-stack window: a list of navigation items whose rows replace the page
 * stack with a fresh root page, an optional footer action row, and a return-home button. The
 * fixture makes a main window the root of a window stack and puts the page-stack controller on it
 * as a child node. configure() sets three items, presents the window and clears the log, so each
 * test sees only its own hooks and guard questions. Guards on chosen root pages hold a navigation
 * pending until the test answers through the guard desk, which is how the tests check the
 * highlight, the order of questions and what gets committed. Death tests check that malformed
 * configurations stop the program.
 */
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <BaseLocalization/QZLocalizationCenter.h>

#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/IconButton.h>
#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/PageStack/PageStackWindowController.h>
#include <CoreUI/Symbols/SymbolTable.h>
#include <CoreUI/UIL10n.h>
#include <CoreUI/WindowStack/WindowStackController.h>

#include <TestSupport/FocusTour.h>
#include <TestSupport/Keyboard.h>

#include "KitWidgetFixture.h"
#include "WindowFixtures.h"

#include <gtest/gtest.h>

using namespace CoreUITesting;

namespace {

// A support-like window on a main window: items "general", "account" and "about", whose root pages write their hooks
// and guards into the log; the test decides which root pages get a guard.
class PageStackSidebarTest : public KitWidgetTest
{
protected:
    // The main window becomes the stack's root so that the controller's "support" node has a
    // parent to return to. The last argument sits where PageStackTest passes its reduceMotion
    // flag, and here it always answers true.
    PageStackSidebarTest()
    {
        mainWindow.setObjectName(QStringLiteral("main"));
        stack.installRoot(QZWindowStackNodeID("main"), &mainWindow);
        stack.reopenRoot(true);
        controller = std::make_unique<QZPageStackWindowController>(QStringLiteral("support"), QStringLiteral("Support"),
                                                                   stack, QZWindowStackNodeID("support"),
                                                                   QZWindowStackNodeID("main"), [] { return true; });
    }

    // The title is read through the lambda from sectionWord on every call, so item("account")
    // reads "account section" until a test changes that field. The page factory goes through
    // page(), so each build of an item's root shows in the log as "built account".
    QZPageStackNavigationItem item(const char *id)
    {
        const QString name = QString::fromLatin1(id);
        return QZPageStackNavigationItem(
            name, [this, name]() -> QString { return name + u' ' + sectionWord; },
            [] { return QZSymbolName(u"doc.text"); },
            [this, name](QZPageStackWindowController &) { return page(name); });
    }
    // Logs the build first, then wires appear and disappear into the log; only names listed in
    // guarded get a leave guard, whose question stays open at the guard desk until a test answers
    // it.
    std::shared_ptr<QZPage> page(const QString &name)
    {
        log.append(u"built " + name);
        QZSecondaryPage::Options options;
        options.onAppear = [this, name] { log.append(name + u" appear"); };
        options.onDisappear = [this, name] { log.append(name + u" disappear"); };
        if (guarded.contains(name))
            options.requestLeave = guards.guard<QZPageLeaveReason>(name);
        return QZSecondaryPage::make(name, name + u" page", std::nullopt, new QZPageSurfaceView, std::move(options));
    }
    // The footer action only writes to the log, so a test can see exactly when it runs.
    void configure(bool withFooter = false)
    {
        std::optional<QZPageStackNavigationFooterAction> footer;
        if (withFooter)
            footer.emplace([] { return QStringLiteral("Quit"); }, QZSymbolName(u"trash"),
                           [this] { log.append(QStringLiteral("footer performed")); });
        // Sets "general" as the initial item, so the window always starts with general committed
        // as its root.
        controller->configureNavigation(QZPageStackNavigationConfiguration(
            [this] { return homeTitle; }, {item("general"), item("account"), item("about")}, QStringLiteral("general"),
            footer));
        controller->present();
        turns();
        // Cleared after presenting, so the initial build and appear of general never show up in a
        // test's expected log.
        log.clear();
    }

    QListWidget *list() const
    {
        return controller->window()->findChild<QListWidget *>(QStringLiteral("CorePageStackNavigationList"));
    }
    // Clicks the centre of the row's rectangle on the viewport, as a user would select it.
    void click(int row)
    {
        QListWidget *rows = list();
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->item(row)).center());
    }
    // Presses, without releasing, on the widget placed in the row; the footer test shows that its
    // action runs on this press alone.
    void press(int row)
    {
        QListWidget *rows = list();
        QWidget *cell = rows->itemWidget(rows->item(row));
        QTest::mousePress(cell, Qt::LeftButton, {}, cell->rect().center());
    }
    // The list's current row is the highlight, which can differ from the committed selection while
    // a guard decides.
    int highlighted() const { return list()->currentRow(); }

    // What the items' and the return-home titles read, as a client's localized texts would.
    QString sectionWord = QStringLiteral("section");
    // Read by the return-home title callback each time it is called, so the language test can
    // change it and expect the button's tooltip to follow.
    QString homeTitle = QStringLiteral("Back to Berthix");
    QStringList log;
    // Shares the log, so guard questions show up among the hooks, as in "general asked
    // navigationSelection".
    GuardDesk guards{log};
    // Must be set before configure() for the initial root to be built with a guard.
    QStringList guarded;
    QWidget mainWindow;
    QZWindowStackController stack{QZWindowLayoutMetrics(QSizeF(1, 1), QSizeF(1200, 700), QSizeF(1, 1))};
    // Declared after stack and mainWindow, so it is destroyed first, while the stack it was given
    // still exists.
    std::unique_ptr<QZPageStackWindowController> controller;
};

TEST_F(PageStackSidebarTest, ConfiguringCommitsTheInitialItemWithoutAskingAndHidesTheHeaderAtItsRoot)
{
    // Nothing is selected until navigation is configured.
    EXPECT_EQ(controller->navigationSelectionID(), std::nullopt);
    configure();
    EXPECT_EQ(controller->pageIDs(), lines({"general"}));
    EXPECT_EQ(controller->navigationSelectionID(), QStringLiteral("general"));
    EXPECT_EQ(controller->navigationItemIDs(), lines({"general", "account", "about"}));
    EXPECT_EQ(list()->count(), 3);
    EXPECT_EQ(highlighted(), 0);
    // At an item's root the window title is the item's title, here the id plus sectionWord.
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("general section"));
    auto *header = controller->window()->findChild<QWidget *>(QStringLiteral("CorePageStackHeader"));
    EXPECT_FALSE(header->isVisible());

    // Pushing a page onto the item's root shows the header and back button, and the title comes
    // from the page, "detail page" as page() builds it.
    controller->push(page(QStringLiteral("detail")));
    EXPECT_TRUE(header->isVisible());
    EXPECT_TRUE(
        controller->window()->findChild<QZIconButton *>(QStringLiteral("CorePageStackBackButton"))->isVisible());
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("detail page"));
}

TEST_F(PageStackSidebarTest, ARefusedClickReturnsTheHighlightToTheCommittedRow)
{
    guarded = lines({"general"});
    configure();
    // The row highlights at once, although general's guard has not answered and nothing is
    // committed yet.
    click(1);
    turns();
    EXPECT_EQ(highlighted(), 1) << "the chosen row shows while the guard decides";
    // While the first request waits, the second click neither asks again nor moves the highlight,
    // so only one question is open.
    click(2);
    turns();
    EXPECT_EQ(highlighted(), 1) << "a second request is refused and keeps the pending row";
    EXPECT_EQ(guards.openQuestions(), 1u);
    // A refusal puts the highlight back on row 0; the log holds only the question, so account's
    // page was never built.
    guards.answer(false);
    turns();
    EXPECT_EQ(highlighted(), 0);
    EXPECT_EQ(controller->pageIDs(), lines({"general"}));
    EXPECT_EQ(controller->navigationSelectionID(), QStringLiteral("general"));
    EXPECT_EQ(log, lines({"general asked navigationSelection"}));
}

TEST_F(PageStackSidebarTest, ARowChosenWithAnArrowKeyIsRefusedLikeAClick)
{
    guarded = lines({"general"});
    configure();
    list()->setFocus();
    // Moving the current row with the arrow key goes through the same guarded path as a click.
    QTest::keyClick(list(), Qt::Key_Down);
    turns();
    EXPECT_EQ(highlighted(), 1) << "the chosen row shows while the guard decides";
    ASSERT_EQ(guards.openQuestions(), 1u);

    guards.answer(false);
    turns();

    EXPECT_EQ(highlighted(), 0);
    EXPECT_EQ(controller->navigationSelectionID(), QStringLiteral("general"));
    EXPECT_EQ(controller->pageIDs(), lines({"general"}));
    EXPECT_EQ(log, lines({"general asked navigationSelection"}));
}

TEST_F(PageStackSidebarTest, ALanguageChangeReadsTheTitlesTheRowsAndTheBackLabelAnew)
{
    // Switches the shared localization centre to German for its lifetime and back to English when
    // it goes, so later tests run in English even if a check here fails.
    struct SpeakingGerman
    {
        SpeakingGerman() { QZLocalizationCenter::shared()->setLanguage(QZAppLanguage::german); }
        ~SpeakingGerman() { QZLocalizationCenter::shared()->setLanguage(QZAppLanguage::english); }
    };
    configure();
    controller->push(QZSecondaryPage::make(
        QStringLiteral("detail"), [this]() -> QString { return u"detail " + sectionWord; }, [] { return std::nullopt; },
        new QZPageSurfaceView));
    turns();
    // Resolved before the switch, so the test can show that the back label changes.
    const QString englishBack = QZUIL10n::resolve(QZUIL10n::Key::back);
    // The title callbacks read these fields when they are called; the checks below expect the
    // German texts only after the language change.
    sectionWord = QStringLiteral("Bereich");
    homeTitle = QStringLiteral("Zur\u00fcck zu Berthix");

    const SpeakingGerman german;
    turns();

    const QWidget *window = controller->window();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("detail Bereich"));
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("CorePageStackTitle"))->text(),
              QStringLiteral("detail Bereich"));
    const QString germanBack = QZUIL10n::resolve(QZUIL10n::Key::back);
    EXPECT_NE(germanBack, englishBack);
    EXPECT_EQ(window->findChild<QZIconButton *>(QStringLiteral("CorePageStackBackButton"))->toolTip(), germanBack);
    EXPECT_EQ(window->findChild<QZButton *>(QStringLiteral("CorePageStackReturnHomeButton"))->toolTip(), homeTitle);
    // Each row's widget carries its item's title as its accessible name, so the rows are checked
    // through that.
    QStringList rows;
    for (int row = 0; row < list()->count(); ++row)
        rows.append(list()->itemWidget(list()->item(row))->accessibleName());
    EXPECT_EQ(rows, lines({"general Bereich", "account Bereich", "about Bereich"}));
}

TEST_F(PageStackSidebarTest, AnAgreedClickAsksTopFirstAndReplacesTheStackWithAFreshRoot)
{
    // Guards on general, the root, and on top, with middle unguarded, so the expected log shows
    // which pages are asked and in what order.
    guarded = lines({"general", "top"});
    configure();
    controller->push(page(QStringLiteral("middle")));
    controller->push(page(QStringLiteral("top")));
    log.clear();
    click(2);
    turns();
    // The first open question is top's; general is asked only after top agrees, so the second
    // answer is general's.
    guards.answer(true);
    turns();
    guards.answer(true);
    turns();
    // Only top, the page on screen, disappears; about is built after both guards agree and before
    // top leaves, and it replaces the whole stack.
    EXPECT_EQ(log, lines({"top asked navigationSelection", "general asked navigationSelection", "built about",
                          "top disappear", "about appear"}));
    EXPECT_EQ(controller->pageIDs(), lines({"about"}));
    EXPECT_EQ(highlighted(), 2);
    EXPECT_FALSE(controller->isBusy());
}

TEST_F(PageStackSidebarTest, TheFooterRowActsOnPressAndIsNeverSelected)
{
    configure(true);
    ASSERT_EQ(list()->count(), 4);
    // The footer is row 3, after the three items; pressing it runs its action at once.
    press(3);
    EXPECT_EQ(log, lines({"footer performed"}));
    // A full click on the footer moves neither the highlight nor the stack.
    click(3);
    turns();
    EXPECT_EQ(highlighted(), 0);
    EXPECT_EQ(controller->pageIDs(), lines({"general"}));
}

TEST_F(PageStackSidebarTest, ReturningHomeAsksThePagesAndTheWindowComesBackAtAFreshRoot)
{
    guarded = lines({"account"});
    configure();
    // General has no guard here, so switching to account commits at once and account's page
    // becomes the root.
    controller->presentNavigationItem(QStringLiteral("account"));
    controller->push(page(QStringLiteral("detail")));
    log.clear();
    // The return-home button asks with reason returnHome; only account, the guarded page, writes a
    // question.
    controller->window()->findChild<QZButton *>(QStringLiteral("CorePageStackReturnHomeButton"))->click();
    turns();
    guards.answer(true);
    turns();
    // After agreement the window leaves the stack and a fresh account root is built right away,
    // but its appear waits until the window is presented again.
    EXPECT_EQ(log, lines({"account asked returnHome", "built account", "detail disappear"}));
    EXPECT_FALSE(stack.isPresented(QZWindowStackNodeID("support")));
    EXPECT_EQ(controller->pageIDs(), lines({"account"}));
    controller->present();
    EXPECT_EQ(log.last(), QStringLiteral("account appear"));
}

TEST_F(PageStackSidebarTest, PresentingAnItemBringsTheWindowForwardOnlyOnceItIsCommitted)
{
    guarded = lines({"general"});
    configure();
    // Dismissing asks general's guard; agreeing hides the window, so the checks below start from a
    // dismissed window.
    stack.dismiss(QZWindowStackNodeID("support"), QZWindowStackDismissReason::programmatic);
    turns();
    guards.answer(true);
    turns();
    // An id that names no item brings nothing forward.
    controller->presentNavigationItem(QStringLiteral("nowhere"));
    turns();
    EXPECT_FALSE(stack.isPresented(QZWindowStackNodeID("support")));

    controller->presentNavigationItem(QStringLiteral("about"));
    turns();
    // This refusal keeps the window hidden; it comes forward only after a switch to about is
    // agreed and committed.
    guards.answer(false);
    turns();
    EXPECT_FALSE(stack.isPresented(QZWindowStackNodeID("support")));
    controller->presentNavigationItem(QStringLiteral("about"));
    turns();
    guards.answer(true);
    turns();
    EXPECT_TRUE(stack.isPresented(QZWindowStackNodeID("support")));
    EXPECT_EQ(controller->navigationSelectionID(), QStringLiteral("about"));
}

// Plain, so that the parent process builds no window: everything the checks need is made in the child.
class PageStackSidebarDeathTest : public ::testing::Test
{
protected:
    // The threadsafe style runs each death check in a freshly started copy of the test binary, so
    // the child builds its own application state.
    PageStackSidebarDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    // Static and free of fixture state: every item builds the same plain root page.
    static QZPageStackNavigationItem item(const char *id)
    {
        return QZPageStackNavigationItem(
            QString::fromLatin1(id), [] { return QStringLiteral("Title"); }, [] { return QZSymbolName(u"doc.text"); },
            [](QZPageStackWindowController &) {
                return QZSecondaryPage::make(QStringLiteral("root"), QStringLiteral("Root"), std::nullopt,
                                             new QZPageSurfaceView);
            });
    }
    static QZPageStackNavigationConfiguration configuration()
    {
        return QZPageStackNavigationConfiguration([] { return QStringLiteral("Back"); }, {item("general")},
                                                  QStringLiteral("general"), std::nullopt);
    }
};

TEST_F(PageStackSidebarDeathTest, MisconfiguredSidebarsStopTheProgram)
{
    const auto title = [] { return QStringLiteral("Back"); };
    // Each expression must stop the program with a message containing the given text: no items, a
    // repeated id, an initial id not among the items, a footer with an empty symbol, an item with
    // an empty id, and a second configureNavigation on one controller.
    EXPECT_DEATH(QZPageStackNavigationConfiguration(title, {}, QStringLiteral("general"), std::nullopt), "one item");
    EXPECT_DEATH(QZPageStackNavigationConfiguration(title, {item("general"), item("general")},
                                                    QStringLiteral("general"), std::nullopt),
                 "distinct");
    EXPECT_DEATH(QZPageStackNavigationConfiguration(title, {item("general")}, QStringLiteral("about"), std::nullopt),
                 "initial item");
    EXPECT_DEATH(QZPageStackNavigationFooterAction(title, QString(), [] {}), "symbol");
    EXPECT_DEATH(QZPageStackNavigationItem(QString(), title, title, {}), "identifier");
    // This controller is made from its id and title alone, with no window stack.
    EXPECT_DEATH(
        {
            QZPageStackWindowController controller(QStringLiteral("support"), QStringLiteral("Support"));
            controller.configureNavigation(configuration());
            controller.configureNavigation(configuration());
        },
        "configured once");
}

} // namespace

TEST_F(PageStackSidebarTest, TheSidebarTakesALiveAppearanceSwitchWhileItIsShown)
{
    configure(true);
    QWidget *sidebar = controller->window()->findChild<QWidget *>(QStringLiteral("CorePageStackSidebar"));
    ASSERT_NE(sidebar, nullptr);
    const QZAtomicTokens atom = QZUIDesignTokens::system().atom();
    for (const CorvaneCoreUI::Appearance appearance :
         {CorvaneCoreUI::Appearance::dark, CorvaneCoreUI::Appearance::light}) {
        SCOPED_TRACE(appearance == CorvaneCoreUI::Appearance::dark ? "dark" : "light");
        // Switches the whole application's appearance while the window is shown; the window is
        // then grabbed as drawn.
        CorvaneCoreUI::setApplicationAppearance(*qApp, appearance);
        turns();
        const QImage picture = controller->window()->grab().toImage();
        // The expected background is the design token resolved for the appearance just set.
        const QColor background = resolved(atom.surface.subtleBackground, appearance);
        // The panel's own margin, the list below its last row, and a row beside its title.
        const QListWidget *rows = list();
        const QRect lastRow = rows->visualItemRect(rows->item(rows->count() - 1));
        const QPoint samples[] = {
            sidebar->mapTo(controller->window(), QPoint(2, sidebar->height() - 3)),
            rows->viewport()->mapTo(controller->window(), QPoint(lastRow.center().x(), lastRow.bottom() + 12)),
            rows->viewport()->mapTo(controller->window(), QPoint(rows->viewport()->width() - 4,
                                                                 rows->visualItemRect(rows->item(1)).center().y())),
        };
        // The grab may be at a higher pixel density, so logical sample points are scaled by its
        // ratio: at ratio 2, the point (10, 5) reads pixel (20, 10).
        const qreal ratio = picture.devicePixelRatio();
        for (const QPoint &sample : samples) {
            SCOPED_TRACE(sample.x());
            SCOPED_TRACE(sample.y());
            EXPECT_EQ(picture.pixelColor(sample * ratio).rgb(), background.rgb());
        }
        // An item that is not chosen, and the footer's action, in the primary text colour over that background.
        for (const int row : {1, rows->count() - 1}) {
            // The text label is no QObject class of its own: found by its C++ type.
            const QZTextLabel *title = nullptr;
            // Searches the row widget's direct children by C++ type; if several labels matched,
            // the last one found would be checked.
            for (QObject *part : rows->itemWidget(rows->item(row))->children())
                if (const auto *label = dynamic_cast<const QZTextLabel *>(part))
                    title = label;
            ASSERT_NE(title, nullptr);
            // Row 1 is not the chosen row, and the last row is the footer, so both must use the
            // primary text colour.
            EXPECT_EQ(title->resolvedTextColor().rgb(), resolved(atom.text.primary, appearance).rgb());
        }
    }
}

// The keys' place in the sidebar shows on the chosen row, whose selection is filled in nearly the focus colour, as
// clearly as on the return-home button, in both appearances.
TEST_F(PageStackSidebarTest, TheChosenRowShowsTheFocusAgainstItsSelectionInBothAppearances)
{
    configure(true);
    QWidget *window = controller->window();
    // The window must be active for keyboard focus to move, so the test stops if activation fails.
    ASSERT_TRUE(BerthixKeyboard::activateWindow(window));
    for (const CorvaneCoreUI::Appearance appearance :
         {CorvaneCoreUI::Appearance::light, CorvaneCoreUI::Appearance::dark}) {
        SCOPED_TRACE(appearance == CorvaneCoreUI::Appearance::dark ? "dark" : "light");
        CorvaneCoreUI::setApplicationAppearance(*qApp, appearance);
        turns();
        // The tour starts from the return-home button; the expected stops show that the list comes
        // next and is a single tab stop, not one per row.
        window->findChild<QWidget *>(QStringLiteral("CorePageStackReturnHomeButton"))->setFocus(Qt::TabFocusReason);
        const std::vector<BerthixTesting::FocusStop> stops = BerthixTesting::tabTour(window);
        EXPECT_EQ(BerthixTesting::describeStops(stops),
                  (std::vector<std::string>{"QPushButton \"CorePageStackReturnHomeButton\"",
                                            "QListWidget \"CorePageStackNavigationList\""}));
        // Runs in both appearances, so the focus must show against the selection's fill in light
        // and in dark.
        BerthixTesting::expectEveryStopShowsFocus(window, stops);
    }
}
