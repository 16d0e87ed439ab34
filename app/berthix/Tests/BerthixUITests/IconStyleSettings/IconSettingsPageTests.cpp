/*
 * Drives the icon settings page through its surface controller. Each test calls show with a state
 * built by the fixture. It then either updates the controller with changed states and checks what
 * the page shows, or clicks and types into the page and checks the recorded intents; widgets are
 * found by object name. Parameterised suites cover the Apply button's title and enabled state, the
 * progress overlay for each loading and batch state, and the actions each row status offers.
 * Sheets opened by the modal presenter are answered through answerSheet.
 */
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>

#include <CoreUI/Components/ActionFooterView.h>
#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/SearchInputView.h>
#include <CoreUI/Components/SegmentedControl.h>
#include <CoreUI/Components/SegmentedSelector.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Presentation/BlockingProgressOverlay.h>
#include <CoreUI/Presentation/ModalPresenter.h>

#include <BerthixUI/IconStyleSettings/IconSettingsAppListView.h>
#include <BerthixUI/IconStyleSettings/IconSettingsRowView.h>
#include <BerthixUI/IconStyleSettings/IconStyleChoiceView.h>
#include <TestSupport/Keyboard.h>

#include "IconSettingsPageFixture.h"

#include <gtest/gtest.h>

using namespace BerthixUITesting;
using Intent = BerthixIconSettingsIntent;
using Status = BerthixIconSettingsItemStatus;

namespace {

class IconSettingsPageViewTest : public IconSettingsPageTest
{
protected:
    // A missing footer yields an empty list, so the comparisons fail instead of dereferencing
    // null.
    QList<QAbstractButton *> footerButtons() const
    {
        const auto *footer = named<QZActionFooterView>(QStringLiteral("Berthix.IconSettings.FooterRow"));
        return footer ? footer->buttons() : QList<QAbstractButton *>();
    }
    QZButton *button(const char *name) const { return named<QZButton>(QString::fromLatin1(name)); }

    // The sheet window of the presenter attached to the test window, or nullptr when no presenter
    // is attached or no sheet is open.
    QDialog *sheet() const
    {
        QZModalPresenter *presenter = QZModalPresenter::attached(window.get());
        return presenter ? presenter->sheetWindow() : nullptr;
    }
    // Waits for a sheet, clicks its button with the given object name, then waits for the sheet to
    // close and flushes events, so the resulting intent is recorded before the caller checks.
    void answerSheet(const char *buttonID)
    {
        ASSERT_TRUE(BerthixTesting::runUntil([this] { return sheet() != nullptr; }));
        auto *choice = sheet()->findChild<QAbstractButton *>(QString::fromLatin1(buttonID));
        ASSERT_NE(choice, nullptr);
        QTest::mouseClick(choice, Qt::LeftButton);
        ASSERT_TRUE(BerthixTesting::runUntil([this] { return sheet() == nullptr; }));
        QCoreApplication::processEvents();
    }
};

// The offered styles appear in the order availableIconStyles gives, with mono excluded. They are
// split into three rows, where row r holds styles 5r to 5r + 4.
TEST_F(IconSettingsPageViewTest, TheGalleryHoldsTheOfferedStylesInThreeRowsOfFive)
{
    show(iconState());
    QList<BerthixIconStyleID> shown;
    for (const BerthixIconStyleChoiceView *card : controller->styleCards())
        shown.append(card->style());
    EXPECT_EQ(shown, availableIconStyles());
    EXPECT_FALSE(shown.contains(BerthixIconStyleID::mono));

    const QList<QWidget *> rows =
        controller->pageView()->findChildren<QWidget *>(QStringLiteral("Berthix.IconSettings.StyleRow"));
    ASSERT_EQ(rows.size(), 3);
    for (qsizetype row = 0; row < rows.size(); ++row) {
        QList<BerthixIconStyleID> inRow;
        for (BerthixIconStyleChoiceView *card : controller->styleCards())
            if (rows.at(row)->isAncestorOf(card))
                inRow.append(card->style());
        EXPECT_EQ(inRow, availableIconStyles().mid(row * 5, 5)) << "row " << row;
    }
}

// The global mode's footer holds Apply then Close; the individual mode keeps only Close and swaps
// the global workspace for the individual one. A second makeRootPage call returns the page already
// built.
TEST_F(IconSettingsPageViewTest, TheFooterFollowsTheModeAndTheRootPageIsBuiltOnce)
{
    show(iconState());
    EXPECT_EQ(footerButtons(),
              (QList<QAbstractButton *>{button("Berthix.IconSettings.Apply"), button("Berthix.IconSettings.Close")}));
    EXPECT_TRUE(button("Berthix.IconSettings.RestoreAll")->isVisible());

    BerthixIconSettingsState individual = controller->state();
    individual.mode = BerthixIconSettingsMode::individual;
    controller->update(individual);
    EXPECT_EQ(footerButtons(), (QList<QAbstractButton *>{button("Berthix.IconSettings.Close")}));
    EXPECT_FALSE(button("Berthix.IconSettings.Apply")->isVisible());
    EXPECT_TRUE(named<QWidget>(QStringLiteral("Berthix.IconSettings.IndividualWorkspace"))->isVisible());
    EXPECT_FALSE(named<QWidget>(QStringLiteral("Berthix.IconSettings.GlobalWorkspace"))->isVisible());

    EXPECT_EQ(controller->makeRootPage(nullptr), page);
    EXPECT_EQ(page->id(), QStringLiteral("berthix.icon-settings.root"));
}

TEST_F(IconSettingsPageViewTest, TheModeSelectorRaisesTheChosenMode)
{
    show(iconState());
    auto *selector = named<QZSegmentedSelector>(QStringLiteral("Berthix.IconSettings.Mode"));
    QZSegmentedControl *segments = selector->segmented();
    // Clicks at three quarters of the control's width, inside the segment that selects the
    // individual mode.
    QTest::mouseClick(segments, Qt::LeftButton, {}, QPoint(segments->width() * 3 / 4, segments->height() / 2));
    EXPECT_EQ(intents, (QList<Intent>{Intent::selectMode(BerthixIconSettingsMode::individual)}));
}

// title and isEnabled are what the Apply button must show for the given styles and scope.
struct PrimaryCase
{
    const char *name;
    std::optional<BerthixIconStyleID> selected;
    std::optional<BerthixIconStyleID> applied;
    BerthixIconSettingsScope scope;
    QString title;
    bool isEnabled;
};

class PrimaryButtonTest
    : public IconSettingsPageViewTest
    , public ::testing::WithParamInterface<PrimaryCase>
{
};

// Apply is disabled when the selected style is already fully applied, when nothing is selected,
// and when the title counts 0 apps. When the same style is applied but some apps are missing it,
// the button becomes an enabled fill-missing action.
const PrimaryCase primaryCases[] = {
    {"AlreadyApplied",
     BerthixIconStyleID::sakura,
     BerthixIconStyleID::sakura,
     {4, 0, 0, 0, 0, 4},
     QStringLiteral("Already Applied"),
     false},
    {"FillMissingWithItsCount",
     BerthixIconStyleID::sakura,
     BerthixIconStyleID::sakura,
     {4, 0, 0, 0, 3, 1},
     QStringLiteral("Style 3 Missing Apps"),
     true},
    {"NothingEligible",
     BerthixIconStyleID::matcha,
     BerthixIconStyleID::sakura,
     {0, 2, 1, 0},
     QStringLiteral("Apply to 0 Apps"),
     false},
    {"NothingSelected",
     std::nullopt,
     BerthixIconStyleID::sakura,
     {5, 0, 0, 0},
     QStringLiteral("Apply to 5 Apps"),
     false},
    {"ANewStyleForEveryEligibleApp",
     BerthixIconStyleID::matcha,
     std::nullopt,
     {1234, 0, 0, 0},
     QStringLiteral("Apply to 1234 Apps"),
     true},
};

TEST_P(PrimaryButtonTest, TitleAndStateFollowTheStylesAndTheScope)
{
    const PrimaryCase &row = GetParam();
    show(iconState({}, row.selected, row.applied, row.scope));
    QZButton *primary = button("Berthix.IconSettings.Apply");
    EXPECT_EQ(primary->text(), row.title);
    EXPECT_EQ(primary->isEnabled(), row.isEnabled);
    // Only an enabled button is clicked, and it raises applySelectedStyle whatever its title.
    if (row.isEnabled) {
        QTest::mouseClick(primary, Qt::LeftButton);
        EXPECT_EQ(intents, (QList<Intent>{Intent::applySelectedStyle()}));
    }
}

INSTANTIATE_TEST_SUITE_P(IconSettings, PrimaryButtonTest, ::testing::ValuesIn(primaryCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct OverlayCase
{
    const char *name;
    bool isLoading;
    BerthixIconBatchState batch;
    // None: no overlay.
    std::optional<QString> title;
    QString detail;
    // The expected determinate progress arguments; when empty, the overlay's progress must be
    // indeterminate.
    std::optional<std::pair<int, int>> progress;
    bool offersCancel;
};

class ProgressOverlayTest
    : public IconSettingsPageViewTest
    , public ::testing::WithParamInterface<OverlayCase>
{
};

// Loading takes precedence over a processing batch and offers no Cancel. A processing batch with a
// total of 0 is shown as determinate(0, 1). Only processing offers Cancel, and idle, completed and
// failed batches show no overlay at all.
const OverlayCase overlayCases[] = {
    {"LoadingWinsWithoutCancel", true, BerthixIconBatchState::processing(2, 5, QStringLiteral("Mail")),
     QStringLiteral("Loading"), QStringLiteral("Reading your apps and their icons…"), std::nullopt, false},
    {"ProcessingWithItsArguments", false, BerthixIconBatchState::processing(2, 5, QStringLiteral("Mail")),
     QStringLiteral("Applying Style"), QStringLiteral("Mail (2 of 5)"), std::pair(2, 5), true},
    {"ProcessingWithoutTotal", false, BerthixIconBatchState::processing(0, 0, QStringLiteral("Mail")),
     QStringLiteral("Applying Style"), QStringLiteral("Mail (0 of 0)"), std::pair(0, 1), true},
    {"RollingBack", false, BerthixIconBatchState::rollingBack(1, 3), QStringLiteral("Putting Icons Back"),
     QStringLiteral("1 of 3"), std::nullopt, false},
    {"Cancelling", false, BerthixIconBatchState::cancelling(), QStringLiteral("Cancelling"),
     QStringLiteral("Putting your icons back…"), std::nullopt, false},
    {"Idle", false, BerthixIconBatchState::idle(), std::nullopt, QString(), std::nullopt, false},
    {"Completed", false, BerthixIconBatchState::completed(3, 0), std::nullopt, QString(), std::nullopt, false},
    {"Failed", false, BerthixIconBatchState::failed(BerthixStatus::external(QStringLiteral("No"))), std::nullopt,
     QString(), std::nullopt, false},
};

TEST_P(ProgressOverlayTest, ShowsWhatRunsAndCancelsOnlyAProcessingBatch)
{
    const OverlayCase &row = GetParam();
    show(iconState());
    BerthixIconSettingsState state = controller->state();
    // From a running batch, so the overlay must also go away for the states that show none.
    state.batchState = BerthixIconBatchState::cancelling();
    controller->update(state);
    state.isLoading = row.isLoading;
    state.batchState = row.batch;
    controller->update(state);

    QZBlockingProgressOverlay *overlay = controller->processingOverlay();
    ASSERT_NE(overlay, nullptr);
    if (!row.title) {
        EXPECT_FALSE(overlay->isVisible());
        return;
    }
    ASSERT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->content().title, *row.title);
    EXPECT_EQ(overlay->content().detail, row.detail);
    if (row.progress) {
        EXPECT_EQ(overlay->content().progress,
                  QZBlockingProgressOverlay::Progress::determinate(row.progress->first, row.progress->second));
    } else {
        EXPECT_FALSE(overlay->content().progress.isDeterminate());
    }
    EXPECT_EQ(overlay->content().cancellationTitle.has_value(), row.offersCancel);
    if (row.offersCancel) {
        QAbstractButton *cancel = nullptr;
        // Takes a visible button whose text is Cancel; its click must raise cancelBatch.
        for (QAbstractButton *candidate : overlay->findChildren<QAbstractButton *>())
            if (candidate->isVisible() && candidate->text() == QStringLiteral("Cancel"))
                cancel = candidate;
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
        EXPECT_EQ(intents, (QList<Intent>{Intent::cancelBatch()}));
    }
}

INSTANTIATE_TEST_SUITE_P(IconSettings, ProgressOverlayTest, ::testing::ValuesIn(overlayCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The first click opens a confirmation sheet, and cancelling it raises nothing. Only a confirmed
// second attempt raises restoreAllSystemIcons.
TEST_F(IconSettingsPageViewTest, RestoringEveryIconIsConfirmedFirst)
{
    show(iconState({}, std::nullopt, BerthixIconStyleID::sakura, {4, 0, 0, 0, 0, 7}));
    QTest::mouseClick(button("Berthix.IconSettings.RestoreAll"), Qt::LeftButton);
    ASSERT_TRUE(BerthixTesting::runUntil([this] { return sheet() != nullptr; }));
    answerSheet("cancel");
    EXPECT_TRUE(intents.isEmpty());

    QTest::mouseClick(button("Berthix.IconSettings.RestoreAll"), Qt::LeftButton);
    answerSheet("confirm");
    EXPECT_EQ(intents, (QList<Intent>{Intent::restoreAllSystemIcons()}));
}

TEST_F(IconSettingsPageViewTest, AnUndoOfferEndsWithItsExpiry)
{
    show(iconState());
    // Times are cast to microsecond precision, measured from the system clock at the moment of the
    // call.
    const auto fromNow = [](std::chrono::milliseconds offset) {
        return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now() + offset);
    };
    BerthixIconSettingsState state = controller->state();
    // The last banner member is the undo expiry; it is one second in the past here, so the banner
    // shows without its undo.
    state.banner = BerthixIconSettingsBanner{BerthixIconSettingsBanner::Tone::success,
                                             BerthixStatus::external(QStringLiteral("Restored 3 icons.")), true,
                                             fromNow(-std::chrono::seconds(1))};
    controller->update(state);
    QZButton *undo = button("Berthix.IconSettings.Undo");
    EXPECT_TRUE(named<QWidget>(QStringLiteral("Berthix.IconSettings.Banner"))->isVisible());
    EXPECT_FALSE(undo->isVisible()) << "an offer that has ended shows no undo";

    // Far enough ahead that a loaded machine cannot reach it before the click.
    state.banner->undoExpiresAt = fromNow(std::chrono::minutes(1));
    controller->update(state);
    ASSERT_TRUE(undo->isVisible());
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(intents, (QList<Intent>{Intent::undoRestoreAll()}));

    // 50 ms ahead, so the expiry timer fires within the runUntil wait and hides only the undo.
    state.banner->undoExpiresAt = fromNow(std::chrono::milliseconds(50));
    controller->update(state);
    EXPECT_EQ(controller->findChildren<QTimer *>(QStringLiteral("Berthix.IconSettings.UndoExpiry")).size(), 1)
        << "one timer, replaced with each banner";
    EXPECT_TRUE(BerthixTesting::runUntil([undo] { return !undo->isVisible(); }));
    EXPECT_TRUE(named<QWidget>(QStringLiteral("Berthix.IconSettings.Banner"))->isVisible())
        << "the banner stays; only its undo goes";

    // Clearing the banner hides it entirely.
    state.banner.reset();
    controller->update(state);
    EXPECT_FALSE(named<QWidget>(QStringLiteral("Berthix.IconSettings.Banner"))->isVisible());
}

struct RowActionCase
{
    const char *name;
    Status status;
    bool hasGlobalStyle;
    QList<Intent> intents;
};

class RowActionTest
    : public IconSettingsPageViewTest
    , public ::testing::WithParamInterface<RowActionCase>
{
};

// Matches the bundle identifier iconApp builds for Mail.
const QString mailID = QStringLiteral("com.example.mail");

// Each list holds the expected intents in the order of the row's action buttons. Follow-global
// appears for a manual icon only when a global style exists, and for a style-excluded item even
// without one. Restore is not offered to an item already on its system icon. An externally
// modified icon offers keep or reapply instead.
const RowActionCase rowActionCases[] = {
    {"FollowsStyle",
     Status::followsStyle(BerthixIconStyleID::sakura),
     true,
     {Intent::chooseManualIcon(mailID), Intent::restoreSystemIcon(mailID)}},
    {"Failed",
     Status::failed(BerthixStatus::external(QStringLiteral("Denied"))),
     true,
     {Intent::chooseManualIcon(mailID), Intent::restoreSystemIcon(mailID)}},
    {"System", Status::system(), true, {Intent::chooseManualIcon(mailID)}},
    {"ManualWithAGlobalStyle",
     Status::manual(),
     true,
     {Intent::chooseManualIcon(mailID), Intent::followGlobalStyle(mailID), Intent::restoreSystemIcon(mailID)}},
    {"ManualWithoutAGlobalStyle",
     Status::manual(),
     false,
     {Intent::chooseManualIcon(mailID), Intent::restoreSystemIcon(mailID)}},
    {"StyleExcludedWithoutAGlobalStyle",
     Status::styleExcluded(),
     false,
     {Intent::chooseManualIcon(mailID), Intent::followGlobalStyle(mailID)}},
    {"AwaitingExit",
     Status::awaitingApplicationExit(),
     true,
     {Intent::chooseManualIcon(mailID), Intent::restoreSystemIcon(mailID)}},
    {"ExternallyModified",
     Status::externallyModified(),
     true,
     {Intent::keepExternalIcon(mailID), Intent::reapplyConfiguredIcon(mailID)}},
};

TEST_P(RowActionTest, EachActionRaisesItsIntentWithTheBundleIdentifier)
{
    const RowActionCase &row = GetParam();
    BerthixIconSettingsState state =
        iconState({iconItem(QStringLiteral("Mail"), row.status)}, std::nullopt,
                  row.hasGlobalStyle ? std::optional(BerthixIconStyleID::sakura) : std::nullopt);
    // Individual mode, so the app list and its rows are rendered.
    state.mode = BerthixIconSettingsMode::individual;
    show(state);
    BerthixIconSettingsRowView *mail = controller->appList()->rowForBundleID(mailID);
    ASSERT_NE(mail, nullptr);
    // Every action button is clicked in turn, so the recorded intents also check the order of the
    // buttons.
    for (QZButton *action : mail->actionButtons())
        QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_EQ(intents, row.intents);
}

INSTANTIATE_TEST_SUITE_P(IconSettings, RowActionTest, ::testing::ValuesIn(rowActionCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(IconSettingsPageViewTest, SearchAndFilterGoOutAndComeBackInTheState)
{
    BerthixIconSettingsState state = iconState({iconItem(QStringLiteral("Mail")), iconItem(QStringLiteral("Maps"))});
    state.mode = BerthixIconSettingsMode::individual;
    show(state);
    auto *search = named<QZSearchInputView>(QStringLiteral("Berthix.IconSettings.Search"));
    BerthixKeyboard::clickAt(search->searchField());
    // One intent goes out per keystroke, each carrying the whole text typed so far.
    BerthixKeyboard::typeText(QStringLiteral("ma"));
    EXPECT_EQ(intents, (QList<Intent>{Intent::setSearchQuery(QStringLiteral("m")),
                                      Intent::setSearchQuery(QStringLiteral("ma"))}));
    EXPECT_EQ(controller->appList()->items().size(), 2) << "the page filters nothing itself";

    // A query arriving in the state is applied to the list and replaces the field's text. MAIL
    // still keeps Mail, so the match ignores case.
    state.searchQuery = QStringLiteral("MAIL");
    controller->update(state);
    EXPECT_EQ(search->stringValue(), QStringLiteral("MAIL")) << "a different query replaces the field's text";
    ASSERT_EQ(controller->appList()->items().size(), 1);
    EXPECT_EQ(controller->appList()->items().first().app.name(), QStringLiteral("Mail"));

    // With this filter no item is left, so the list hides and the empty view takes its place.
    state.filter = BerthixIconSettingsFilter::needsAttention;
    controller->update(state);
    EXPECT_FALSE(controller->appList()->isVisible());
    EXPECT_TRUE(named<QWidget>(QStringLiteral("Berthix.IconSettings.Empty"))->isVisible());
}

// In global mode the individual list stays empty through a repeated state, a new query and a new
// item, and the preview generation does not move. Switching to individual mode renders both items,
// which both match "ma".
TEST_F(IconSettingsPageViewTest, TheHiddenWorkspaceWaitsUntilItsModeIsShown)
{
    BerthixIconSettingsState state = iconState({iconItem(QStringLiteral("Mail"))}, BerthixIconStyleID::matcha);
    show(state);
    const qint64 generation = controller->previewGeneration();
    EXPECT_TRUE(controller->appList()->items().isEmpty()) << "the list is not rendered in the global style mode";

    controller->update(state);
    state.searchQuery = QStringLiteral("ma");
    controller->update(state);
    state.items.append(iconItem(QStringLiteral("Maps")));
    controller->update(state);
    EXPECT_TRUE(controller->appList()->items().isEmpty());
    EXPECT_EQ(controller->previewGeneration(), generation) << "the Dock picture's input did not change";

    state.mode = BerthixIconSettingsMode::individual;
    controller->update(state);
    EXPECT_EQ(controller->appList()->items().size(), 2);
}

TEST_F(IconSettingsPageViewTest, ANewLanguageRetextsThePageWithoutANewState)
{
    show(iconState({}, BerthixIconStyleID::matcha, std::nullopt, {3, 0, 0, 0}));
    // The test tables' Korean names every key.
    speak(QZAppLanguage::korean);
    // refreshLocalization alone, without any update, must re-text the Apply button, the scope
    // label and the page title.
    controller->refreshLocalization();
    EXPECT_EQ(button("Berthix.IconSettings.Apply")->text(), QStringLiteral("⟦icon_settings.apply_count⟧"));
    EXPECT_EQ(named<QZTextLabel>(QStringLiteral("Berthix.IconSettings.Scope"))->text(),
              QStringLiteral("⟦icon_settings.scope_summary⟧"));
    EXPECT_EQ(page->title(), QStringLiteral("⟦icon_settings.title⟧"));
}

} // namespace
