/*
 * Tests the kit's buttons through their widgets: minimum widths of title buttons, the primary
 * bezel colour through hover, press, disabled and appearance changes, the tint and destructive
 * flag each role gets, symbols, content insets, icon button sizes and tints, and link buttons.
 * Each test builds widgets on the KitWidgetTest fixture and reads results from the widget itself
 * or from QZButtonStyle's static queries. Two tests install the distinctBezels tokens with
 * ScopedCoreUIDesign for their own scope, so that each bezel state has its own colour.
 */
#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/ButtonStyle.h>
#include <CoreUI/Components/IconButton.h>
#include <CoreUI/Components/LinkButton.h>
#include <CoreUI/Style/NativeControlStyle.h>
#include <CoreUI/Symbols/SymbolTable.h>

#include <QHBoxLayout>
#include <QTest>

#include <cstdlib>

#include "KitWidgetFixture.h"

using CoreUITesting::KitWidgetTest;
using CorvaneCoreUI::Appearance;

namespace {

class ButtonTest : public KitWidgetTest
{
protected:
    // The system design's atomic tokens, which expectations resolve to concrete colours to compare
    // with what a button reports or draws.
    const QZAtomicTokens atom = QZUIDesignTokens::system().atom();
};

TEST_F(ButtonTest, WidthIsAtLeastTheSizesMinimumOrTheOneGiven)
{
    struct Row
    {
        const char *name;
        QZButtonSize size;
        std::optional<qreal> minimumWidth;
        int expectedMinimum;
    };
    // The explicit row shows that a given minimum width replaces the size's own minimum even when
    // it is smaller, here 40 against the standard 96.
    const Row table[] = {
        {"standard", QZButtonSize::standard, std::nullopt, 96},
        {"prominent", QZButtonSize::prominent, std::nullopt, 180},
        {"explicit 40", QZButtonSize::standard, 40, 40},
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.name);
        QWidget host;
        auto *layout = new QHBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *button =
            new QZButton(QStringLiteral("OK"), std::nullopt, QZButtonRole::primary, row.size, row.minimumWidth);
        layout->addWidget(button);
        // The trailing stretch takes the spare width of the 400-pixel host, so the button keeps
        // only the width it asks for and its width can be checked against its minimum.
        layout->addStretch();
        host.resize(400, 40);
        // Applies the layout's geometry at once, without waiting for the event loop.
        layout->activate();
        EXPECT_EQ(button->minimumWidth(), row.expectedMinimum);
        EXPECT_EQ(button->width(), row.expectedMinimum);
    }
}

// The system design gives one colour to every primary bezel state; these tokens tell them apart.
QZUIDesignTokens distinctBezels()
{
    using CorvaneCoreUI::DynamicColor;
    // The tests below read the second, third and fourth colours as the normal, hover and pressed
    // bezels; each DynamicColor's second colour is the one read back under the dark appearance,
    // for example 20, 110, 230 for the normal bezel.
    const QZColorTokens::Interaction interaction(DynamicColor(QColor(0, 100, 200), QColor(0, 120, 240)),
                                                 DynamicColor(QColor(10, 90, 180), QColor(20, 110, 230)),
                                                 DynamicColor(QColor(20, 80, 160), QColor(40, 100, 220)),
                                                 DynamicColor(QColor(30, 70, 140), QColor(60, 90, 210)), std::nullopt);
    // Only the interaction colours are swapped; every other system colour token stays as it is.
    return QZUIDesignTokens(QZColorTokens::system().replacing(interaction));
}

TEST_F(ButtonTest, PrimaryBezelFollowsHoverAndPressPressedFirstAndClearsWhileDisabled)
{
    // The distinct tokens apply only while this object lives; textSize comes from the fixture.
    const CorvaneCoreUI::ScopedCoreUIDesign distinct(distinctBezels(), textSize);
    QWidget window;
    auto *button = new QZButton(QStringLiteral("Save"), std::nullopt);
    auto *layout = new QHBoxLayout(&window);
    layout->addWidget(button);
    // The window is shown so the enter, leave and mouse events below reach the button.
    window.show();
    const QColor normal(10, 90, 180);
    const QColor hover(20, 80, 160);
    const QColor pressed(30, 70, 140);
    EXPECT_EQ(button->bezelColor(), normal);

    // A synthetic enter event sets the hover state without moving the real pointer.
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(button->bezelColor(), hover);
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(button->bezelColor(), pressed) << "pressed wins over hover";
    // Releasing at -20, -20 lies outside the button, and since no leave event is sent the button
    // is still hovered afterwards.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_EQ(button->bezelColor(), hover);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(button->bezelColor(), normal);

    button->setEnabled(false);
    // A disabled primary button reports no bezel colour at all, and enabling it brings the normal
    // colour back.
    EXPECT_EQ(button->bezelColor(), std::nullopt);
    button->setEnabled(true);
    EXPECT_EQ(button->bezelColor(), normal);
}

TEST_F(ButtonTest, AppearanceChangeResolvesTheBezelAgainAndTheStyleDrawsIt)
{
    const CorvaneCoreUI::ScopedCoreUIDesign distinct(distinctBezels(), textSize);
    QZButton button(QStringLiteral("Continue"), std::nullopt);
    // At 120 by 32, the pixel at 8, 16 lies inside the bezel and left of the title.
    button.resize(120, 32);
    const QColor darkNormal(20, 110, 230);
    EXPECT_EQ(button.bezelColor(), QColor(10, 90, 180));
    CorvaneCoreUI::setApplicationAppearance(*qApp, Appearance::dark);
    EXPECT_EQ(button.bezelColor(), darkNormal);
    // Inside the bezel, left of the centred title.
    EXPECT_EQ(button.grab().toImage().pixelColor(8, 16), darkNormal);
}

TEST_F(ButtonTest, APrimaryButtonVisiblyDarkensUnderThePointerAndMoreWhilePressedWithOneAccentForAll)
{
    // Sums the absolute channel differences; for example 10, 90, 180 against 20, 80, 160 gives 10
    // + 10 + 20 = 40.
    const auto distance = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(appearance == Appearance::dark ? "dark" : "light");
        CorvaneCoreUI::setApplicationAppearance(*qApp, appearance);
        QWidget window;
        auto *button = new QZButton(QStringLiteral("Save"), std::nullopt);
        auto *layout = new QHBoxLayout(&window);
        layout->addWidget(button);
        window.show();
        // Inside the bezel, left of the centred title.
        const auto bezel = [button] { return button->grab().toImage().pixelColor(8, button->height() / 2); };
        const QColor normal = bezel();
        // With the real system tokens, the drawn normal bezel is the resolved primary action
        // colour in both appearances.
        EXPECT_EQ(normal, resolved(atom.interaction.primaryAction, appearance));
        QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
        QApplication::sendEvent(button, &enter);
        const QColor hovered = bezel();
        QTest::mousePress(button, Qt::LeftButton);
        const QColor pressed = bezel();
        QTest::mouseRelease(button, Qt::LeftButton);

        // Each step from normal to hover to pressed must differ by at least 20 in summed channels
        // and must also be darker than the one before.
        EXPECT_GE(distance(normal, hovered), 20) << hovered.name().toStdString();
        EXPECT_GE(distance(hovered, pressed), 20) << pressed.name().toStdString();
        EXPECT_LT(pressed.lightness(), hovered.lightness());
        EXPECT_LT(hovered.lightness(), normal.lightness());
    }
}

TEST_F(ButtonTest, RolesOtherThanPrimaryKeepTheStylesLook)
{
    QZButton tertiary(QStringLiteral("Skip"), std::nullopt, QZButtonRole::tertiary);
    // A tertiary button draws no bezel of its own and tints its content with the secondary text
    // colour.
    EXPECT_EQ(tertiary.bezelColor(), std::nullopt);
    EXPECT_EQ(QZButtonStyle::contentTintColor(&tertiary), resolved(atom.text.secondary));
    QZButton destructive(QStringLiteral("Delete"), std::nullopt, QZButtonRole::destructive);
    EXPECT_EQ(destructive.bezelColor(), std::nullopt);
    // A destructive button has neither a bezel colour nor a content tint; it is only marked as
    // destructive.
    EXPECT_EQ(QZButtonStyle::contentTintColor(&destructive), std::nullopt);
    EXPECT_TRUE(QZButtonStyle::hasDestructiveAction(&destructive));
    EXPECT_FALSE(QZButtonStyle::hasDestructiveAction(&tertiary));
}

TEST_F(ButtonTest, SymbolComesAndGoesAndAnUnknownNameLeavesATitleOnlyButton)
{
    QZButton button(QStringLiteral("Export"), QZSymbolName(u"square.and.arrow.up"), QZButtonRole::secondary);
    EXPECT_FALSE(button.icon().isNull());
    // A symbol is drawn at 14 by 14 on a standard title button.
    EXPECT_EQ(button.iconSize(), QSize(14, 14));
    button.update(std::optional<QString>());
    EXPECT_TRUE(button.icon().isNull());
    // A name with no symbol behind it leaves no icon, and the title stays as it was.
    button.update(std::optional<QString>(QStringLiteral("no.such.symbol")));
    EXPECT_TRUE(button.icon().isNull());
    EXPECT_EQ(button.text(), QStringLiteral("Export"));
}

TEST_F(ButtonTest, ContentInsetIsKeptOnlyWhenPositive)
{
    const QZButton plain(QStringLiteral("OK"), std::nullopt);
    // The arguments after the role are size, minimum width, title alignment and content inset.
    const QZButton inset(QStringLiteral("OK"), std::nullopt, QZButtonRole::secondary, QZButtonSize::standard,
                         std::nullopt, Qt::AlignLeading, 12);
    // A button given no inset reports 0.
    EXPECT_EQ(QZButtonStyle::contentInset(&plain), 0);
    EXPECT_EQ(QZButtonStyle::contentInset(&inset), 12);
    EXPECT_EQ(QZButtonStyle::titleAlignment(&inset), Qt::AlignLeading);
}

TEST(ButtonDeathTest, NegativeContentInsetStopsTheProgram)
{
    // The threadsafe style runs the death case in a freshly started copy of the test binary rather
    // than a forked one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A negative inset must stop the program with a message containing "content inset".
    EXPECT_DEATH(QZButton(QStringLiteral("OK"), std::nullopt, QZButtonRole::primary, QZButtonSize::standard,
                          std::nullopt, Qt::AlignHCenter, -1),
                 "content inset");
}

TEST_F(ButtonTest, IconButtonsAreSquaresOfTheirSizeExceptDynamicOnes)
{
    struct Row
    {
        QZIconButtonSize size;
        QSize fixed;
        QSize symbol;
    };
    // An invalid QSize marks the dynamic size, which has no fixed square; symbols are 12 by 12 on
    // compact buttons and 14 by 14 otherwise.
    for (const Row &row : {Row{QZIconButtonSize::compact, QSize(20, 20), QSize(12, 12)},
                           Row{QZIconButtonSize::standard, QSize(28, 28), QSize(14, 14)},
                           Row{QZIconButtonSize::dynamic, QSize(), QSize(14, 14)}}) {
        const QZIconButton button(QZSymbolName(u"trash"), QStringLiteral("Remove"), QZButtonRole::destructive,
                                  row.size);
        if (row.fixed.isValid()) {
            EXPECT_EQ(button.minimumSize(), row.fixed);
            EXPECT_EQ(button.maximumSize(), row.fixed);
        } else {
            EXPECT_EQ(button.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        }
        EXPECT_EQ(button.iconSize(), row.symbol);
    }
}

TEST_F(ButtonTest, IconButtonTintFollowsItsRoleAndKeepsItsLabelWhenNoneIsGiven)
{
    struct Row
    {
        QZButtonRole role;
        CorvaneCoreUI::DynamicColor tint;
    };
    // Primary and destructive buttons take their interaction colour; secondary and tertiary both
    // take the secondary text colour.
    for (const Row &row :
         {Row{QZButtonRole::primary, atom.interaction.accent}, Row{QZButtonRole::secondary, atom.text.secondary},
          Row{QZButtonRole::tertiary, atom.text.secondary},
          Row{QZButtonRole::destructive, atom.interaction.destructive}}) {
        QZIconButton button(QZSymbolName(u"trash"), QStringLiteral("Remove"), row.role);
        EXPECT_EQ(button.symbolTint(), resolved(row.tint));
        EXPECT_EQ(QZButtonStyle::hasDestructiveAction(&button), row.role == QZButtonRole::destructive);
        // Updating the symbol alone keeps the accessible label, and a new label given with it
        // replaces the old one.
        button.update(QZSymbolName(u"doc.text"));
        EXPECT_EQ(button.accessibleName(), QStringLiteral("Remove"));
        button.update(QZSymbolName(u"doc.text"), QStringLiteral("Open"));
        EXPECT_EQ(button.accessibleName(), QStringLiteral("Open"));
    }
}

TEST_F(ButtonTest, IconButtonTintOfItsOwnFollowsTheAppearanceUntilTakenBack)
{
    QZIconButton button(QZSymbolName(u"ellipsis"), QStringLiteral("Actions"), QZButtonRole::tertiary);
    // A tint set on the button overrides the role's tint and is resolved again when the appearance
    // changes.
    button.setTintColor(atom.interaction.warning);
    EXPECT_EQ(button.symbolTint(), resolved(atom.interaction.warning));
    CorvaneCoreUI::setApplicationAppearance(*qApp, CorvaneCoreUI::Appearance::dark);
    EXPECT_EQ(button.symbolTint(), resolved(atom.interaction.warning, CorvaneCoreUI::Appearance::dark));
    // Clearing the tint falls back to the role's tint, here secondary text for a tertiary button,
    // resolved in the current dark appearance.
    button.setTintColor(std::nullopt);
    EXPECT_EQ(button.symbolTint(), resolved(atom.text.secondary, CorvaneCoreUI::Appearance::dark));
}

TEST_F(ButtonTest, LinkIsBorderlessInTheAccentColourAndSpeaksItsTitle)
{
    QZLinkButton link(QStringLiteral("Learn more"), std::nullopt, QZControlDensity::regular);
    // A link draws no bezel and tints its title with the accent colour, which follows the
    // appearance.
    EXPECT_TRUE(link.isFlat());
    EXPECT_EQ(QZButtonStyle::contentTintColor(&link), resolved(atom.interaction.accent));
    link.update(QStringLiteral("Read the guide"));
    EXPECT_EQ(link.accessibleName(), QStringLiteral("Read the guide"));
    CorvaneCoreUI::setApplicationAppearance(*qApp, Appearance::dark);
    EXPECT_EQ(QZButtonStyle::contentTintColor(&link), resolved(atom.interaction.accent, Appearance::dark));
}

} // namespace
