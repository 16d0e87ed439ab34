/*
 * Supplies a sample application state and a shown main window for the UI tests to drive.
 * `sampleSnapshot` builds a complete state from three sample applications. `MainWindowTest`
 * creates the controller over fake images, records every intent it raises, then shows and
 * activates its window. A test feeds it states through `push`, together with a profile list and an
 * active profile name. Sheets are found through the modal presenter attached to the window, and
 * `answerSheet` waits for one, presses a button by id and waits for it to go. TearDown destroys
 * the controller before it flushes posted events and restores English.
 */
#pragma once

#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include <CoreUI/Components/Button.h>
#include <CoreUI/Presentation/ModalPresenter.h>
#include <TestSupport/EventLoop.h>

#include <BerthixDomain/MainSnapshot.h>
#include <BerthixUI/MainWindow/MainWindowController.h>

#include "FakeImageProvider.h"
#include "LocalizationFixture.h"

#include <memory>

namespace BerthixUITesting {

inline BerthixDockApp sampleApp(const QString &name)
{
    // The bundle id is "com.example." plus the lowercased name, and the path is
    // "/Applications/<name>.app". For "Mail" that gives "com.example.mail" and
    // "/Applications/Mail.app". The optional fields are empty and the count is zero.
    return BerthixDockApp(QStringLiteral("com.example.") + name.toLower(),
                          QStringLiteral("/Applications/%1.app").arg(name), name, std::nullopt, std::nullopt, 0,
                          std::nullopt);
}

// A state with two profiles, "Work" active, three installed applications and two tiles in the Dock.
inline BerthixMainSnapshot sampleSnapshot()
{
    const QList<BerthixDockApp> apps{sampleApp(QStringLiteral("Mail")), sampleApp(QStringLiteral("Notes")),
                                     sampleApp(QStringLiteral("Safari"))};
    // The Dock holds Mail and Safari; Notes is installed but has no tile.
    const QList<BerthixDockLayoutItem> tiles{BerthixDockLayoutItem::fromApp(apps[0]),
                                             BerthixDockLayoutItem::fromApp(apps[2])};
    QList<BerthixDockPreviewItemSnapshot> preview;
    // One preview entry per tile, with ids "draft-0" and "draft-1" and ownership by profile index
    // 0 and 1.
    for (qsizetype index = 0; index < tiles.size(); ++index)
        preview.append(
            {QStringLiteral("draft-%1").arg(index), tiles[index], BerthixDockPreviewItemOwnership::profile(index)});
    // Members not named here, such as `recentStatuses` and `statusCount`, keep their default
    // values; `tell` appends to the first and increments the second.
    return BerthixMainSnapshot{
        .isEditingLayout = false,
        .hideNonRunning = false,
        .dockSyncState = BerthixDockSyncState::applied(false),
        .canUndoProfileDeletion = false,
        .gridSortMode = QStringLiteral("recent"),
        .activeStyle = std::nullopt,
        .iconRevision = 1,
        .status = BerthixStatus::none(),
        .configuredItems = tiles,
        .savedConfiguredItems = tiles,
        .dockPreviewItems = preview,
        .hiddenDockItems = {},
        .profilePreviews = {{QStringLiteral("Work"), tiles, std::nullopt}, {QStringLiteral("Home"), {}, std::nullopt}},
        .configuredApps = {apps[0], apps[2]},
        .installedApps = apps,
        .installedAppTotalCount = apps.size(),
        .searchQuery = QString(),
        .scanPaths = {},
        .runningBundleIDs = {apps[0].bundleID()},
        .customIconBundleIDs = {},
    };
}

// The application told `status`, as the runtime records it in the next state.
inline void tell(BerthixMainSnapshot &snapshot, const BerthixStatus &status)
{
    // Each call adds one history entry and one to the count, so telling the same status twice
    // still counts as two.
    snapshot.status = status;
    snapshot.recentStatuses.append(status);
    ++snapshot.statusCount;
}

// The default profile list for `push`; its "Work" matches the default active profile name.
inline const QStringList sampleProfiles{QStringLiteral("Work"), QStringLiteral("Home")};

// A shown main window whose intents and close requests are recorded.
class MainWindowTest : public LocalizationTest
{
protected:
    void SetUp() override
    {
        LocalizationTest::SetUp();
        // No presentation here names an account picture, so the loader never fetches.
        controller =
            std::make_unique<BerthixMainWindowController>(nullptr, images.provider(), ModUserAvatarLoader(nullptr));
        // Recording starts before the window is shown, so an intent raised while showing is
        // captured too.
        controller->onIntent = [this](const BerthixAppIntent &intent) { intents.append(intent); };
        window()->show();
        // Making the window active gives simulated keys and focus checks a target from the first
        // step.
        QApplication::setActiveWindow(window());
    }
    void TearDown() override
    {
        // The controller owns the window, so it is destroyed first; events it left queued are then
        // delivered now, inside this test, before English is restored for the next one.
        controller.reset();
        QCoreApplication::sendPostedEvents();
        LocalizationTest::TearDown();
    }

    QWidget *window() const { return controller->window(); }
    template<typename T = QWidget>
    T *child(const char *name) const
    {
        // Searches all descendants by object name. EXPECT rather than ASSERT keeps the test
        // running, and the caller receives nullptr when nothing is found.
        T *found = window()->findChild<T *>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void push(const BerthixMainSnapshot &snapshot, const QStringList &profiles = sampleProfiles,
              const QString &active = QStringLiteral("Work"))
    {
        // Every push uses the system-default Dock presentation settings.
        controller->update(snapshot, profiles, active, BerthixDockPresentationSettings::systemDefault());
    }

    QZModalPresenter *presenter() const { return QZModalPresenter::attached(window()); }
    // Null both when no presenter is attached to the window and when it shows no sheet.
    QDialog *sheet() const { return presenter() ? presenter()->sheetWindow() : nullptr; }
    // Waits for a sheet (the flows start on the next turn) and presses the action with this id.
    void answerSheet(const QString &actionID)
    {
        // An ASSERT in a helper that returns void ends only the helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE when the test must stop too.
        ASSERT_TRUE(BerthixTesting::runUntil([this] { return sheet() != nullptr; }));
        QZButton *button = sheet()->findChild<QZButton *>(actionID);
        ASSERT_NE(button, nullptr) << actionID.toStdString();
        button->click();
        ASSERT_TRUE(BerthixTesting::runUntil([this] { return sheet() == nullptr; }));
        // Lets events queued by the answer run before the caller checks the recorded intents.
        QCoreApplication::processEvents();
    }

    FakeImageProvider images;
    std::unique_ptr<BerthixMainWindowController> controller;
    QList<BerthixAppIntent> intents;
};

} // namespace BerthixUITesting
