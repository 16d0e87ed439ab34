#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/Coordinator/BerthixDockSyncPolicies.h>
#include <BerthixApplication/Lifecycle/BerthixLifecycle.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>
#include <BerthixApplication/Windows/BerthixMenuBarBridge.h>

#include <BerthixDomain/AppIntent.h>
#include <BerthixSystem/Config/BerthixConfigStore.h>

#include <BerthixUI/AppGrid/AppGridCollectionItem.h>
#include <BerthixUI/AppGrid/AppGridView.h>
#include <BerthixUI/DockStrip/DockPreviewView.h>
#include <BerthixUI/DockStrip/DockStripView.h>
#include <BerthixUI/DockStrip/IconItemTileView.h>
#include <BerthixUI/MainWindow/MenuBarController.h>
#include <BerthixUI/ProfileSidebar/ProfileSidebarCellView.h>
#include <BerthixUI/ProfileSidebar/ProfileSidebarRows.h>
#include <BerthixUI/ProfileSidebar/ProfileSidebarView.h>
#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/IconButton.h>
#include <CoreUI/Components/PopupSelector.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/InlineStatusBanner.h>
#include <CoreUI/PageStack/PageStackWindowController.h>
#include <CoreUI/Pages/EmptyStateView.h>
#include <CoreUI/Presentation/ActionPopover.h>
#include <CoreUI/Presentation/ModalPresenter.h>
#include <CoreUI/Presentation/ToastPresenter.h>
#include <CoreUI/WindowStack/WindowStackController.h>
#include <CoreUI/WindowStack/WindowStackNode.h>
#include <HostPlatform/Workspace/StandInLocations.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/Keyboard.h>
#include <TestSupport/RunTask.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include "AppCoordinatorFixture.h"
#include "ProfileCardActions.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace BerthixApplicationTesting;
using BerthixTesting::runTask;
using BerthixTesting::runUntil;

namespace {

// The application as the program assembles it, over a generated host root with the stand-in Dock: the lifecycle
// builds the real main window on a window stack of its own.
class MainWindowEndToEndTest : public AppCoordinatorTest
{
protected:
    // Compares layouts by item identity alone, through the shared verification helper.
    static QStringList identities(const QList<BerthixDockLayoutItem> &items)
    {
        return BerthixDockVerification::identities(items);
    }

    template<typename T>
    T *child(const char *name) const
    {
        // The lookup only records a non-fatal failure, so a missing child comes back as nullptr
        // and the caller must still check it.
        T *found = lifecycle.mainWindow()->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    bool isEditing() const
    {
        // Editing state lives in the config store's runtime state, not in the window.
        return lifecycle.coordinator()->adapters().configStore->runtimeState().editingState.isEditing();
    }

    // The grid's cell that shows the application, once it is in view.
    BerthixAppGridCollectionItem *gridCell(const QString &bundleID) const
    {
        // visibleItems maps entry indexes to cells, so each key looks up its entry to read the
        // application it shows.
        const auto *grid = child<BerthixAppGridView>("Berthix.Applications.Grid");
        for (auto cell = grid->visibleItems().cbegin(); cell != grid->visibleItems().cend(); ++cell) {
            const std::optional<BerthixDockApp> app = grid->entries().at(cell.key()).item.app();
            // Entries with no application, and cells not yet in view, are skipped; that gives
            // nullptr until the cell is laid out.
            if (app && app->bundleID() == bundleID)
                return cell.value();
        }
        return nullptr;
    }

    // The toast on the main window, while one is on screen.
    std::optional<QZToastContent> toast() const
    {
        for (const QWidget *found : lifecycle.mainWindow()->findChildren<QWidget *>(QStringLiteral("QZToastView"))) {
            // Found by name: the view's class has no meta-object of its own to cast by.
            if (const auto *view = dynamic_cast<const QZToastView *>(found); view && view->isVisible())
                return view->content();
        }
        return std::nullopt;
    }

    // Mail and Notes in the Dock, the application started and its main window on screen.
    QWidget *startOverMailAndNotes()
    {
        // The fixture's Mail and Notes apps are installed and pinned before start, so the first
        // scan and the Dock agree.
        installMailAndNotes();
        writeDock({mail, notes});
        runTask(lifecycle.start());
        QWidget *window = lifecycle.mainWindow();
        // Showing the window is asynchronous after start returns, so visibility is polled; the
        // window is returned either way for the caller to assert.
        EXPECT_TRUE(window && runUntil([window] { return window->isVisible(); }));
        return window;
    }

    QDialog *sheetOn(QWidget *window) const
    {
        // A window with no attached presenter, or no sheet showing, counts as having no sheet.
        const QZModalPresenter *presenter = QZModalPresenter::attached(window);
        return presenter ? presenter->sheetWindow() : nullptr;
    }

    // Declared before lifecycle, so it is built first and destroyed after the lifecycle that uses
    // it.
    QZWindowStackController windowStack{QZWindowLayoutMetrics(QSizeF(0.8, 0.8), QSizeF(1200, 760), QSizeF(880, 560))};
    // The support actions are empty and the avatar loader is built from nullptr.
    BerthixLifecycle lifecycle{BerthixSupportActions{}, windowStack, QZAnalyticsReporter::disabled(),
                               ModUserAvatarLoader(nullptr)};
};

} // namespace

TEST_F(MainWindowEndToEndTest, AnApplicationDraggedFromTheGridIntoTheDockIsInTheDockAfterSaving)
{
    installMailAndNotes();
    // Maps is installed but not written into the Dock, so dragging it in is the only change the
    // save can carry.
    const BerthixDockLayoutItem maps = application(QStringLiteral("Maps"), QStringLiteral("com.apple.Maps"));
    writeDock({mail, notes});

    runTask(lifecycle.start());
    QWidget *window = lifecycle.mainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(runUntil([&] { return window->isVisible(); }));
    // Made active so the mouse and keyboard events below reach the window as they would on screen.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(runUntil([&] { return gridCell(QStringLiteral("com.apple.Maps")) != nullptr; }))
        << "the catalog's scan reaches the grid";

    // The first click on Edit enters editing; the second click below leaves editing and saves.
    QTest::mouseClick(child<QZButton>("Berthix.DockEditor.Edit"), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return isEditing() && lifecycle.commandAvailability().canCancelEditing; }))
        << "the window draws the editing state";

    // Offscreen, Qt runs no drag session of its own: the tile's session hands the drag's own data to the strip as
    // the window system would, moving over the strip and dropping left of every tile.
    BerthixDockStripView &strip = child<BerthixDockPreviewView>("Berthix.DockEditor.Preview")->stripView();
    // The drop point is taken from the first rendered tile, so the strip must have laid out its
    // frames first.
    ASSERT_TRUE(runUntil([&] { return !strip.renderedViewFrames().isEmpty(); }));
    Qt::DropAction dropped = Qt::IgnoreAction;
    BerthixAppGridCollectionItem *cell = gridCell(QStringLiteral("com.apple.Maps"));
    cell->tileView()->setDragSessionRunner(
        [&](BerthixIconItemTileView &, std::unique_ptr<QMimeData> data, const QImage &) {
            // Five pixels left of the first tile, at its vertical centre, so the drop lands before
            // every tile: position 0.
            const QPointF point(strip.renderedViewFrames().first().left() - 5,
                                strip.renderedViewFrames().first().center().y());
            QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&strip, &enter);
            QDragMoveEvent move(point.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&strip, &move);
            QDropEvent drop(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&strip, &drop);
            // Only an accepted drop counts; dropped stays IgnoreAction otherwise, which keeps the
            // wait below going.
            dropped = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
            return dropped;
        });
    const QPoint pressed = cell->rect().center();
    // The press and the two moves start the tile's drag, and that drag calls the runner set above
    // instead of a real session.
    QTest::mousePress(cell, Qt::LeftButton, Qt::NoModifier, pressed);
    QTest::mouseMove(cell, pressed + QPoint(12, 0));
    QTest::mouseMove(cell, pressed + QPoint(30, -20));
    ASSERT_TRUE(runUntil([&] { return dropped != Qt::IgnoreAction; }));
    QTest::mouseRelease(cell, Qt::LeftButton, Qt::NoModifier, pressed + QPoint(30, -20));
    // The drop changes only the draft: Maps first, then Mail and Notes.
    ASSERT_TRUE(runUntil([&] {
        const std::optional<QList<BerthixDockLayoutItem>> draft =
            lifecycle.coordinator()->adapters().configStore->runtimeState().editingState.draftItems();
        return draft && identities(*draft) == identities({maps, mail, notes});
    }));

    // Counting restarts shows that saving restarts the Dock exactly once.
    const int restartsBefore = dockRestarts();
    QTest::mouseClick(child<QZButton>("Berthix.DockEditor.Edit"), Qt::LeftButton);
    // Leaving editing saves the draft; the save is complete once the Dock has restarted and the
    // status reports the layout saved and synced.
    ASSERT_TRUE(runUntil([&] { return !isEditing() && dockRestarts() > restartsBefore; }));
    ASSERT_TRUE(runUntil([&] {
        return lifecycle.coordinator()->adapters().configStore->runtimeState().status
               == BerthixStatus::localized(QStringLiteral("coordinator.layout_saved_synced"));
    }));
    EXPECT_EQ(identities(pinnedDock()), identities({maps, mail, notes}));
    EXPECT_EQ(dockRestarts(), restartsBefore + 1);
    QFile shown(HostPlatform::StandInLocations::dockShownFile(host));
    ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
    EXPECT_TRUE(shown.readAll().contains("com.apple.Maps")) << "the restarted Dock shows it";

    runTask(lifecycle.stop());
}

TEST_F(MainWindowEndToEndTest, TheScanFolderPageOpensInItsOwnWindowOverTheMainWindow)
{
    installMailAndNotes();
    writeDock({mail, notes});
    runTask(lifecycle.start());
    ASSERT_TRUE(runUntil([&] { return lifecycle.mainWindow()->isVisible(); }));

    // Opened twice, with the stack reopened to its root in between, to check that a second opening
    // reuses the page made the first time.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        runTask(lifecycle.coordinator()->handle(BerthixAppIntent::openScanPaths()));
        const std::shared_ptr<QZPageStackWindowController> pageStack =
            lifecycle.coordinator()->adapters().surfaces.scanPathsPageStack;
        ASSERT_NE(pageStack, nullptr);
        ASSERT_TRUE(runUntil([&] { return pageStack->window()->isVisible(); }));
        EXPECT_EQ(pageStack->nodeID(), QZWindowStackNodeID("berthix.scan-paths"));
        EXPECT_EQ(pageStack->pageCount(), 1) << "one page, made on the first opening";
        // Forcing the root back hides the page's window, which the next opening must show again.
        windowStack.reopenRoot(true);
        ASSERT_TRUE(runUntil([&] { return !pageStack->window()->isVisible(); }));
    }

    // The icon style page is switched off in this build: its window stays closed.
    runTask(lifecycle.coordinator()->handle(BerthixAppIntent::openIconSettings()));
    // Gives queued work a chance to run, so a window that opened late would be seen by the checks
    // below.
    settle();
    const std::shared_ptr<QZPageStackWindowController> iconSettings =
        lifecycle.coordinator()->adapters().surfaces.iconSettingsPageStack;
    ASSERT_NE(iconSettings, nullptr);
    EXPECT_FALSE(iconSettings->window()->isVisible());
    EXPECT_EQ(iconSettings->pageCount(), 0);
    runTask(lifecycle.stop());
}

TEST_F(MainWindowEndToEndTest, TheMenuBarItemFollowsTheDockAndBringsTheWindowBack)
{
    installMailAndNotes();
    writeDock({mail, notes});
    runTask(lifecycle.start());
    // The menu bar surface is a BerthixMenuBarBridge in this assembly; the cast reaches its
    // controller.
    BerthixMenuBarController &item =
        static_cast<const BerthixMenuBarBridge &>(*lifecycle.coordinator()->adapters().surfaces.menuBar).controller();
    // Waits for the first Dock sync to be applied, so the item holds a sync state before the
    // window is hidden.
    ASSERT_TRUE(runUntil(
        [&] { return std::holds_alternative<BerthixDockSyncState::Applied>(item.lastDockSyncState().value()); }));

    windowStack.hideAll();
    ASSERT_TRUE(runUntil([&] { return !lifecycle.mainWindow()->isVisible(); }));
    // The item's primary action must show the main window again after hideAll.
    item.performPrimaryAction();
    EXPECT_TRUE(runUntil([&] { return lifecycle.mainWindow()->isVisible(); }));
    runTask(lifecycle.stop());
}

namespace {

// What the main window shows when any part of it is first painted.
struct FirstFrame
{
    // Each field defaults to the opposite of what the test expects, so a frame taken before the
    // parts exist fails every check.
    bool gridShowsItsPlaceholder = false;
    QString placeholderTitle;
    QString placeholderDetail;
    QStringList dockBundleIDs;
    // Defaults to true for the same reason: the test expects the painted button to be disabled.
    bool cancelEnabled = true;
};

// Watches every event in the application from construction on, and keeps the first paint for which
// the callback returns a frame.
class FirstFrameRecorder final : public QObject
{
public:
    explicit FirstFrameRecorder(std::function<std::optional<FirstFrame>(QObject *)> take)
        : m_take(std::move(take))
    {
        qApp->installEventFilter(this);
    }

    std::optional<FirstFrame> frame;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Once a frame is kept, later paints are ignored; a callback that returns nullopt leaves
        // the recorder waiting for the next paint.
        if (!frame && event->type() == QEvent::Paint)
            frame = m_take(watched);
        // Never consumes the event: painting goes on as normal.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<std::optional<FirstFrame>(QObject *)> m_take;
};

} // namespace

TEST_F(MainWindowEndToEndTest, TheFirstFrameShowsTheKnownStateAndTheGridLooksForAppsUntilTheCatalogArrives)
{
    installMailAndNotes();
    writeDock({mail, notes});
    {
        // Not the first start: the profile and its Dock are stored already.
        const std::shared_ptr<BerthixRuntime> stored =
            BerthixRuntime::make(std::make_shared<BerthixConfigStore>(
                                     std::nullopt, QZAppEnvironment(host.stateDirectory()), QStringLiteral("Work")),
                                 lanes.schedulers(), clock);
        stored->setActiveDockItems({mail, notes});
        runTask(stored->persistNow());
    }
    // Only paints of widgets inside the main window count; paints elsewhere leave the recorder
    // waiting.
    FirstFrameRecorder recorder([this](QObject *painted) -> std::optional<FirstFrame> {
        QWidget *window = lifecycle.mainWindow();
        if (!window || !painted->isWidgetType() || static_cast<QWidget *>(painted)->window() != window)
            return std::nullopt;
        const auto *grid = window->findChild<BerthixAppGridView *>(QStringLiteral("Berthix.Applications.Grid"));
        const auto *preview = window->findChild<BerthixDockPreviewView *>(QStringLiteral("Berthix.DockEditor.Preview"));
        const auto *cancel = window->findChild<QZButton *>(QStringLiteral("Berthix.DockEditor.Cancel"));
        // A window painted before its grid, preview or cancel button exist yields a default frame,
        // which fails the checks below.
        if (!grid || !preview || !cancel)
            return FirstFrame{};
        const QZEmptyStateView *placeholder = grid->emptyState();
        QStringList dockBundleIDs;
        for (const BerthixIconItemTileView *tile : preview->stripView().tileViews())
            if (const std::optional<QString> bundleID = tile->bundleID())
                dockBundleIDs.append(*bundleID);
        // A hidden title is recorded as empty, so only a visible title can differ from the
        // expected empty string.
        return FirstFrame{placeholder->isVisible(),
                          placeholder->titleLabel()->isVisible() ? placeholder->titleLabel()->text() : QString(),
                          placeholder->detailLabel()->text(), dockBundleIDs, cancel->isEnabled()};
    });

    runTask(lifecycle.start());
    ASSERT_TRUE(runUntil([&] { return recorder.frame.has_value(); })) << "the window is painted";
    EXPECT_TRUE(recorder.frame->gridShowsItsPlaceholder);
    EXPECT_EQ(recorder.frame->placeholderTitle, QString()) << "not the empty catalog's \"No Apps Found\"";
    EXPECT_EQ(recorder.frame->placeholderDetail, QStringLiteral("Looking for apps…"));
    EXPECT_EQ(recorder.frame->dockBundleIDs, (QStringList{mail.asDockApp()->bundleID(), notes.asDockApp()->bundleID()}))
        << "the profile's Dock, not \"Drag apps here\"";
    EXPECT_FALSE(recorder.frame->cancelEnabled) << "nothing is being edited";

    // The first publication of the catalog replaces the placeholder with the applications.
    ASSERT_TRUE(runUntil([&] { return gridCell(mail.asDockApp()->bundleID()) != nullptr; }));
    EXPECT_FALSE(child<BerthixAppGridView>("Berthix.Applications.Grid")->emptyState()->isVisible());
    runTask(lifecycle.stop());
}

TEST_F(MainWindowEndToEndTest, TheFileMenusScanFoldersItemOpensThePageAndAFolderAddedThereReachesTheCatalog)
{
    const QString folder = temp.filePath(QStringLiteral("More Apps"));
    // The folder is outside the scanned locations, so Atlas can only reach the catalog once the
    // folder is added.
    ASSERT_TRUE(QDir().mkpath(folder));
    generator.createApplication(folder, {QStringLiteral("Atlas"), QStringLiteral("com.example.atlas")});
    ASSERT_TRUE(startOverMailAndNotes());
    // Reads the catalog as the config store holds it, not as the grid draws it.
    const auto installed = [this](const QString &bundleID) {
        const QList<BerthixDockApp> apps =
            lifecycle.coordinator()->adapters().configStore->runtimeState().installedApps;
        return std::any_of(apps.cbegin(), apps.cend(),
                           [&bundleID](const BerthixDockApp &app) { return app.bundleID() == bundleID; });
    };
    // Waiting for the first scan makes Atlas's absence meaningful: the scan that ran has simply
    // not seen it.
    ASSERT_TRUE(runUntil([&] { return installed(QStringLiteral("com.apple.mail")); })) << "the first scan is done";
    EXPECT_FALSE(installed(QStringLiteral("com.example.atlas")));

    // What the File menu's item performs.
    lifecycle.openScanPathsFromMenu();
    const std::shared_ptr<QZPageStackWindowController> pageStack =
        lifecycle.coordinator()->adapters().surfaces.scanPathsPageStack;
    ASSERT_TRUE(runUntil([&] { return pageStack->window()->isVisible(); }));
    QWidget *page = pageStack->window();
    QZButton *add = page->findChild<QZButton *>(QStringLiteral("Berthix.ScanPaths.Add"));
    ASSERT_NE(add, nullptr);
    add->click();
    QFileDialog *chooser = nullptr;
    ASSERT_TRUE(runUntil([&] {
        // Keeps the last visible chooser among the page's dialogs of that name, so a hidden one
        // left over is not taken.
        for (QFileDialog *dialog : page->findChildren<QFileDialog *>(QStringLiteral("Berthix.ScanPaths.FolderChooser")))
            chooser = dialog->isVisible() ? dialog : chooser;
        return chooser != nullptr;
    }));
    EXPECT_EQ(QDir(chooser->directory()).canonicalPath(), QDir(host.homeDirectory()).canonicalPath())
        << "the chooser opens in the home folder";
    // Points the chooser at the new folder and accepts it, as a person choosing that folder would.
    chooser->setDirectory(folder);
    static_cast<QDialog *>(chooser)->accept();

    EXPECT_TRUE(runUntil([&] { return installed(QStringLiteral("com.example.atlas")); }))
        << "the catalog scans the added folder";
    // The result is told in the window where the folder was added, which shows it selected.
    auto *status = page->findChild<QZInlineStatusBanner *>(QStringLiteral("Berthix.ScanPaths.Status"));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(runUntil([&] { return status->isVisible(); }));
    // The message names the folder by the path as given.
    EXPECT_EQ(status->content().message, QStringLiteral("“%1” is now scanned for apps.").arg(folder));
    auto *paths = page->findChild<QZPopupSelector *>(QStringLiteral("Berthix.ScanPaths.Paths"));
    // The selection is compared by canonical path, which is how the page names the added folder.
    EXPECT_TRUE(runUntil([&] { return paths->selectedID() == QDir(folder).canonicalPath(); }));

    // A folder that is always scanned is never offered for removal: nothing is asked that would be refused.
    const int applications = paths->popup()->findData(QStringLiteral("/Applications"));
    ASSERT_GE(applications, 0);
    // setCurrentIndex alone does not emit activated, so the signal is sent by hand, as a person's
    // choice would send it.
    paths->popup()->setCurrentIndex(applications);
    Q_EMIT paths->popup()->activated(applications);
    EXPECT_FALSE(page->findChild<QZButton *>(QStringLiteral("Berthix.ScanPaths.Remove"))->isEnabled());
    runTask(lifecycle.stop());
}

TEST_F(MainWindowEndToEndTest, ASwitchTheUserTurnsBackFromLeavesTheActiveProfileSelected)
{
    QWidget *window = startOverMailAndNotes();
    ASSERT_TRUE(window);
    runTask(lifecycle.coordinator()->handle(BerthixAppIntent::createProfile(QStringLiteral("Travel"))));
    const QStringList order = lifecycle.coordinator()->adapters().configStore->profileOrder();
    ASSERT_EQ(order.size(), 2);
    const qsizetype active = order.indexOf(QStringLiteral("Travel"));
    // With exactly two profiles, the indexes are 0 and 1, so the other row is 1 minus the active
    // one.
    const qsizetype other = 1 - active;
    auto *sidebar = child<BerthixProfileSidebarView>("Berthix.ProfileSidebar.List");
    ASSERT_TRUE(runUntil([&] { return sidebar->rows().size() == 2 && sidebar->selectedRow() == active; }));

    runTask(lifecycle.coordinator()->handle(BerthixAppIntent::beginEditing()));
    // Removing the first Dock item while editing leaves unsaved edits, so that switching profiles
    // must ask first.
    runTask(lifecycle.coordinator()->handle(BerthixAppIntent::removeItem(0)));
    ASSERT_TRUE(runUntil([&] { return lifecycle.commandAvailability().canCancelEditing; }));
    // Clicked 4 pixels in from the row's left edge at mid height, so the click lands on the row
    // itself.
    QTest::mouseClick(sidebar->rows()[other], Qt::LeftButton, {}, QPoint(4, sidebar->rows()[other]->height() / 2));
    ASSERT_TRUE(runUntil([&] { return sheetOn(window) != nullptr; })) << "the unsaved edits are asked about";
    QZButton *back = sheetOn(window)->findChild<QZButton *>(QStringLiteral("return"));
    ASSERT_NE(back, nullptr);
    // The sheet's button named return turns back from the switch without leaving the edits.
    back->click();

    // After turning back, the sidebar still selects Travel; the store still has it active; editing
    // goes on.
    EXPECT_TRUE(runUntil([&] { return sheetOn(window) == nullptr && sidebar->selectedRow() == active; }));
    EXPECT_TRUE(sidebar->rows()[active]->isSelected());
    EXPECT_FALSE(sidebar->rows()[other]->isSelected());
    EXPECT_EQ(lifecycle.coordinator()->adapters().configStore->activeProfileName(), QStringLiteral("Travel"));
    EXPECT_TRUE(isEditing());
    runTask(lifecycle.stop());
}

TEST_F(MainWindowEndToEndTest, ARefusalAndAResultReachTheUserAsToastsWithoutTakingTheFocus)
{
    QWidget *window = startOverMailAndNotes();
    ASSERT_TRUE(window);
    QApplication::setActiveWindow(window);
    // Focus is put in the search field first, so the checks below can show that no toast moves it.
    QWidget *search = child<QWidget>("Berthix.Applications.Search");
    lifecycle.focusSearchFromMenu();
    QWidget *focused = QApplication::focusWidget();
    ASSERT_TRUE(focused && search->isAncestorOf(focused));

    runTask(lifecycle.coordinator()->handle(BerthixAppIntent::createProfile(QStringLiteral("Travel"))));
    EXPECT_TRUE(runUntil([&] { return toast() && toast()->message == QStringLiteral("Profile “Travel” created."); }));
    // The first name in the profile order is the name that Travel is renamed to; the expected
    // refusal shows it belongs to another profile.
    const QString taken = lifecycle.coordinator()->adapters().configStore->profileOrder().constFirst();
    runTask(lifecycle.coordinator()->handle(BerthixAppIntent::renameProfile(QStringLiteral("Travel"), taken)));
    ASSERT_TRUE(
        runUntil([&] { return toast() && toast()->message.startsWith(QStringLiteral("Another profile is named")); }));
    // A refusal is shown at high priority.
    EXPECT_EQ(toast()->priority, QZToastPriority::high);
    EXPECT_EQ(QApplication::focusWidget(), focused) << "no message takes the focus";
    EXPECT_EQ(QApplication::activeWindow(), window);
    runTask(lifecycle.stop());
}

// Each change a person makes to the profiles, on the road they take in the window, is told by the profile's name; the
// text has a place for the name the result carries, so nothing is logged as a mismatch.
TEST_F(MainWindowEndToEndTest, EachProfileChangeIsToldByTheProfilesName)
{
    QWidget *window = startOverMailAndNotes();
    ASSERT_TRUE(window);
    ASSERT_TRUE(BerthixKeyboard::activateWindow(window));
    // Finds a profile's card by the name it shows; a missing card is a non-fatal failure and gives
    // nullptr.
    const auto card = [&](const QString &name) -> BerthixProfileSidebarCellView * {
        for (BerthixProfileSidebarRowView *row :
             child<BerthixProfileSidebarView>("Berthix.ProfileSidebar.List")->rows())
            if (row->cell()->profileName() == name)
                return row->cell();
        ADD_FAILURE() << "no card for " << name.toStdString();
        return nullptr;
    };
    const auto nameInSheet = [&](const QString &name) {
        // Control+A selects the field's text, so the typed name replaces it, and Return confirms
        // the sheet.
        ASSERT_TRUE(runUntil([&] { return sheetOn(window) && sheetOn(window)->isVisible(); }));
        ASSERT_TRUE(BerthixKeyboard::activateWindow(sheetOn(window)));
        BerthixKeyboard::pressKey(Qt::Key_A, Qt::ControlModifier);
        ASSERT_TRUE(BerthixKeyboard::typeText(name));
        BerthixKeyboard::pressKey(Qt::Key_Return);
    };
    const auto deleteFromItsCard = [&](const QString &name) {
        BerthixProfileSidebarCellView *shown = card(name);
        ASSERT_NE(shown, nullptr);
        BerthixUITesting::chooseCardAction(shown, QStringLiteral("Berthix.ProfileItem.Delete"));
        // The question's keys rest on Cancel: Delete is chosen by clicking it.
        ASSERT_TRUE(runUntil([&] { return sheetOn(window) && sheetOn(window)->isVisible(); }));
        BerthixKeyboard::clickAt(sheetOn(window)->findChild<QZButton *>(QStringLiteral("confirm")));
    };

    struct Road
    {
        const char *change;
        std::function<void()> take;
        QString toast;
        QString activeAfter;
    };
    // The roads run in order and each builds on the one before: Travel is created and made active;
    // My Dock is chosen; the active My Dock is renamed Home; deleting Travel leaves Home active;
    // Undo brings Travel back while Home stays active.
    const Road roads[] = {
        {"create from the New Profile row",
         [&] {
             BerthixKeyboard::clickAt(child<QWidget>("Berthix.ProfileSidebar.AddRow"));
             nameInSheet(QStringLiteral("Travel"));
         },
         QStringLiteral("Profile “Travel” created."), QStringLiteral("Travel")},
        {"switch by clicking the other card", [&] { BerthixKeyboard::clickAt(card(QStringLiteral("My Dock"))); },
         QStringLiteral("Switched to profile “My Dock”."), QStringLiteral("My Dock")},
        {"rename from the header's button",
         [&] {
             BerthixKeyboard::clickAt(child<QWidget>("Berthix.DockEditor.RenameProfile"));
             nameInSheet(QStringLiteral("Home"));
         },
         QStringLiteral("Profile renamed to “Home”."), QStringLiteral("Home")},
        {"delete from the card's actions", [&] { deleteFromItsCard(QStringLiteral("Travel")); },
         QStringLiteral("Profile “Travel” deleted."), QStringLiteral("Home")},
        {"restore with Undo", [&] { BerthixKeyboard::clickAt(child<QWidget>("Berthix.Profile.UndoDelete")); },
         QStringLiteral("Profile “Travel” restored."), QStringLiteral("Home")},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.change);
        // A fatal failure inside a road's lambda only ends that lambda, so it is turned into a
        // failure of the test here.
        ASSERT_NO_FATAL_FAILURE(road.take());
        EXPECT_TRUE(runUntil([&] { return toast() && toast()->message == road.toast; }))
            << (toast() ? toast()->message.toStdString() : "no toast");
        EXPECT_EQ(lifecycle.coordinator()->adapters().configStore->activeProfileName(), road.activeAfter);
        // After each change, the localization log must have no mismatch event, which shows each
        // text had a place for the name.
        EXPECT_FALSE(eventNames(QStringLiteral("corvane.localization"))
                         .contains(QStringLiteral("localization.format.mismatch")));
    }
    runTask(lifecycle.stop());
}

TEST_F(MainWindowEndToEndTest, WithoutAStatusItemClosingTheWindowAsksTheApplicationToQuit)
{
    QWidget *window = startOverMailAndNotes();
    ASSERT_TRUE(window);
    const BerthixMenuBarController &item =
        static_cast<const BerthixMenuBarBridge &>(*lifecycle.coordinator()->adapters().surfaces.menuBar).controller();
    // The checks below rest on the status item being unavailable in the offscreen desktop.
    ASSERT_FALSE(item.isAvailable()) << "the offscreen desktop has no status area";

    // The application's quit request is what the delegate turns into the quit road; it reaches the application
    // object only while its event loop runs.
    struct QuitWatch : QObject
    {
        int requests = 0;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // Counts Quit events sent to the application object and ends the nested exec with 0,
            // without passing the event on.
            if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
                ++requests;
                QCoreApplication::exit(0);
                return true;
            }
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    // Queued, so the close happens inside the exec below, where the quit request can reach the
    // application object.
    QTimer::singleShot(0, window, [window] { window->close(); });
    // The guard goes with the test: fired later, outside this exec, its exit would stop every event loop the
    // following tests start.
    QTimer::singleShot(BerthixTesting::patience(std::chrono::seconds(30)), &watch, [] { QCoreApplication::exit(1); });
    // Returns when the watch ends it with 0 after a quit, or when the guard ends it with 1 after
    // the wait runs out.
    QApplication::exec();
    qApp->removeEventFilter(&watch);

    EXPECT_EQ(watch.requests, 1);
    // The window stays open after the quit request.
    EXPECT_TRUE(window->isVisible()) << "the window stays while the quit puts the Dock back";
    runTask(lifecycle.stop());
}
