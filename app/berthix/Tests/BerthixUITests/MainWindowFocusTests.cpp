#include <gtest/gtest.h>

#include <QtWidgets/QApplication>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/FocusTour.h>
#include <TestSupport/Keyboard.h>

#include "MainWindowFixture.h"

namespace {

using BerthixUITesting::MainWindowTest;
using CorvaneCoreUI::Appearance;

class MainWindowFocusTest : public MainWindowTest
{
protected:
    void TearDown() override
    {
        CorvaneCoreUI::setApplicationAppearance(*qApp, Appearance::light);
        MainWindowTest::TearDown();
    }

    // The main window at a size that shows every control, as the active window.
    void showWholeWindow()
    {
        window()->resize(1100, 760);
        ASSERT_TRUE(BerthixTesting::runUntil([this] { return window()->isActiveWindow(); }));
    }

    // Tabs through `tourWindow` in both appearances: every stop must show that it has the focus.
    static void tourInBothAppearances(const std::vector<std::string> &expectedStops, QWidget *tourWindow)
    {
        for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
            SCOPED_TRACE(appearance == Appearance::dark ? "dark" : "light");
            CorvaneCoreUI::setApplicationAppearance(*qApp, appearance);
            QCoreApplication::processEvents();
            const std::vector<BerthixTesting::FocusStop> stops = BerthixTesting::tabTour(tourWindow);
            EXPECT_EQ(BerthixTesting::describeStops(stops), expectedStops);
            BerthixTesting::expectEveryStopShowsFocus(tourWindow, stops);
        }
    }
};

TEST_F(MainWindowFocusTest, EveryStopShowsTheFocusWhileViewing)
{
    push(BerthixUITesting::sampleSnapshot());
    ASSERT_NO_FATAL_FAILURE(showWholeWindow());
    // The Dock's picture holds no place for the keys until a tile is clicked; the cards' miniatures never do.
    tourInBothAppearances(
        {
            "QWidget \"Berthix.ProfileSidebar.List\"",
            "QToolButton \"Berthix.ProfileItem.Actions\"",
            "QToolButton \"Berthix.ProfileItem.Actions\"",
            "QZSelectableSurfaceView \"Berthix.ProfileSidebar.Identity\"",
            "QToolButton \"Berthix.DockEditor.RenameProfile\"",
            "QPushButton \"Berthix.DockEditor.Edit\"",
            "QCheckBox \"Only Running Apps\"",
            "QLineEdit \"QZSearchInputView.Field\"",
            "QComboBox \"QZPopupSelector.Popup\"",
            "QScrollArea \"Berthix.Applications.Grid\"",
        },
        window());
}

TEST_F(MainWindowFocusTest, EveryStopShowsTheFocusWhileEditing)
{
    BerthixMainSnapshot snapshot = BerthixUITesting::sampleSnapshot();
    snapshot.isEditingLayout = true;
    push(snapshot);
    ASSERT_NO_FATAL_FAILURE(showWholeWindow());
    // The cards' actions wait while the layout is edited.
    tourInBothAppearances(
        {
            "QWidget \"Berthix.ProfileSidebar.List\"",
            "QZSelectableSurfaceView \"Berthix.ProfileSidebar.Identity\"",
            "QToolButton \"Berthix.DockEditor.Sort\"",
            "QPushButton \"Berthix.DockEditor.Cancel\"",
            "QPushButton \"Berthix.DockEditor.Edit\"",
            "QLineEdit \"QZSearchInputView.Field\"",
            "QComboBox \"QZPopupSelector.Popup\"",
            "QScrollArea \"Berthix.Applications.Grid\"",
        },
        window());
}

// The name sheet of a new profile, a window of its own over the main window.
TEST_F(MainWindowFocusTest, EveryStopOfTheNameSheetShowsTheFocus)
{
    push(BerthixUITesting::sampleSnapshot());
    ASSERT_TRUE(BerthixTesting::runUntil([this] { return window()->isActiveWindow(); }));
    controller->createProfileCommand();
    ASSERT_TRUE(BerthixTesting::runUntil([this] { return sheet() && sheet()->isVisible(); }));
    ASSERT_TRUE(BerthixKeyboard::activateWindow(sheet()));
    tourInBothAppearances({"QLineEdit \"QZTextInputView.Field\"", "QPushButton \"cancel\"", "QPushButton \"confirm\""},
                          sheet());
}

} // namespace
