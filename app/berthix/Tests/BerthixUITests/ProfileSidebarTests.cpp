/*
 * Tests the profile sidebar: the layout policy that sizes a card's miniature and row, and the
 * sidebar view as a fixture drives it with card snapshots while recording every hook it calls. The
 * fixture's show passes the cards, the active name and three flags (enabled, actions, add) to the
 * view. Tests then check which row widgets were reused, which row is selected, which calls were
 * made in what order, and where the labels and the miniature sit. Clicks go through QTest or the
 * keyboard helpers, popovers are awaited in the event loop, and the last tests read geometry after
 * the layout settles.
 */
#include <gtest/gtest.h>

#include <QtGui/QFontMetricsF>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>

#include <BaseDefaults/UserDefaults.h>
#include <CoreUI/Components/IconButton.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Presentation/ActionPopover.h>

#include <BerthixUI/DockStrip/DockPreviewView.h>
#include <BerthixUI/DockStrip/DockStripView.h>
#include <BerthixUI/ProfileSidebar/ProfileSidebarCellView.h>
#include <BerthixUI/ProfileSidebar/ProfileSidebarRows.h>
#include <BerthixUI/ProfileSidebar/ProfileSidebarView.h>

#include <TestSupport/EventLoop.h>
#include <TestSupport/Keyboard.h>

#include "LocalizationFixture.h"
#include "StripFixtures.h"

namespace {

using namespace BerthixUITesting;

// Every card holds the same two apps, Mail and Maps, so cards differ only in their name and their
// optional creation date.
BerthixProfileCardSnapshot card(const char *name, std::optional<QZDate> createdAt = std::nullopt)
{
    return {QString::fromUtf8(name),
            {BerthixDockLayoutItem::fromApp(app(QStringLiteral("Mail"))),
             BerthixDockLayoutItem::fromApp(app(QStringLiteral("Maps")))},
            createdAt};
}

// Fixed spacing makes the expected row heights computable; compact is 8, and the row formulas
// below use it.
QZUIDesignTokens knownSpacing()
{
    return QZUIDesignTokens(QZColorTokens::system(), QZTypographyTokens::system(),
                            QZSpacingTokens{.tight = 2, .compact = 8, .standard = 12, .spacious = 20});
}

double line(QZTextRole role, QZTextTone tone, QZTextEmphasis emphasis)
{
    const QFontMetricsF metrics(QZUIDesign::current().atom().text.style(role, tone, emphasis).font);
    // One text line is ceil(ascent + descent + leading) of the role's font, plus 2 pixels.
    return std::ceil(metrics.ascent() + metrics.descent() + metrics.leading()) + 2;
}

TEST(ProfilePreviewLayoutTest, SizesTheMiniatureAndTheRow)
{
    const CorvaneCoreUI::ScopedCoreUIDesign design(knownSpacing());
    // Three widths pin the miniature height: 100 gives 48, 300 gives 66, and 400 gives 72.
    EXPECT_EQ(BerthixProfilePreviewLayoutPolicy::height(400), 72);
    EXPECT_EQ(BerthixProfilePreviewLayoutPolicy::height(100), 48);
    EXPECT_DOUBLE_EQ(BerthixProfilePreviewLayoutPolicy::height(300), 66);
    const double name = line(QZTextRole::body, QZTextTone::primary, QZTextEmphasis::strong);
    const double date = line(QZTextRole::caption, QZTextTone::secondary, QZTextEmphasis::standard);
    // A row is four compact spacings (4 × 8 = 32) plus the name line, plus the date line when the
    // card is dated, plus the miniature; width 0 takes a 48 miniature and width 324 takes 66.
    EXPECT_DOUBLE_EQ(BerthixProfilePreviewLayoutPolicy::rowHeight(0, false), 4 * 8 + name + 48);
    EXPECT_DOUBLE_EQ(BerthixProfilePreviewLayoutPolicy::rowHeight(0, true), 4 * 8 + name + date + 48);
    EXPECT_DOUBLE_EQ(BerthixProfilePreviewLayoutPolicy::rowHeight(324, false), 4 * 8 + name + 66);
    // The cell's own row height equals an undated row at width 0.
    EXPECT_DOUBLE_EQ(BerthixProfileSidebarCellView::rowHeight(), 4 * 8 + name + 48);
}

class ProfileSidebarTest : public LocalizationTest
{
protected:
    ProfileSidebarTest()
    {
        // Each hook appends its verb and the profile name, so tests compare the exact order of
        // calls.
        sidebar.onSwitchProfile = [this](const QString &name) { calls.append(QStringLiteral("switch ") + name); };
        sidebar.onRenameProfile = [this](const QString &name) { calls.append(QStringLiteral("rename ") + name); };
        sidebar.onDeleteProfile = [this](const QString &name) { calls.append(QStringLiteral("delete ") + name); };
        sidebar.onAddProfile = [this] { calls.append(QStringLiteral("add")); };
        sidebar.resize(320, 600);
        // The sidebar is shown so that clicks, focus and geometry act on real, laid-out widgets.
        sidebar.show();
    }

    void show(const QList<BerthixProfileCardSnapshot> &cards, const QString &active, bool isEnabled = true,
              bool actions = true, bool add = true)
    {
        sidebar.update(cards, active, isEnabled, actions, add, {});
    }

    // Clicks 4 pixels from the widget's left edge at half its height.
    void click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, widget->height() / 2)); }

    QStringList popoverTitles(qsizetype row) const
    {
        QStringList titles;
        for (const QAbstractButton *button : sidebar.rows()[row]->cell()->actionPopover()->actionButtons())
            titles.append(button->objectName());
        return titles;
    }

    QStringList calls;
    BerthixProfileSidebarView sidebar;
};

// Each card is touched only for what changed in it: its texts and actions for its name, date or the sidebar's
// flags, its miniature for its layout, icons or presentation.
TEST_F(ProfileSidebarTest, AnUpdateRedrawsOnlyWhatChangedInACard)
{
    QList<BerthixProfileCardSnapshot> cards{card("Work"), card("Home"), card("Travel")};
    show(cards, QStringLiteral("Home"));
    ASSERT_EQ(sidebar.rows().size(), 3);
    EXPECT_EQ(sidebar.selectedRow(), 1);
    EXPECT_EQ(sidebar.presentedProfileNames(), texts({"Work", "Home", "Travel"}));
    const QList<BerthixProfileSidebarRowView *> rows = sidebar.rows();
    // A marker text: any update that rewrites this card's name label replaces it, so its survival
    // proves the card was left alone.
    rows[0]->cell()->nameLabel()->setText(QStringLiteral("sentinel"));
    const auto miniatureRevision = [&rows](qsizetype row) {
        return rows[row]->cell()->dockPreview()->stripView().iconRevision();
    };

    // The same snapshot again must reuse the same row widgets and rewrite no label.
    show(cards, QStringLiteral("Home"));
    EXPECT_EQ(sidebar.rows(), rows);
    EXPECT_EQ(rows[0]->cell()->nameLabel()->text(), QStringLiteral("sentinel"));

    cards[1].name = QStringLiteral("Home, renamed");
    show(cards, QStringLiteral("Home"));
    EXPECT_EQ(rows[1]->cell()->nameLabel()->text(), QStringLiteral("Home, renamed"));
    EXPECT_EQ(rows[0]->cell()->nameLabel()->text(), QStringLiteral("sentinel")) << "an unchanged card is left alone";

    const std::vector<QAbstractButton *> actions = rows[0]->cell()->actionPopover()->actionButtons();
    // Raising every card's iconRevision redraws only the miniatures: the revision goes from 0 to
    // 1, while the labels and the action buttons stay as they were.
    for (BerthixProfileCardSnapshot &each : cards)
        each.iconRevision += 1;
    show(cards, QStringLiteral("Home"));
    EXPECT_EQ(miniatureRevision(0), 1) << "the icons are drawn again";
    EXPECT_EQ(rows[0]->cell()->nameLabel()->text(), QStringLiteral("sentinel"));
    EXPECT_EQ(rows[0]->cell()->actionPopover()->actionButtons(), actions) << "the actions are not made again";

    // Turning the actions flag off reapplies the texts on every card, so "sentinel" becomes "Work"
    // again; the rows stay the same objects and no new row is created.
    show(cards, QStringLiteral("Home"), true, false);
    EXPECT_EQ(rows[0]->cell()->nameLabel()->text(), QStringLiteral("Work")) << "the sidebar's flags reach every card";
    EXPECT_EQ(sidebar.rows(), rows);
    EXPECT_EQ(sidebar.createdRowCount(), 3);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(ProfileSidebarTest, ClickingAnotherCardSwitchesAndTheActiveOneNothing)
{
    show({card("Work"), card("Home")}, QStringLiteral("Work"));
    // Clicking the card that is already active calls nothing.
    click(sidebar.rows()[0]);
    EXPECT_TRUE(calls.isEmpty());
    click(sidebar.rows()[1]);
    EXPECT_EQ(calls, texts({"switch Home"}));
    // A click on the miniature selects the card as well.
    calls.clear();
    show({card("Work"), card("Home")}, QStringLiteral("Home"));
    BerthixDockStripView &strip = sidebar.rows()[0]->cell()->dockPreview()->stripView();
    QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.rect().center());
    EXPECT_EQ(calls, texts({"switch Work"}));
}

TEST_F(ProfileSidebarTest, ASwitchThatDidNotHappenLeavesTheActiveCardSelectedAfterTheNextUpdate)
{
    const QList<BerthixProfileCardSnapshot> cards{card("Work"), card("Home"), card("Travel")};
    show(cards, QStringLiteral("Work"));
    // The clicked card becomes selected at once, before the application answers the switch.
    click(sidebar.rows()[2]);
    ASSERT_EQ(calls, texts({"switch Travel"}));
    EXPECT_EQ(sidebar.selectedRow(), 2) << "the clicked card, until the application answers";

    // Declined or refused: the same state comes back, and the selection with it.
    show(cards, QStringLiteral("Work"));
    EXPECT_EQ(sidebar.selectedRow(), 0);
    EXPECT_TRUE(sidebar.rows()[0]->isSelected());
    EXPECT_FALSE(sidebar.rows()[2]->isSelected());
    EXPECT_EQ(calls, texts({"switch Travel"})) << "bringing the selection back switches nothing";
}

TEST_F(ProfileSidebarTest, OffersDeleteOnlyBesideAnotherProfile)
{
    // With a single profile only Rename is offered, and the "…" button stays enabled for it.
    show({card("Work")}, QStringLiteral("Work"));
    EXPECT_EQ(popoverTitles(0), texts({"Berthix.ProfileItem.Rename"}));
    EXPECT_TRUE(sidebar.rows()[0]->cell()->actionButton()->isEnabled());

    show({card("Work"), card("Home")}, QStringLiteral("Work"));
    EXPECT_EQ(popoverTitles(1), texts({"Berthix.ProfileItem.Rename", "Berthix.ProfileItem.Delete"}));
    // The buttons are clicked in their listed order, giving rename and then delete for Home.
    for (QAbstractButton *button : sidebar.rows()[1]->cell()->actionPopover()->actionButtons())
        button->click();
    EXPECT_EQ(calls, texts({"rename Home", "delete Home"}));

    // With the actions flag off the popover holds no buttons, and the "…" button is disabled.
    show({card("Work"), card("Home")}, QStringLiteral("Work"), true, false);
    EXPECT_TRUE(popoverTitles(1).isEmpty());
    EXPECT_FALSE(sidebar.rows()[1]->cell()->actionButton()->isEnabled());
}

TEST_F(ProfileSidebarTest, TheAddRowAddsWhileAllowedAndIsNeverSelected)
{
    // An empty list still shows the add row, which adds but never becomes selected.
    show({}, QString());
    EXPECT_TRUE(sidebar.rows().isEmpty());
    click(sidebar.addRow());
    EXPECT_EQ(calls, texts({"add"}));
    EXPECT_EQ(sidebar.selectedRow(), std::nullopt);

    // The add row ignores clicks both when the add flag is off and when the whole sidebar is
    // disabled, so calls still hold a single "add".
    show({card("Work")}, QStringLiteral("Work"), true, true, false);
    EXPECT_FALSE(sidebar.addRow()->isAddEnabled());
    click(sidebar.addRow());
    show({card("Work")}, QStringLiteral("Work"), false, true, true);
    click(sidebar.addRow());
    EXPECT_EQ(calls, texts({"add"}));

    show({card("Work")}, QStringLiteral("Work"));
    // Down from the only card reaches the add row, which adds rather than taking the selection, so
    // the selection stays on row 0.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&sidebar, &down);
    EXPECT_EQ(calls, texts({"add", "add"}));
    EXPECT_EQ(sidebar.selectedRow(), 0);
}

TEST_F(ProfileSidebarTest, ACountChangeRebuildsAndSelectsTheActiveCardAgain)
{
    // With duplicate names, the first card named as active is selected.
    show({card("Work"), card("Work"), card("Home")}, QStringLiteral("Work"));
    EXPECT_EQ(sidebar.selectedRow(), 0);
    // An active name that matches no card leaves the selection where it was, at row 0.
    show({card("Work"), card("Work"), card("Home")}, QStringLiteral("Gone"));
    EXPECT_EQ(sidebar.selectedRow(), 0);
    // The card count changes from three to two, so the rows are rebuilt, and the later update
    // selects Work at its new index 1.
    show({card("Home"), card("Work")}, QStringLiteral("Gone"));
    show({card("Home"), card("Work")}, QStringLiteral("Work"));
    EXPECT_EQ(sidebar.selectedRow(), 1);
    EXPECT_TRUE(sidebar.rows()[1]->isSelected());
    EXPECT_FALSE(sidebar.rows()[0]->isSelected());
}

TEST_F(ProfileSidebarTest, ACardSaysWhenItsProfileWasMade)
{
    // The date text is taken from createdAtText itself, so the test holds whatever format that
    // produces.
    const QZDate made = BaseTime::fromSecondsSince1970(1700000000);
    show({card("Work", made), card("Home")}, QStringLiteral("Work"));
    const BerthixProfileSidebarCellView *dated = sidebar.rows()[0]->cell();
    const std::optional<QString> createdAt = BerthixProfileSidebarCellView::createdAtText(made);
    ASSERT_TRUE(createdAt);
    EXPECT_TRUE(createdAt->startsWith(QStringLiteral("Created ")));
    EXPECT_EQ(dated->createdAtLabel()->text(), *createdAt);
    // The accessible name is "Profile ", the card name, a comma and the date text; an undated card
    // stops after its name.
    EXPECT_EQ(dated->accessibleName(), QStringLiteral("Profile Work, ") + *createdAt);
    const BerthixProfileSidebarCellView *undated = sidebar.rows()[1]->cell();
    EXPECT_TRUE(undated->createdAtLabel()->isHidden());
    EXPECT_EQ(undated->accessibleName(), QStringLiteral("Profile Home"));
    // No date gives no text, and the undated card hides its date label.
    EXPECT_EQ(BerthixProfileSidebarCellView::createdAtText(std::nullopt), std::nullopt);
}

// A card's actions open below its button, as a menu does: the first card's button sits just under the window's menu
// bar, which the actions covered when they opened upwards. Only where the screen ends below do they open above.
TEST_F(ProfileSidebarTest, ACardsActionsOpenBelowTheirButtonUnlessTheScreenEndsThere)
{
    show({card("Work"), card("Home")}, QStringLiteral("Work"));
    // The available geometry excludes system bars, so the popover is checked against the usable
    // part of the screen.
    const QRect screen = sidebar.screen()->availableGeometry();
    struct Case
    {
        const char *name;
        int windowTop;
        bool opensBelow;
    };
    const Case cases[] = {
        {"a window with room above its first card", screen.top() + 300, true},
        {"a window whose first card is at the screen's bottom", screen.bottom() - 60, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Places the window either well below the screen's top or near its bottom, 40 pixels from
        // the left edge.
        sidebar.move(screen.left() + 40, c.windowTop);
        // The popover opens only in an active window, so each case activates the sidebar before
        // clicking.
        ASSERT_TRUE(BerthixKeyboard::activateWindow(&sidebar));
        QWidget *button = sidebar.rows()[0]->cell()->actionButton();
        BerthixKeyboard::clickAt(button);
        QZActionPopoverController *actions = sidebar.rows()[0]->cell()->actionPopover();
        ASSERT_TRUE(BerthixTesting::runUntil([actions] { return actions->isShown(); }));
        // The button's frame is mapped to global coordinates so it can be compared with the
        // popup's frame geometry.
        const QRect buttonFrame(button->mapToGlobal(QPoint(0, 0)), button->size());
        const QRect menu = actions->popup()->frameGeometry();
        if (c.opensBelow)
            EXPECT_GT(menu.top(), buttonFrame.bottom()) << "the actions cover what lies above their button";
        else
            EXPECT_LT(menu.bottom(), buttonFrame.top());
        // In both cases the popover must lie wholly within the screen.
        EXPECT_TRUE(screen.contains(menu));
        // Closed before the next case, so each case waits for a freshly shown popover.
        actions->close();
    }
}

// The selected card's surface stands in from its row by half a spacing, or the room of the focus ring beside it: the
// miniature must keep a full spacing above that surface's border, as it did not and touched it.
TEST_F(ProfileSidebarTest, TheMiniatureStandsClearOfTheSelectedSurface)
{
    show({card("Work", BaseTime::fromSecondsSince1970(1700000000))}, QStringLiteral("Work"));
    // Lets pending layout run before any geometry is read.
    QCoreApplication::processEvents();
    const BerthixProfileSidebarRowView *row = sidebar.rows()[0];
    const QZUIDesignTokens design = QZUIDesign::current();
    const double compact = design.atom().layout.compact;
    // The surface bottom is the row height minus the larger of half compact and twice the focused
    // border width, minus the selected border width; with compact 8 the half is 4, and it is taken
    // whenever the focus border is at most 2.
    const double surfaceBottom = row->height() - std::max(compact / 2, 2 * design.atom().control.focusedBorderWidth)
                                 - design.component().choiceCard.selectedBorderWidth;
    const QRect miniature = row->cell()->dockPreview()->geometry();
    // bottom() + 1 is the miniature's exclusive bottom edge; the gap below it must be at least one
    // compact spacing.
    EXPECT_GE(surfaceBottom - (miniature.bottom() + 1), compact);
}

// A text size chosen while the sidebar shows grows each card and the add row with their lines: a card kept its height
// and laid its name and date out at the old size, so the larger name rose over the card's top border, and the add
// row's two lines overlapped.
TEST_F(ProfileSidebarTest, ATextSizeChosenWhileShownGrowsTheCardsWithTheirLines)
{
    // In-memory defaults keep the text-size choice out of any stored settings.
    QZTextSizeCenter textSize{std::make_shared<BaseDefaults::InMemoryUserDefaults>()};
    // The scoped design installs this text-size center, so setTextSize reaches the sidebar built
    // below.
    const CorvaneCoreUI::ScopedCoreUIDesign design{QZUIDesignTokens::system(), textSize};
    BerthixProfileSidebarView shown;
    shown.resize(320, 600);
    shown.show();
    shown.update({card("Work", BaseTime::fromSecondsSince1970(1700000000))}, QStringLiteral("Work"), true, true, true,
                 {});
    QCoreApplication::processEvents();

    // The size changes after the sidebar is shown; the following event pass lets the relayout
    // happen.
    textSize.setTextSize(QZTextSize::extraLarge);
    QCoreApplication::processEvents();

    const BerthixProfileSidebarCellView *cell = shown.rows()[0]->cell();
    const BerthixProfileSidebarAddRowView *add = shown.addRow();
    const struct
    {
        const char *name;
        const QZTextLabel *label;
        const QWidget *within;
    } lines[] = {{"card name", cell->nameLabel(), cell},
                 {"card date", cell->createdAtLabel(), cell},
                 {"add title", add->titleLabel(), add},
                 {"add detail", add->detailLabel(), add}};
    for (const auto &line : lines) {
        SCOPED_TRACE(line.name);
        // Each line must be at least as tall as its font's line height and lie within its card or
        // add row.
        EXPECT_GE(line.label->height(), QFontMetricsF(line.label->font()).height());
        EXPECT_GE(line.label->y(), 0);
        EXPECT_LE(line.label->geometry().bottom(), line.within->height());
    }
    // The name ends at or above the date, and the title ends at or above the detail, so neither
    // pair overlaps.
    EXPECT_LE(cell->nameLabel()->geometry().bottom(), cell->createdAtLabel()->y());
    EXPECT_LE(add->titleLabel()->geometry().bottom(), add->detailLabel()->y());
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const double compact = tokens.atom().layout.compact;
    // Here the surface inset is half compact plus the focused border width plus 1, plus the
    // selected border width, and the miniature must still keep a compact gap above it.
    const double surfaceBottom = cell->height() - compact / 2 - (tokens.atom().control.focusedBorderWidth + 1)
                                 - tokens.component().choiceCard.selectedBorderWidth;
    EXPECT_GE(surfaceBottom - (cell->dockPreview()->geometry().bottom() + 1), compact);
}

} // namespace
