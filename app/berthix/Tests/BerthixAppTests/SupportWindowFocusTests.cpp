/*
 * Checks keyboard focus in the support window that the host's support presenter shows. Each test
 * boots the host in the fixture's constructor. open() presents a section, waits until the page
 * stack holds only that section's root page, then shows and activates the window and puts the
 * focus on the sidebar's return-home button. The first test tours every page with Tab in the light
 * and dark appearances, compares the stops with a table and checks each stop draws its focus. The
 * second drives the sidebar list with Tab and the arrow keys and follows the page stack.
 */
#include "HostTestSupport.h"

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/PageStack/PageStackWindowController.h>
#include <ModSupport/ModSupportPresenter.h>

#include <TestSupport/EventLoop.h>
#include <TestSupport/FocusTour.h>
#include <TestSupport/RunTask.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using BerthixTesting::runTask;
using BerthixTesting::runUntil;
using CorvaneCoreUI::Appearance;

class SupportWindowFocusTest : public ::testing::Test
{
protected:
    // Bootstraps the host with no arguments and runs the task to its end, so every test starts on
    // a booted host.
    SupportWindowFocusTest() { runTask(host.bootstrap({})); }
    // The first test leaves the dark appearance set on the shared application object, so it is put
    // back to light after each test.
    ~SupportWindowFocusTest() override { CorvaneCoreUI::setApplicationAppearance(*qApp, Appearance::light); }

    // Opens the window on the section's root page, active, with the focus where the window puts it.
    void open(ModSupportSection section, const QString &rootPage)
    {
        host.supportPresenter()->present(section);
        // The stack must hold exactly one page, the root, before the window is shown. A failed
        // ASSERT here ends only open(), not the calling test.
        ASSERT_TRUE(runUntil([&] { return host.supportPresenter()->pageStack().pageIDs() == QStringList{rootPage}; }));
        QWidget *window = host.supportPresenter()->window();
        // Without the main window that the window stack presents it over, the window is shown on its own.
        window->show();
        // A fixed size gives every tour and every focus picture the same layout.
        window->resize(900, 640);
        // Activation comes back through window-system events, so the test waits for it. Without an
        // active window, QApplication::focusWidget() has nothing to report.
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(runUntil([&] { return window->isActiveWindow(); }));
        // The tour starts at the sidebar's top, wherever the page put the focus.
        window->findChild<QWidget *>(QStringLiteral("CorePageStackReturnHomeButton"))->setFocus(Qt::TabFocusReason);
    }

    // Declared before host because members are built in declaration order, and host takes
    // harness.seams() in its initializer.
    HostTesting::HostHarness harness;
    BerthixApplicationHost host{HostTesting::crashRuntime(), harness.seams()};
};

// One row of the table: a name for failure traces, the section, its root page ID, and the expected
// tab stops in order as describeStops writes them.
struct PageCase
{
    const char *name;
    ModSupportSection section;
    const char *rootPage;
    std::vector<std::string> stops;
};

// Each page with the sidebar beside it: its return-home button and its list are stops like any other.
TEST_F(SupportWindowFocusTest, EveryStopOfEveryPageShowsTheFocusInBothAppearances)
{
    const std::string back = "QPushButton \"CorePageStackReturnHomeButton\"";
    const std::string list = "QListWidget \"CorePageStackNavigationList\"";
    // Every list starts with the return-home button and the sidebar list, because open() puts the
    // focus on that button. The account page's one button has an empty object name.
    const PageCase pages[] = {
        {"settings",
         ModSupportSection::settings,
         "berthix.settings.root",
         {back, list, "QComboBox \"QZPopupSelector.Popup\"", "QWidget \"QZSegmentedSelector.Control\"",
          "QWidget \"QZSegmentedSelector.Control\""}},
        {"feedback",
         ModSupportSection::feedback,
         "feedback.root",
         {back, list, "QPlainTextEdit \"QZEditableTextArea.ScrollView\"",
          "QPushButton \"QZInlineStatusBanner.Action\""}},
        {"about", ModSupportSection::about, "about.root", {back, list}},
        {"account", ModSupportSection::account, "account.profile", {back, list, "QPushButton \"\""}},
    };
    // The pages are opened one after another on the same host and window.
    for (const PageCase &page : pages) {
        open(page.section, QString::fromLatin1(page.rootPage));
        QWidget *window = host.supportPresenter()->window();
        for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
            SCOPED_TRACE(std::string(page.name) + (appearance == Appearance::dark ? ", dark" : ", light"));
            CorvaneCoreUI::setApplicationAppearance(*qApp, appearance);
            // Lets the appearance change reach the widgets before the tour looks at them.
            QCoreApplication::processEvents();
            const std::vector<BerthixTesting::FocusStop> stops = BerthixTesting::tabTour(window);
            EXPECT_EQ(BerthixTesting::describeStops(stops), page.stops);
            BerthixTesting::expectEveryStopShowsFocus(window, stops);
        }
    }
}

// The sidebar's places are reached and chosen with the keys alone: Tab to the list, the arrows to a section, which
// opens at once, and the chosen row stays marked.
TEST_F(SupportWindowFocusTest, TheSidebarIsReachedAndChosenWithTheKeyboard)
{
    open(ModSupportSection::settings, QStringLiteral("berthix.settings.root"));
    QWidget *window = host.supportPresenter()->window();
    auto *list = window->findChild<QListWidget *>(QStringLiteral("CorePageStackNavigationList"));
    ASSERT_NE(list, nullptr);
    // At most 30 presses, so a tab chain that never reaches the list ends the loop instead of
    // hanging. The assertion after it reports the failure.
    for (int press = 0; press < 30 && QApplication::focusWidget() != list; ++press)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), list) << "Tab never reaches the sidebar";

    // Grabbed before the arrow key, so that a marked row must change the list's pixels.
    const QImage before = list->grab().toImage();

    // Down from settings opens feedback. Down again opens about. The three Up presses then pass
    // feedback and settings and reach account, so the rows run account, settings, feedback, about.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_TRUE(runUntil([&] {
        return host.supportPresenter()->pageStack().pageIDs() == QStringList{QStringLiteral("feedback.root")};
    }));
    // The sidebar selection ID is the bare section name, while the page ID carries ".root".
    EXPECT_EQ(host.supportPresenter()->pageStack().navigationSelectionID(), QStringLiteral("feedback"));
    EXPECT_EQ(QApplication::focusWidget(), list)
        << "the keys stay on the sidebar, not on " << BerthixTesting::describeStop(QApplication::focusWidget());
    EXPECT_NE(list->grab().toImage(), before) << "the chosen row shows";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_TRUE(runUntil(
        [&] { return host.supportPresenter()->pageStack().pageIDs() == QStringList{QStringLiteral("about.root")}; }));
    for (const char *section : {"feedback", "settings", "account"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        ASSERT_TRUE(runUntil([&] {
            return host.supportPresenter()->pageStack().navigationSelectionID() == QString::fromLatin1(section);
        })) << section;
    }
    EXPECT_EQ(QApplication::focusWidget(), list);
}

} // namespace
