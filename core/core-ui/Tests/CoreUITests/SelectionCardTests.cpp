/*
 * Tests the selection card: which parts show for a title, detail and symbol; the accessible name
 * it builds; the colours look() reports through hover, press, selection, disabling and a dark
 * appearance; and how assistive technology sees it. Expected colours come from the system atomic
 * design tokens through the fixture's resolved helper, so the tests follow token values rather
 * than fixed colours.
 */
#include <CoreUI/Components/SelectionCardView.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Symbols/SymbolTable.h>

#include <QAccessible>
#include <QLabel>
#include <QTest>

#include "KitWidgetFixture.h"

using CoreUITesting::KitWidgetTest;
using CorvaneCoreUI::Appearance;
using Look = QZSelectionCardView::Look;

namespace {

class SelectionCardTest : public KitWidgetTest
{
protected:
    static QColor withAlpha(QColor color, qreal alpha)
    {
        // Multiplies the existing alpha rather than replacing it: a token at alpha 0.5 hovered at
        // 0.9 gives 0.45.
        color.setAlphaF(color.alphaF() * alpha);
        return color;
    }

    static void hover(QWidget *view)
    {
        // Sending the enter event directly is enough for the card to count as hovered.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(view, &enter);
    }

    const QZAtomicTokens atom = QZUIDesignTokens::system().atom();
};

TEST_F(SelectionCardTest, CardWithoutSymbolOrDetailShowsOnlyItsTitleAndABlankDetailStays)
{
    QZSelectionCardView card(QStringLiteral("Privacy Policy"));
    EXPECT_TRUE(card.symbolView()->isHidden());
    EXPECT_TRUE(card.detailLabel()->isHidden());
    EXPECT_EQ(card.accessibleName(), QStringLiteral("Privacy Policy"));

    // A detail of only spaces still shows the label; only the null detail below hides it.
    card.update(QStringLiteral("Terms"), QStringLiteral("  "), false);
    EXPECT_FALSE(card.detailLabel()->isHidden());
    card.update(QStringLiteral("Terms"), QString(), false);
    EXPECT_TRUE(card.detailLabel()->isHidden());

    QZSelectionCardView withSymbol(QStringLiteral("Licences"), QStringLiteral("Open source"),
                                   QZSymbolName(u"doc.text"));
    EXPECT_FALSE(withSymbol.symbolView()->isHidden());
    EXPECT_FALSE(withSymbol.symbolView()->pixmap().isNull());
    // The name joins title and detail with ". ".
    EXPECT_EQ(withSymbol.accessibleName(), QStringLiteral("Licences. Open source"));
}

TEST_F(SelectionCardTest, ColoursFollowSelectionHoverAndPress)
{
    const QColor border = resolved(atom.surface.borderColor);
    const QColor selectionBorder = resolved(atom.interaction.selectionBorder);
    const QColor content = resolved(atom.symbol.content.color);
    const QColor indicator = resolved(atom.interaction.selectionIndicator);
    QZSelectionCardView card(QStringLiteral("Card"), std::nullopt, QZSymbolName(u"doc.text"));
    card.resize(200, 80);
    // Idle and unselected: elevated background, surface border of width 1, and the symbol content
    // colour.
    EXPECT_EQ(card.look(), (Look{resolved(atom.surface.elevatedBackground), border, 1, content}));

    hover(&card);
    // Hover keeps the border and content but uses the subtle background scaled to 0.9 alpha, and a
    // press scales it to 0.75.
    EXPECT_EQ(card.look(), (Look{withAlpha(resolved(atom.surface.subtleBackground), 0.9), border, 1, content}));

    QTest::mousePress(&card, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(card.look(), (Look{withAlpha(resolved(atom.surface.subtleBackground), 0.75), border, 1, content}));
    QTest::mouseRelease(&card, Qt::LeftButton, {}, QPoint(10, 10));

    card.setSelected(true);
    const Look selected{resolved(atom.interaction.selectionSurface), selectionBorder, 1, indicator};
    EXPECT_EQ(card.look(), selected);
    // Once selected, a press leaves the look unchanged.
    QTest::mousePress(&card, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(card.look(), selected);
    QTest::mouseRelease(&card, Qt::LeftButton, {}, QPoint(10, 10));

    // Disabling keeps the selected colours; dimming comes only from the 0.45 alpha value.
    card.setSurfaceEnabled(false);
    EXPECT_EQ(card.look(), selected);
    EXPECT_DOUBLE_EQ(card.alphaValue(), 0.45);

    // Switching the application appearance recolours an existing card without rebuilding it.
    CorvaneCoreUI::setApplicationAppearance(*qApp, Appearance::dark);
    EXPECT_EQ(card.look().background, resolved(atom.interaction.selectionSurface, Appearance::dark));
}

TEST_F(SelectionCardTest, AssistiveTechnologySeesAButtonWhoseValueIsTheSelection)
{
    QZSelectionCardView card(QStringLiteral("Card"));
    std::optional<QZSelectableSurfaceActivationSource> activated;
    card.onActivate = [&](QZSelectableSurfaceActivationSource source) { activated = source; };
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(&card);
    EXPECT_EQ(element->role(), QAccessible::Button);
    EXPECT_EQ(element->text(QAccessible::Value), QStringLiteral("0"));
    // The third argument sets the selection, which moves the accessible value from "0" to "1".
    card.update(QStringLiteral("Card"), std::nullopt, true);
    EXPECT_EQ(element->text(QAccessible::Value), QStringLiteral("1"));
    // The accessibility press action reaches onActivate with the accessibility source.
    element->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(activated, QZSelectableSurfaceActivationSource::accessibility);
}

} // namespace
