/*
 * Widget tests of the Berthix main window, built on MainWindowTest. A test pushes snapshots of the
 * application state, sometimes with profile names and an active profile, and tells statuses
 * through a snapshot. It then reads named children, the intents the window raised and any toast on
 * screen. The tests cover the layout policy's stage and search sizes, the one intent each gesture
 * raises and the traces some gestures leave, and which regions a new state redraws. They also
 * cover how counts are written in each language, where each kind of status is told among the
 * status line, toasts and sheets, the editing header, and command availability. A subclass repeats
 * a banner check in German at the largest text size in the smallest window.
 */
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <CoreUI/Components/IconButton.h>
#include <CoreUI/Components/PopupSelector.h>
#include <CoreUI/Components/SearchInputView.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/CheckboxView.h>
#include <CoreUI/Content/InlineStatusBanner.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Design/TextSize.h>
#include <CoreUI/Presentation/ActionPopover.h>
#include <CoreUI/Presentation/ToastPresenter.h>
#include <ModUser/ModUserIdentityBarView.h>

#include <BerthixUI/AppGrid/AppGridView.h>
#include <BerthixUI/DockStrip/DockPreviewView.h>
#include <BerthixUI/HiddenItems/HiddenDockItemsView.h>
#include <BerthixUI/MainWindow/DockStageView.h>
#include <BerthixUI/MainWindow/MainWindowLayoutPolicy.h>
#include <BerthixUI/ProfileSidebar/ProfileSidebarView.h>
#include <CoreUI/Pages/EmptyStateView.h>
#include <TestSupport/Keyboard.h>

#include "MainWindowFixture.h"

using namespace BerthixUITesting;

namespace {

TEST(MainWindowLayoutPolicyTest, StageAndSearchKeepTheirShareWithinTheirLimits)
{
    struct Case
    {
        QSizeF workspace;
        double stageHeight;
        double searchWidth;
    };
    // These are exact sizes for each workspace, compared with ==, so any change to the policy's
    // formula must update these rows. Across the three workspaces the stage grows from 140 to 220
    // and the search from 160 to 360.
    const Case table[] = {
        {{500, 500}, 140, 160},
        {{1000, 800}, 176, 240},
        {{2000, 1200}, 220, 360},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.workspace.width());
        EXPECT_EQ(BerthixMainWindowLayoutPolicy::workspaceSizes(row.workspace),
                  (BerthixMainWindowLayoutPolicy::WorkspaceSizes{row.stageHeight, row.searchWidth}));
    }
}

TEST_F(MainWindowTest, TheWorkspaceGivesTheStageAndSearchTheirSizesAndTheGridTheRest)
{
    push(sampleSnapshot());
    for (const QSize size : {QSize(980, 640), QSize(1600, 1100)}) {
        window()->resize(size);
        QWidget *workspace = child("Berthix.Workspace");
        // Layout after a resize is not immediate, so the check polls until the stage and search
        // match the policy applied to the workspace's actual size, rounded with qRound because
        // widget sizes are whole pixels.
        ASSERT_TRUE(BerthixTesting::runUntil([&] {
            const auto sizes = BerthixMainWindowLayoutPolicy::workspaceSizes(workspace->size());
            return child("Berthix.DockEditor.Stage")->height() == qRound(sizes.dockStageHeight)
                   && child("Berthix.Applications.Search")->width() == qRound(sizes.searchWidth);
        }));
        QWidget *grid = child("Berthix.Applications.Grid");
        QWidget *header = child("Berthix.Applications.Header");
        // In both the small and the large window, the grid sits below the header and keeps more
        // than 100 pixels of height.
        EXPECT_GT(grid->geometry().top(), header->geometry().bottom());
        EXPECT_GT(grid->height(), 100);
    }
    // Kept in step with the state but never part of the window.
    for (const QZButton *button : window()->findChildren<QZButton *>())
        if (button->text() == QStringLiteral("Icon Style")) {
            // The button is found by its text among every QZButton under the window, and any
            // button with that text must be hidden.
            EXPECT_FALSE(button->isVisible());
        }
}

// Each gesture of a child view raises exactly the intent of its row.
TEST_F(MainWindowTest, EveryGestureRaisesItsOneIntent)
{
    push(sampleSnapshot());
    const BerthixDockLayoutItem mail = BerthixDockLayoutItem::fromApp(sampleApp(QStringLiteral("Mail")));
    auto *sidebar = child<BerthixProfileSidebarView>("Berthix.ProfileSidebar.List");
    auto *preview = child<BerthixDockPreviewView>("Berthix.DockEditor.Preview");
    auto *tray = child<BerthixHiddenDockItemsView>("Berthix.DockEditor.HiddenItems");
    auto *grid = child<BerthixAppGridView>("Berthix.Applications.Grid");
    struct Case
    {
        const char *name;
        std::function<void()> gesture;
        BerthixAppIntent intent;
    };
    // Each row pairs a gesture on one child view with the single intent it must raise. Indices and
    // the Mail item pass through unchanged, so preview->onInsertItem(mail, 2) must raise
    // insertItem(mail, 2).
    const Case table[] = {
        {"switch profile", [&] { sidebar->onSwitchProfile(QStringLiteral("Home")); },
         BerthixAppIntent::switchProfile(QStringLiteral("Home"))},
        {"running filter",
         [&] { QTest::mouseClick(child<QZCheckboxView>("Berthix.DockEditor.Options")->checkbox(), Qt::LeftButton); },
         BerthixAppIntent::setHideNonRunning(true)},
        {"preview remove", [&] { preview->onRemoveItem(1); }, BerthixAppIntent::removeItem(1)},
        {"preview move", [&] { preview->onMoveItem(0, BerthixMoveDirection::right); },
         BerthixAppIntent::moveItem(0, BerthixMoveDirection::right)},
        {"preview insert", [&] { preview->onInsertItem(mail, 2); }, BerthixAppIntent::insertItem(mail, 2)},
        {"preview pin", [&] { preview->onPinItem(mail, 1); }, BerthixAppIntent::pinItem(mail, 1)},
        {"preview reorder", [&] { preview->onMoveItemToIndex(0, 2); }, BerthixAppIntent::moveItemToIndex(0, 2)},
        {"preview reset icon", [&] { preview->onResetIcon(QStringLiteral("com.example.mail")); },
         BerthixAppIntent::resetCustomIcon(QStringLiteral("com.example.mail"))},
        {"tray remove", [&] { tray->onRemoveItem(3); }, BerthixAppIntent::removeItem(3)},
        {"tray move", [&] { tray->onMoveItem(3, BerthixMoveDirection::left); },
         BerthixAppIntent::moveItem(3, BerthixMoveDirection::left)},
        {"tray reorder", [&] { tray->onMoveItemToIndex(3, 0); }, BerthixAppIntent::moveItemToIndex(3, 0)},
        {"grid add", [&] { grid->onAddItem(mail); }, BerthixAppIntent::addItem(mail)},
        {"edit button", [&] { child<QZButton>("Berthix.DockEditor.Edit")->click(); }, BerthixAppIntent::beginEditing()},
        {"undo button", [&] { child<QZButton>("Berthix.Profile.UndoDelete")->click(); },
         BerthixAppIntent::undoDeleteProfile()},
        {"identity action",
         [&] {
             auto *bar = child<ModUserIdentityBarView>("Berthix.ProfileSidebar.Identity");
             BerthixKeyboard::clickAt(bar);
             // A person sees the popover open before choosing one of its rows.
             QAbstractButton *quit = nullptr;
             // Polls until the popover is shown and its quit row is both found and visible, so the
             // click lands on a row a person could see.
             ASSERT_TRUE(BerthixTesting::runUntil([&] {
                 if (!bar->actionPopover()->isShown())
                     return false;
                 for (QAbstractButton *row : bar->actionPopover()->actionButtons())
                     if (row->objectName() == QStringLiteral("BerthixIdentityAction.quit"))
                         quit = row;
                 return quit && quit->isVisible();
             }));
             BerthixKeyboard::clickAt(quit);
             // The intent may arrive after the click returns, so the gesture waits for it. A
             // timeout here surfaces as the empty intents list failing the row's check.
             BerthixTesting::runUntil([&] { return !intents.isEmpty(); });
         },
         BerthixAppIntent::quit()},
        {"typing a search",
         [&] {
             BerthixKeyboard::typeInto(child<QZSearchInputView>("Berthix.Applications.Search")->searchField(),
                                       QStringLiteral("m"));
         },
         BerthixAppIntent::setSearchQuery(QStringLiteral("m"))},
    };
    // Diagnostic events are recorded for as long as the scope lives, which spans every row of the
    // table.
    auto sink = std::make_shared<QZRecordingDiagnosticSink>();
    const QZScopedDiagnosticSink scope(sink);
    for (const Case &row : table) {
        SCOPED_TRACE(row.name);
        // The list is cleared for each row, so a gesture that raises a second intent, or a late
        // intent from an earlier row, fails its own row.
        intents.clear();
        row.gesture();
        EXPECT_EQ(intents, QList<BerthixAppIntent>{row.intent});
    }
    QStringList traces;
    for (const QZDiagnosticEvent &event : sink->events(QStringLiteral("berthix.interaction"), QStringLiteral("trace")))
        traces.append(event.fields.value(QStringLiteral("detail")).toText());
    // Of all the rows, only the preview's remove and its reorder from 0 to 2 leave a trace on this
    // channel, in table order. The tray's remove and reorder must leave none.
    EXPECT_EQ(traces, QStringList({QStringLiteral("[BerthixDelete] event=dispatch-intent index=1"),
                                   QStringLiteral("[BerthixDrag] trace=ui event=dispatch-intent source=dockPreview "
                                                  "sourceIndex=0 targetIndex=2")}));
}

TEST_F(MainWindowTest, OnlyTheUsersSortChoiceRaisesTheGridOrder)
{
    auto *popup = child<QZPopupSelector>("Berthix.Applications.Sort");
    BerthixMainSnapshot snapshot = sampleSnapshot();
    snapshot.gridSortMode = QStringLiteral("name_az");
    push(snapshot);
    EXPECT_EQ(popup->selectedID(), QStringLiteral("name_az"));
    // A stored mode selects its own entry, while an unknown mode falls back to "recent". Neither
    // push may raise an intent.
    snapshot.gridSortMode = QStringLiteral("no such order");
    push(snapshot);
    EXPECT_EQ(popup->selectedID(), QStringLiteral("recent"));
    EXPECT_TRUE(intents.isEmpty());

    // The next order, picked with the keyboard.
    QTest::keyClick(popup->popup(), Qt::Key_Down);
    // From "recent", Down selects the next entry, name A–Z, and only this choice by the user
    // raises setGridSortMode.
    EXPECT_EQ(intents, QList<BerthixAppIntent>{BerthixAppIntent::setGridSortMode(BerthixSortMode::nameAZ)});
}

TEST_F(MainWindowTest, AnEqualStateRedrawsNothingAndNewNamesRedrawOnlyHeaderAndSidebar)
{
    push(sampleSnapshot());
    auto *label = child<QZTextLabel>("Berthix.DockEditor.ActiveProfile");
    EXPECT_EQ(label->text(), QStringLiteral("Work"));
    auto *countLabel = child<QZTextLabel>("Berthix.Applications.Count");
    auto *grid = child<BerthixAppGridView>("Berthix.Applications.Grid");

    // Sentinels: whatever region redraws replaces its own.
    label->setText(QStringLiteral("sentinel"));
    countLabel->setText(QStringLiteral("sentinel"));
    // The grid's sentinel is its empty state, shown by hand over a grid that is not empty.
    grid->emptyState()->show();
    // An equal snapshot must redraw nothing, so every sentinel survives.
    push(sampleSnapshot());
    EXPECT_EQ(label->text(), QStringLiteral("sentinel"));
    EXPECT_EQ(countLabel->text(), QStringLiteral("sentinel"));
    EXPECT_FALSE(grid->emptyState()->isHidden());

    BerthixMainSnapshot renamed = sampleSnapshot();
    renamed.profilePreviews[0].name = QStringLiteral("Office");
    // Only a profile name changes here. The header label and the sidebar take "Office", while the
    // count and the grid keep their sentinels.
    push(renamed, {QStringLiteral("Office"), QStringLiteral("Home")}, QStringLiteral("Office"));
    EXPECT_EQ(label->text(), QStringLiteral("Office"));
    EXPECT_EQ(child<BerthixProfileSidebarView>("Berthix.ProfileSidebar.List")->presentedProfileNames(),
              QStringList({QStringLiteral("Office"), QStringLiteral("Home")}));
    EXPECT_EQ(countLabel->text(), QStringLiteral("sentinel"));
    EXPECT_FALSE(grid->emptyState()->isHidden());

    // The language refresh forgets the state it drew, so every region draws again.
    controller->refreshLocalization();
    // After the refresh, the count label is written again and the empty state is hidden again,
    // replacing both sentinels.
    EXPECT_EQ(countLabel->text(), QStringLiteral("3 apps"));
    EXPECT_TRUE(grid->emptyState()->isHidden());
}

TEST_F(MainWindowTest, TheAppCountIsWrittenAsTheWindowsLanguageWritesNumbers)
{
    struct Case
    {
        QZAppLanguage language;
        const char *count;
    };
    const Case table[] = {
        {QZAppLanguage::english, "2,000 apps · 3 shown"},
        {QZAppLanguage::german, "2.000 Apps · 3 angezeigt"},
    };
    BerthixMainSnapshot snapshot = sampleSnapshot();
    // A total of 2000 shows the grouping separator, and a query that is not blank adds the shown
    // part. English writes "2,000" and German writes "2.000".
    snapshot.installedAppTotalCount = 2000;
    snapshot.searchQuery = QStringLiteral("a");
    for (const Case &row : table) {
        SCOPED_TRACE(row.count);
        speak(row.language);
        controller->refreshLocalization();
        push(snapshot);
        EXPECT_EQ(child<QZTextLabel>("Berthix.Applications.Count")->text(), QString::fromUtf8(row.count));
    }
}

TEST_F(MainWindowTest, TheStatusAreaShowsTheSyncBannersAndUndoAndCollapsesWithoutThem)
{
    QWidget *status = child("Berthix.DockEditor.Status");
    auto *banner = child<QZInlineStatusBanner>("Berthix.Status.Banner");
    BerthixMainSnapshot snapshot = sampleSnapshot();
    push(snapshot);
    // With neither a sync banner nor an undo button, the whole status area collapses.
    EXPECT_TRUE(status->isHidden());

    snapshot.dockSyncState = BerthixDockSyncState::failed(BerthixStatus::external(QStringLiteral("Dock gone")));
    push(snapshot);
    EXPECT_FALSE(status->isHidden());
    // A failed sync shows an error with the fixed title, and the external status's own text as the
    // message, unchanged.
    EXPECT_EQ(banner->content(), (QZInlineStatusBannerContent{QZInlineStatusBannerStyle::error,
                                                              QStringLiteral("The Dock Could Not Be Updated"),
                                                              QStringLiteral("Dock gone"), std::nullopt}));

    snapshot.dockSyncState = BerthixDockSyncState::needsConfiguration();
    snapshot.canUndoProfileDeletion = true;
    push(snapshot);
    EXPECT_EQ(banner->content().style, QZInlineStatusBannerStyle::warning);
    // needsConfiguration shows a warning, and a profile deletion to undo shows the undo button in
    // the same area.
    EXPECT_FALSE(child("Berthix.Profile.UndoDelete")->isHidden());

    snapshot.dockSyncState = BerthixDockSyncState::applied(true);
    snapshot.canUndoProfileDeletion = false;
    push(snapshot);
    // An applied sync with nothing to undo hides the banner and collapses the area again.
    EXPECT_TRUE(banner->isHidden());
    EXPECT_TRUE(status->isHidden());
}

// The toast on screen, if any.
std::optional<QZToastContent> shownToast(const QWidget *window)
{
    // Returns the first toast view that is visible, passing over hidden ones left from earlier
    // toasts.
    for (const QWidget *found : window->findChildren<QWidget *>(QStringLiteral("QZToastView"))) {
        // Found by name: the view's class has no meta-object of its own to cast by.
        if (const auto *view = dynamic_cast<const QZToastView *>(found); view && view->isVisible())
            return view->content();
    }
    return std::nullopt;
}

TEST_F(MainWindowTest, EachKindOfStatusIsToldInItsOnePlace)
{
    // Results and refusals become toasts, of normal and high priority. Progress and failures,
    // whether localized or external, go to the status line as info or error, without a title.
    const struct
    {
        const char *kind;
        BerthixStatus status;
        // The status line's style, or none when the status is not in the line.
        std::optional<QZInlineStatusBannerStyle> line;
        // The toast's priority, or none when the status is no toast.
        std::optional<QZToastPriority> toast;
        QString text;
    } cases[] = {
        {"result", BerthixStatus::localized(QStringLiteral("profile.created"), {QStringLiteral("Travel")}),
         std::nullopt, QZToastPriority::normal, QStringLiteral("Profile “Travel” created.")},
        {"progress", BerthixStatus::localized(QStringLiteral("coordinator.scanning_apps")),
         QZInlineStatusBannerStyle::info, std::nullopt, QStringLiteral("Looking for apps…")},
        {"failure", BerthixStatus::localized(QStringLiteral("coordinator.app_catalog_update_failed")),
         QZInlineStatusBannerStyle::error, std::nullopt, QStringLiteral("The list of apps could not be updated.")},
        {"failure from outside", BerthixStatus::external(QStringLiteral("Disk on fire")),
         QZInlineStatusBannerStyle::error, std::nullopt, QStringLiteral("Disk on fire")},
        {"refusal", BerthixStatus::localized(QStringLiteral("profile.rename_failed")), std::nullopt,
         QZToastPriority::high, QStringLiteral("The profile could not be renamed.")},
    };
    auto *banner = child<QZInlineStatusBanner>("Berthix.Status.Banner");
    BerthixMainSnapshot snapshot = sampleSnapshot();
    push(snapshot);
    // The focus before any status is told, compared after all cases so that neither the line nor a
    // toast may take it.
    const QWidget *focused = QApplication::focusWidget();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        tell(snapshot, c.status);
        push(snapshot);
        EXPECT_EQ(!banner->isHidden(), c.line.has_value());
        EXPECT_EQ(!child("Berthix.DockEditor.Status")->isHidden(), c.line.has_value());
        if (c.line) {
            EXPECT_EQ(banner->content(), (QZInlineStatusBannerContent{*c.line, std::nullopt, c.text, std::nullopt}));
        }
        const std::optional<QZToastContent> toast = shownToast(window());
        if (c.toast) {
            ASSERT_TRUE(toast);
            EXPECT_EQ(toast->message, c.text);
            EXPECT_EQ(toast->priority, *c.toast);
        } else {
            // Every case reuses the same snapshot, so a toast from an earlier case may still be
            // showing; only this case's text is ruled out.
            EXPECT_TRUE(!toast || toast->message != c.text);
        }
    }
    EXPECT_EQ(QApplication::focusWidget(), focused) << "no status takes the focus";
}

// The catalog's toast says the count the catalog told, as the header beside it writes it.
TEST_F(MainWindowTest, TheCatalogsToastWritesItsCountAsTheWindowsLanguageWritesNumbers)
{
    struct Case
    {
        QZAppLanguage language;
        const char *toast;
    };
    const Case table[] = {
        {QZAppLanguage::english, "Found 2,000 apps."},
        {QZAppLanguage::german, "2.000 Apps gefunden."},
    };
    BerthixMainSnapshot snapshot = sampleSnapshot();
    for (const Case &row : table) {
        SCOPED_TRACE(row.toast);
        speak(row.language);
        controller->refreshLocalization();
        // The count is told as the plain argument "2000", and the toast must group it the way the
        // header does.
        tell(snapshot,
             BerthixStatus::localized(QStringLiteral("coordinator.app_catalog_updated"), {QStringLiteral("2000")}));
        push(snapshot);
        const std::optional<QZToastContent> toast = shownToast(window());
        ASSERT_TRUE(toast);
        EXPECT_EQ(toast->message, QString::fromUtf8(row.toast));
    }
}

TEST_F(MainWindowTest, NoCountIsShownBeforeTheCatalogHasOne)
{
    auto *count = child<QZTextLabel>("Berthix.Applications.Count");
    BerthixMainSnapshot snapshot = sampleSnapshot();
    const qsizetype total = snapshot.installedAppTotalCount;
    // Only loading with a zero total hides the count. Once loading ends, zero is a real count, and
    // loading with a stored total still shows that total.
    snapshot.isCatalogLoading = true;
    snapshot.installedApps.clear();
    snapshot.installedAppTotalCount = 0;
    push(snapshot);
    EXPECT_TRUE(count->text().isEmpty()) << "no \"0 apps\" beside \"Looking for apps…\"";

    snapshot.isCatalogLoading = false;
    push(snapshot);
    EXPECT_EQ(count->text(), QStringLiteral("0 apps")) << "a catalog read and empty says so";
    snapshot = sampleSnapshot();
    snapshot.isCatalogLoading = true;
    push(snapshot);
    EXPECT_EQ(count->text(), QStringLiteral("%1 apps").arg(total)) << "a stored catalog's count is known";
}

TEST_F(MainWindowTest, AStatusIsToldOnceWhateverElseChangesAndNotBesideItsSheetOrSyncBanner)
{
    auto *banner = child<QZInlineStatusBanner>("Berthix.Status.Banner");
    BerthixMainSnapshot snapshot = sampleSnapshot();
    // The same status stays told across both pushes, and the line waits until loading ends to show
    // it.
    tell(snapshot, BerthixStatus::localized(QStringLiteral("coordinator.scanning_apps")));
    snapshot.isCatalogLoading = true;
    push(snapshot);
    EXPECT_TRUE(banner->isHidden()) << "while the catalog is first read, the grid says that it is looking for apps";
    snapshot.isCatalogLoading = false;
    push(snapshot);
    ASSERT_FALSE(banner->isHidden());

    // A later state with the same status told: the line keeps it; a language change re-texts it and tells nothing.
    snapshot.searchQuery = QStringLiteral("Ma");
    push(snapshot);
    controller->refreshLocalization();
    EXPECT_EQ(banner->content().message, QStringLiteral("Looking for apps…"));
    EXPECT_FALSE(shownToast(window()));

    // The window's sheet already told this failure: neither a line nor a toast says it again.
    const BerthixStatus failure = BerthixStatus::localized(QStringLiteral("coordinator.disk_full"));
    // The sheet is shown before the same status is told, so the line stays hidden. The sheet must
    // be answered before the next step.
    controller->showError(failure);
    tell(snapshot, failure);
    push(snapshot);
    EXPECT_TRUE(banner->isHidden());
    answerSheet(QStringLiteral("okay"));

    // Told again without a sheet, the same failure is in the line; as the sync's own failure, the sync banner says it.
    tell(snapshot, failure);
    push(snapshot);
    EXPECT_EQ(banner->content().message, QStringLiteral("The disk is full. Free up some space and try again."));
    // Told on its own, a failure's line has no title. Only the sync banner's version of the
    // failure carries one.
    EXPECT_EQ(banner->content().title, std::nullopt);
    snapshot.dockSyncState = BerthixDockSyncState::failed(failure);
    tell(snapshot, failure);
    push(snapshot);
    EXPECT_EQ(banner->content().title, QStringLiteral("The Dock Could Not Be Updated"));

    // A result ends what the line said.
    snapshot.dockSyncState = BerthixDockSyncState::applied(true);
    // dock_synced is a result, so it goes to a toast and clears the line.
    tell(snapshot, BerthixStatus::localized(QStringLiteral("coordinator.dock_synced")));
    push(snapshot);
    EXPECT_TRUE(banner->isHidden());
    ASSERT_TRUE(shownToast(window()));
    EXPECT_EQ(shownToast(window())->message, QStringLiteral("The Dock was updated."));
}

TEST_F(MainWindowTest, StatusesToldBetweenTwoDrawingsAreEachToldInOrder)
{
    auto *banner = child<QZInlineStatusBanner>("Berthix.Status.Banner");
    BerthixMainSnapshot snapshot = sampleSnapshot();
    push(snapshot);
    // Both statuses are told before a single push. The refusal becomes the toast and the newer
    // progress status becomes the line, so neither hides the other.
    tell(snapshot, BerthixStatus::localized(QStringLiteral("profile.rename_failed")));
    tell(snapshot, BerthixStatus::localized(QStringLiteral("coordinator.running_apps_changed")));
    push(snapshot);

    ASSERT_TRUE(shownToast(window())) << "the refusal, though a newer status came before the window drew";
    EXPECT_EQ(shownToast(window())->message, QStringLiteral("The profile could not be renamed."));
    EXPECT_FALSE(banner->isHidden());
    EXPECT_EQ(banner->content().message, QStringLiteral("Running apps changed."));
}

TEST_F(MainWindowTest, EditingSwapsTheHeaderButtonsAndShowsTheTrayOnlyWithHiddenItems)
{
    BerthixMainSnapshot snapshot = sampleSnapshot();
    snapshot.isEditingLayout = true;
    push(snapshot);
    auto *edit = child<QZButton>("Berthix.DockEditor.Edit");
    EXPECT_EQ(edit->text(), QStringLiteral("Save"));
    EXPECT_FALSE(child("Berthix.DockEditor.Sort")->isHidden());
    EXPECT_TRUE(child("Berthix.DockEditor.RenameProfile")->isHidden());
    EXPECT_TRUE(child("Berthix.DockEditor.Cancel")->isEnabled());
    EXPECT_EQ(child<QZTextLabel>("Berthix.DockEditor.ActiveProfile")->text(), QStringLiteral("Editing Work"));
    EXPECT_TRUE(child("Berthix.DockEditor.HiddenItems")->isHidden());

    // While editing, the tray appears only once there is a hidden item. Leaving editing hides the
    // tray even with that item, and Cancel stays visible but disabled.
    snapshot.hiddenDockItems = {{QStringLiteral("hidden-0"), snapshot.configuredItems[1], 1}};
    push(snapshot);
    EXPECT_FALSE(child("Berthix.DockEditor.HiddenItems")->isHidden());

    snapshot.isEditingLayout = false;
    push(snapshot);
    EXPECT_TRUE(child("Berthix.DockEditor.HiddenItems")->isHidden());
    EXPECT_EQ(edit->text(), QStringLiteral("Edit"));
    EXPECT_FALSE(child("Berthix.DockEditor.Cancel")->isEnabled());
    EXPECT_FALSE(child("Berthix.DockEditor.Cancel")->isHidden());
}

TEST_F(MainWindowTest, TheCountNamesTheSearchResultsOnlyForARealQuery)
{
    BerthixMainSnapshot snapshot = sampleSnapshot();
    // A blank query is kept verbatim in the field, but since it is only spaces it is not a real
    // query.
    snapshot.searchQuery = QStringLiteral("   ");
    push(snapshot);
    auto *search = child<QZSearchInputView>("Berthix.Applications.Search");
    EXPECT_EQ(search->stringValue(), QStringLiteral("   "));
    snapshot.searchQuery = QStringLiteral("ma");
    snapshot.installedApps = {sampleApp(QStringLiteral("Mail"))};
    push(snapshot);
    // The total comes from installedAppTotalCount, still 3, while the shown part counts the one
    // app left. Pushing the query into the field raises no setSearchQuery back.
    EXPECT_EQ(child<QZTextLabel>("Berthix.Applications.Count")->text(), QStringLiteral("3 apps · 1 shown"));
    EXPECT_TRUE(intents.isEmpty());
}

TEST_F(MainWindowTest, CommandAvailabilityFollowsTheLastStateDrawn)
{
    using Availability = BerthixMainWindowCommandAvailability;
    // The six flags are compared whole. Before any push, only the first holds. The sample turns on
    // the first four. A push whose profile names hold only Work turns off the second. Editing
    // turns off the first three and turns on the fifth.
    EXPECT_EQ(controller->commandAvailability(), (Availability{true, false, false, false, false, false}));
    push(sampleSnapshot());
    EXPECT_EQ(controller->commandAvailability(), (Availability{true, true, true, true, false, false}));
    push(sampleSnapshot(), {QStringLiteral("Work")});
    EXPECT_EQ(controller->commandAvailability(), (Availability{true, false, true, true, false, false}));
    BerthixMainSnapshot editing = sampleSnapshot();
    editing.isEditingLayout = true;
    push(editing);
    EXPECT_EQ(controller->commandAvailability(), (Availability{false, false, false, true, true, false}));
}

// A banner's whole text shows, however long: the Dock's refusal in German at the largest text size in the smallest
// window the main window allows.
class MainWindowAtTheLargestTextSizeTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        // The text size is set before the base SetUp builds the window. The language is set after
        // it, followed by the refresh the application does after a change of language.
        textSize.setTextSize(QZTextSize::extraLarge);
        MainWindowTest::SetUp();
        speak(QZAppLanguage::german);
        controller->refreshLocalization();
    }

    // Declared before design, which is built from it. Members are constructed in declaration
    // order, so swapping them would hand design a center that is not yet built. Both exist before
    // SetUp runs.
    QZTextSizeCenter textSize{std::make_shared<BaseDefaults::InMemoryUserDefaults>()};
    const CorvaneCoreUI::ScopedCoreUIDesign design{QZUIDesignTokens::system(), textSize};
};

TEST_F(MainWindowAtTheLargestTextSizeTest, TheBannerShowsItsWholeTextInTheSmallestWindow)
{
    const BerthixStatus refusal =
        BerthixStatus::localized(QStringLiteral("dock_store.too_many_tiles"), {QStringLiteral("2000")});
    struct Case
    {
        const char *name;
        BerthixStatus failure;
        QString message;
    };
    // The second message nests two statuses around the refusal, each cause appended after a colon,
    // which makes it the longer text of the two.
    const Case table[] = {
        {"the Dock's refusal", refusal,
         QStringLiteral("Das Dock enthält mehr als 2.000 Objekte – zu viele, um es mit Berthix zu verwalten. "
                        "Entfernen Sie einige Objekte aus dem Dock und versuchen Sie es erneut.")},
        {"a failure that tells its causes",
         BerthixStatus::localizedStatus(
             QStringLiteral("style_batch.partial_undo_compensation"),
             BerthixStatus::localizedStatus(QStringLiteral("style_batch.partial_physical_restore"), refusal)),
         QStringLiteral("Das Widerrufen konnte nicht abgeschlossen werden: Nicht alle Symbole konnten zurückgesetzt "
                        "werden: Das Dock enthält mehr als 2.000 Objekte – zu viele, um es mit Berthix zu verwalten. "
                        "Entfernen Sie einige Objekte aus dem Dock und versuchen Sie es erneut.")},
    };
    auto *banner = child<QZInlineStatusBanner>("Berthix.Status.Banner");
    for (const Case &row : table) {
        SCOPED_TRACE(row.name);
        // With the deletion of a profile to undo above it.
        BerthixMainSnapshot snapshot = sampleSnapshot();
        snapshot.canUndoProfileDeletion = true;
        snapshot.dockSyncState = BerthixDockSyncState::failed(row.failure);
        push(snapshot);
        // The window is shrunk to its minimum after the push, so the banner lays out at the
        // narrowest width.
        window()->resize(window()->minimumSize());
        // The new text's height reaches the column one layout at a time.
        for (int pass = 0; pass < 4; ++pass) {
            // Each pass can post another LayoutRequest as the taller label grows its parents, so
            // several rounds are flushed.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(banner->isVisible());
        EXPECT_EQ(banner->messageLabel()->text(), row.message);
        for (const QZTextLabel *label : {banner->titleLabel(), banner->messageLabel()}) {
            SCOPED_TRACE(label->text().toStdString());
            // Line breaks in the shown text become spaces and whitespace is collapsed, so a
            // wrapped text equals the full one and only an elided text differs.
            EXPECT_EQ(label->shownText().replace(u'\n', u' ').simplified(), label->text().simplified())
                << "the text is cut short";
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << "the lines are taller than the label";
            // The visible region covers the whole label only when no ancestor clips it.
            EXPECT_EQ(label->visibleRegion().boundingRect(), label->rect()) << "the label is clipped";
        }
    }
}

} // namespace
