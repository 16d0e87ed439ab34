#include "HostTestSupport.h"

#include <BaseDefaults/UserDefaults.h>
#include <BerthixApp/Design/BerthixUIDesign.h>
#include <BerthixApp/Host/BerthixAppDelegate.h>
#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/Lifecycle/BerthixLifecycle.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <HostRoots/HostRootGenerator.h>

#include <TestSupport/EventLoop.h>
#include <TestSupport/FocusTour.h>
#include <TestSupport/Keyboard.h>
#include <TestSupport/ScopedHostRoot.h>

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using BerthixTesting::runUntil;
using CorvaneCoreUI::Appearance;

// The main window as the program assembles and shows it, in the program's own colours: the kit's tours run on the
// kit's palette, in which a ring can stand out where the program's lighter selection and accent hide it.
class MainWindowPaletteFocusTest : public ::testing::Test
{
protected:
    MainWindowPaletteFocusTest()
    {
        delegate = std::make_unique<BerthixAppDelegate>(HostTesting::crashRuntime(), harness.liveSeams());
        delegate->setExit([] {});
    }
    ~MainWindowPaletteFocusTest() override
    {
        CorvaneCoreUI::setApplicationAppearance(*qApp, Appearance::light);
        delegate.reset();
        harness.endRootProcesses();
    }

    QWidget *mainWindow() const { return delegate->host().lifecycle()->mainWindow(); }

    HostTesting::HostHarness harness;
    // The program's own root is the harness's, where the applications below are made and the catalog looks.
    const BerthixTesting::ScopedHostRoot root{harness.backend.paths().root()};
    std::unique_ptr<BerthixAppDelegate> delegate;
    QZTextSizeCenter textSize{std::make_shared<BaseDefaults::InMemoryUserDefaults>()};
    const CorvaneCoreUI::ScopedCoreUIDesign design{BerthixUIDesign::tokens(), textSize};
};

// Every stop of the main window, the chosen profile card and the Edit button among them, shows a ring a person finds,
// in both appearances and at the standard and the largest text size.
TEST_F(MainWindowPaletteFocusTest, EveryStopShowsTheFocusInTheProgramsColours)
{
    // Two applications in the Dock, so that the grid and the profile's miniature have something to show.
    const HostRoots::HostRootGenerator generator(harness.backend.paths());
    const QString applications = harness.backend.paths().applicationsDirectory();
    generator.writeDockDomain(
        {generator.createApplication(applications, {QStringLiteral("Mail"), QStringLiteral("com.apple.mail")}),
         generator.createApplication(applications, {QStringLiteral("Notes"), QStringLiteral("com.apple.Notes")})});
    delegate->applicationDidFinishLaunching();
    ASSERT_TRUE(runUntil([this] { return delegate->host().lifecycle() && mainWindow() && mainWindow()->isVisible(); }));
    // The tour starts once the catalog has found both, as a person looks once the grid has filled.
    ASSERT_TRUE(runUntil([this] {
        const std::shared_ptr<BerthixAppCoordinator> &coordinator = delegate->host().lifecycle()->coordinator();
        return coordinator && coordinator->adapters().configStore->runtimeState().installedApps.size() >= 2;
    }));
    QWidget *window = mainWindow();
    window->resize(1100, 760);
    ASSERT_TRUE(BerthixKeyboard::activateWindow(window));
    struct Case
    {
        const char *name;
        Appearance appearance;
        QZTextSize size;
    };
    const Case cases[] = {
        {"light", Appearance::light, QZTextSize::standard},
        {"dark", Appearance::dark, QZTextSize::standard},
        {"light, largest text", Appearance::light, QZTextSize::extraLarge},
        {"dark, largest text", Appearance::dark, QZTextSize::extraLarge},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CorvaneCoreUI::setApplicationAppearance(*qApp, c.appearance);
        textSize.setTextSize(c.size);
        QCoreApplication::processEvents();
        const std::vector<BerthixTesting::FocusStop> stops = BerthixTesting::tabTour(window);
        const std::vector<std::string> names = BerthixTesting::describeStops(stops);
        for (const char *stop : {"QWidget \"Berthix.ProfileSidebar.List\"", "QPushButton \"Berthix.DockEditor.Edit\""})
            EXPECT_NE(std::find(names.cbegin(), names.cend(), stop), names.cend()) << stop << " is no stop";
        BerthixTesting::expectEveryStopShowsFocus(window, stops);
    }
}

} // namespace
