/*
 * Exercises three content views: panels whose surface and border depend on their style and on the
 * shared contrast option, a choice card whose selection, interactivity and accessible name are set
 * through update, and a status line whose tone colours its dot and text. Each test reads the
 * resolved surface layer or the accessibility interface rather than pixels.
 */
#include <CoreUI/Content/ChoiceCardView.h>
#include <CoreUI/Content/ContentPanelView.h>
#include <CoreUI/Content/StatusLineView.h>
#include <CoreUI/Style/DisplayOptions.h>

#include <QAccessible>
#include <QLabel>

#include <CoreUI/Components/TextLabel.h>

#include "KitWidgetFixture.h"

namespace {

using ContentPanelTest = CoreUITesting::KitWidgetTest;

TEST_F(ContentPanelTest, SurfaceAndBorderFollowStyleAndContrast)
{
    const QZAtomicTokens::Surface surface = QZUIDesignTokens::system().atom().surface;
    struct Case
    {
        QZContentPanelStyle style;
        // borderWidth applies at normal contrast and increasedContrastBorderWidth once the shared
        // option is on.
        std::optional<CorvaneCoreUI::DynamicColor> background; // none: nothing painted
        qreal borderWidth;
        qreal increasedContrastBorderWidth;
    };
    // The plain styles paint nothing at any contrast; grouped keeps a hairline border that
    // thickens; the elevated styles show a border only under increased contrast.
    const Case table[] = {
        {QZContentPanelStyle::plain, std::nullopt, 0, 0},
        {QZContentPanelStyle::compactPlain, std::nullopt, 0, 0},
        {QZContentPanelStyle::grouped, surface.subtleBackground, surface.separatorWidth, surface.emphasizedBorderWidth},
        {QZContentPanelStyle::compactElevated, surface.elevatedBackground, 0, surface.emphasizedBorderWidth},
        {QZContentPanelStyle::elevated, surface.elevatedBackground, 0, surface.emphasizedBorderWidth},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(int(row.style));
        QZContentPanelView panel({new QLabel(QStringLiteral("Text"))}, row.style);
        // An invalid background colour means the layer paints no fill, which must match the row
        // having no expected background.
        EXPECT_EQ(panel.surfaceLayer().background.isValid(), row.background.has_value());
        if (row.background) {
            EXPECT_EQ(panel.surfaceLayer().background, resolved(*row.background));
            EXPECT_EQ(panel.surfaceLayer().border,
                      resolved(surface.borderColor.withAlphaComponent(surface.borderOpacity)));
        }
        EXPECT_EQ(panel.surfaceLayer().borderWidth, row.borderWidth);
        // The contrast option is shared, so each row turns it off again, and the next row and
        // later tests start at normal contrast.
        QZDisplayOptions::shared().setIncreaseContrast(true);
        EXPECT_EQ(panel.surfaceLayer().borderWidth, row.increasedContrastBorderWidth);
        QZDisplayOptions::shared().setIncreaseContrast(false);
    }
}

TEST_F(ContentPanelTest, NonInteractiveChoiceCardReportsNoSelection)
{
    QZChoiceCardView card(new QLabel(QStringLiteral("Glass")), QStringLiteral("Glass"));
    // The first argument selects the card; while it is still interactive, the selection shows as
    // the selection surface and as a checked or selected accessible state.
    card.update(true);
    const QColor selectedFill = card.surfaceLayer().background;
    EXPECT_EQ(selectedFill, resolved(QZUIDesignTokens::system().atom().interaction.selectionSurface));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(&card)->state().checked
                || QAccessible::queryAccessibleInterface(&card)->state().selected);

    // Selected but not interactive: isSelected stays true, yet the card speaks as a Grouping with
    // neither selected nor checked state, under the name passed as the third argument.
    card.update(true, false, QStringLiteral("Locked"));
    EXPECT_FALSE(card.isInteractive());
    EXPECT_TRUE(card.isSelected());
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(&card);
    EXPECT_EQ(spoken->role(), QAccessible::Grouping);
    EXPECT_FALSE(spoken->state().selected);
    EXPECT_FALSE(spoken->state().checked);
    EXPECT_EQ(card.accessibleName(), QStringLiteral("Locked"));
    // A call without a name keeps the name set earlier, and once deselected the card falls back to
    // the elevated background.
    card.update(false, true);
    EXPECT_EQ(card.accessibleName(), QStringLiteral("Locked"));
    EXPECT_EQ(card.surfaceLayer().background, resolved(QZUIDesignTokens::system().atom().surface.elevatedBackground));
}

TEST_F(ContentPanelTest, StatusLineColoursDotAndTextInTheTone)
{
    const QZAtomicTokens atom = QZUIDesignTokens::system().atom();
    QZStatusLineView line(QStringLiteral("Synced"));
    EXPECT_EQ(line.textLabel()->maximumNumberOfLines(), 0);
    EXPECT_EQ(line.accessibleName(), QStringLiteral("Synced"));
    // An empty text is passed with the warning tone; the checks then cover only the dot being
    // shown with an image and the text taking the warning colour.
    line.update(QString(), QZStatusTone::warning);
    EXPECT_FALSE(line.symbolView()->isHidden());
    EXPECT_FALSE(line.symbolView()->pixmap().isNull());
    EXPECT_EQ(line.textLabel()->resolvedTextColor(), resolved(atom.interaction.warning));
}

} // namespace
