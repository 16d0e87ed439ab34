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

    // Tabs through the whole window in both appearances: every stop must show that it has the focus.
    void tourInBothAppearances(const std::vector<std::string> &expectedStops)
    {
        window()->resize(1100, 760);
        ASSERT_TRUE(BerthixTesting::runUntil([this] { return window()->isActiveWindow(); }));
        for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
            SCOPED_TRACE(appearance == Appearance::dark ? "dark" : "light");
            CorvaneCoreUI::setApplicationAppearance(*qApp, appearance);
            QCoreApplication::processEvents();
            const std::vector<BerthixTesting::FocusStop> stops = BerthixTesting::tabTour(window());
            EXPECT_EQ(BerthixTesting::describeStops(stops), expectedStops);
            BerthixTesting::expectEveryStopShowsFocus(window(), stops);
        }
    }
};

TEST_F(MainWindowFocusTest, EveryStopShowsTheFocusWhileViewing)
{
    push(BerthixUITesting::sampleSnapshot());
    // The Dock's picture holds no place for the keys until a tile is clicked; the cards' miniatures never do.
    tourInBothAppearances({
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
    });
}

TEST_F(MainWindowFocusTest, EveryStopShowsTheFocusWhileEditing)
{
    BerthixMainSnapshot snapshot = BerthixUITesting::sampleSnapshot();
    snapshot.isEditingLayout = true;
    push(snapshot);
    // The cards' actions wait while the layout is edited.
    tourInBothAppearances({
        "QWidget \"Berthix.ProfileSidebar.List\"",
        "QZSelectableSurfaceView \"Berthix.ProfileSidebar.Identity\"",
        "QToolButton \"Berthix.DockEditor.Sort\"",
        "QPushButton \"Berthix.DockEditor.Cancel\"",
        "QPushButton \"Berthix.DockEditor.Edit\"",
        "QLineEdit \"QZSearchInputView.Field\"",
        "QComboBox \"QZPopupSelector.Popup\"",
        "QScrollArea \"Berthix.Applications.Grid\"",
    });
}

// The name sheet of a new profile, a window of its own over the main window.
TEST_F(MainWindowFocusTest, EveryStopOfTheNameSheetShowsTheFocus)
{
    push(BerthixUITesting::sampleSnapshot());
    ASSERT_TRUE(BerthixTesting::runUntil([this] { return window()->isActiveWindow(); }));
    controller->createProfileCommand();
    ASSERT_TRUE(BerthixTesting::runUntil([this] { return sheet() && sheet()->isVisible(); }));
    ASSERT_TRUE(BerthixKeyboard::activateWindow(sheet()));
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(appearance == Appearance::dark ? "dark" : "light");
        CorvaneCoreUI::setApplicationAppearance(*qApp, appearance);
        QCoreApplication::processEvents();
        const std::vector<BerthixTesting::FocusStop> stops = BerthixTesting::tabTour(sheet());
        EXPECT_EQ(BerthixTesting::describeStops(stops),
                  (std::vector<std::string>{"QLineEdit \"QZTextInputView.Field\"", "QPushButton \"cancel\"",
                                            "QPushButton \"confirm\""}));
        BerthixTesting::expectEveryStopShowsFocus(sheet(), stops);
    }
}

} // namespace
