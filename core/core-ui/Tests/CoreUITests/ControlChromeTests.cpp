/*
 * Tests the control chrome view and the native control style helpers. It covers the look (fill,
 * border width and colour) chosen from style, error and focus, recolouring on an appearance
 * change, sizing of single-line and fill layouts, the semantic border layer on plain widgets,
 * density-driven heights and fonts, the application palette and font, and the scroll bar styling.
 * Several tests switch the application appearance or text size, which are shared, and set them
 * back before they end, so later tests start from light appearance and standard size.
 */
#include <CoreUI/Style/ControlChromeView.h>
#include <CoreUI/Style/NativeControlStyle.h>

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include "KitWidgetFixture.h"

using CoreUITesting::KitWidgetTest;
using CorvaneCoreUI::Appearance;
using Look = QZControlChromeView::Look;

namespace {

// Exposes where the current style places each part of a scroll bar, which QScrollBar does not
// offer publicly.
class ProbedScrollBar final : public QScrollBar
{
public:
    using QScrollBar::QScrollBar;
    // initStyleOption is protected, so the subclass fills the option from the bar's current range,
    // value and size, then asks the style for the sub-control rectangle.
    QRect part(QStyle::SubControl part) const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_ScrollBar, &option, part, this);
    }
};

// Adds helpers on top of the kit fixture, whose control tokens the expectations below are built
// from.
class ControlChromeTest : public KitWidgetTest
{
protected:
    // A content whose preferred height is `height`.
    static QWidget *contentOfHeight(int height)
    {
        auto *content = new QWidget;
        content->setFixedHeight(height);
        return content;
    }

    // Background and border colour are set only when asked, so fields left at their defaults also
    // check that the chrome paints no fill or no border colour. Colours resolve for the given
    // appearance, light unless stated.
    Look expected(bool background, qreal borderWidth, std::optional<CorvaneCoreUI::DynamicColor> border,
                  Appearance appearance = Appearance::light) const
    {
        Look look;
        look.cornerRadius = control.cornerRadius;
        if (background)
            look.background = resolved(control.backgroundColor, appearance);
        look.borderWidth = borderWidth;
        if (border)
            look.borderColor = resolved(*border, appearance);
        return look;
    }
};

TEST_F(ControlChromeTest, LookFollowsStyleStateAndFocusAndErrorWinsOverFocus)
{
    struct Row
    {
        QZControlChromeStyle style;
        bool error;
        bool focused;
        Look look;
    };
    const auto filled = QZControlChromeStyle::filled;
    const auto transparent = QZControlChromeStyle::transparent;
    // Error sets the border colour in every case, while focus still picks the wider width. A
    // transparent chrome with neither has width 0 and no colour at all.
    const Row table[] = {
        {filled, false, false, expected(true, control.borderWidth, control.borderColor)},
        {filled, false, true, expected(true, control.focusedBorderWidth, control.focusedBorderColor)},
        {filled, true, false, expected(true, control.borderWidth, control.errorBorderColor)},
        {filled, true, true, expected(true, control.focusedBorderWidth, control.errorBorderColor)},
        {transparent, false, false, expected(false, 0, std::nullopt)},
        {transparent, false, true, expected(false, control.focusedBorderWidth, control.focusedBorderColor)},
        {transparent, true, false, expected(false, control.borderWidth, control.errorBorderColor)},
        {transparent, true, true, expected(false, control.focusedBorderWidth, control.errorBorderColor)},
    };
    for (const Row &row : table) {
        SCOPED_TRACE(testing::Message() << "style " << int(row.style) << " error " << row.error << " focused "
                                        << row.focused);
        // The same state goes to the constructor and to update, so the look comes from the update
        // call together with the focused flag.
        const QZInputState state = row.error ? QZInputState::error(QStringLiteral("Wrong")) : QZInputState::normal();
        std::unique_ptr<QZControlChromeView> chrome(QZControlChromeView::singleLine(new QLabel, state, row.style));
        chrome->update(state, row.focused);
        EXPECT_EQ(chrome->look(), row.look);
        // isFocused reports the flag passed to the last update.
        EXPECT_EQ(chrome->isFocused(), row.focused);
    }
}

TEST_F(ControlChromeTest, AppearanceChangeRecoloursWithoutTheOwner)
{
    std::unique_ptr<QZControlChromeView> chrome(QZControlChromeView::singleLine(new QLabel));
    chrome->update(QZInputState::error(QStringLiteral("Wrong")), false);
    // Nothing calls update after the switch, so the chrome must recolour by itself. Light is set
    // back afterwards and the next check confirms the colours return.
    CorvaneCoreUI::setApplicationAppearance(*qApp, Appearance::dark);
    EXPECT_EQ(chrome->look(), expected(true, control.borderWidth, control.errorBorderColor, Appearance::dark));
    CorvaneCoreUI::setApplicationAppearance(*qApp, Appearance::light);
    EXPECT_EQ(chrome->look(), expected(true, control.borderWidth, control.errorBorderColor));
}

TEST_F(ControlChromeTest, SingleLineIsAtLeastTheControlHeightAndGrowsWithItsContent)
{
    // Content 12 high is shorter than the control height, so the chrome keeps standardHeight;
    // content 40 high makes the chrome grow to 40.
    const std::pair<int, int> table[] = {{12, int(control.standardHeight)}, {40, 40}};
    for (const auto &[contentHeight, chromeHeight] : table) {
        std::unique_ptr<QZControlChromeView> chrome(QZControlChromeView::singleLine(contentOfHeight(contentHeight)));
        EXPECT_EQ(chrome->sizeHint().height(), chromeHeight) << contentHeight;
        // The minimum stays at the control height whatever the content, so only the size hint
        // grows.
        EXPECT_EQ(chrome->minimumHeight(), int(control.standardHeight));
    }
}

TEST_F(ControlChromeTest, SingleLineInsetDefaultsToTheCompactSpacing)
{
    std::unique_ptr<QZControlChromeView> chrome(QZControlChromeView::singleLine(new QLabel));
    // The default inset is 8 on each side.
    EXPECT_EQ(std::get<QZControlChromeView::SingleLine>(chrome->chromeLayout()).horizontalInset, 8);
    chrome->resize(200, 28);
    chrome->layout()->activate();
    EXPECT_EQ(chrome->contentView()->geometry().left(), 8);
    // QRect::right is left + width - 1, so a 200-wide chrome with 8 inset on each side puts the
    // content's right edge at 191.
    EXPECT_EQ(chrome->contentView()->geometry().right(), 200 - 8 - 1);
}

TEST_F(ControlChromeTest, FillGivesItsContentTheWholeAreaAndAHeightOnlyWhenAsked)
{
    // Without a requested height the fill chrome sets no minimum; asking for 96 sets the minimum
    // to 96.
    std::unique_ptr<QZControlChromeView> free(QZControlChromeView::fill(new QWidget, std::nullopt));
    EXPECT_EQ(free->minimumHeight(), 0);
    std::unique_ptr<QZControlChromeView> tall(QZControlChromeView::fill(new QWidget, 96));
    EXPECT_EQ(tall->minimumHeight(), 96);
    tall->resize(150, 120);
    tall->layout()->activate();
    // Fill adds no inset: the content takes all of the 150 by 120 area.
    EXPECT_EQ(tall->contentView()->geometry(), QRect(0, 0, 150, 120));
}

TEST_F(ControlChromeTest, SemanticBorderShowsErrorOverFocusAndClearingEmptiesIt)
{
    QWidget view;
    // A widget that never had a border set reports no layer at all.
    EXPECT_EQ(QZNativeControlStyle::semanticLayer(&view), std::nullopt);
    struct Row
    {
        bool error;
        bool focused;
        qreal width;
        CorvaneCoreUI::DynamicColor color;
    };
    const Row table[] = {{false, false, control.borderWidth, control.borderColor},
                         {false, true, control.focusedBorderWidth, control.focusedBorderColor},
                         {true, false, control.borderWidth, control.errorBorderColor},
                         {true, true, control.focusedBorderWidth, control.errorBorderColor}};
    for (const Row &row : table) {
        const QZInputState state = row.error ? QZInputState::error(QStringLiteral("x")) : QZInputState::normal();
        QZNativeControlStyle::updateSemanticBorder(&view, state, row.focused);
        // The first field, nullopt, asserts that the semantic border adds no fill; only radius,
        // width and colour are set.
        const QZNativeControlStyle::SemanticLayer layer{std::nullopt, control.cornerRadius, row.width,
                                                        resolved(row.color)};
        EXPECT_EQ(QZNativeControlStyle::semanticLayer(&view), layer) << row.error << row.focused;
    }
    // Clearing leaves an empty layer, not nullopt, so a cleared widget can be told apart from one
    // that never had a layer.
    QZNativeControlStyle::clearSemanticLayer(&view);
    EXPECT_EQ(QZNativeControlStyle::semanticLayer(&view), QZNativeControlStyle::SemanticLayer{});
}

TEST_F(ControlChromeTest, DensityGivesTheControlHeightAndTheScaledControlFont)
{
    struct Row
    {
        QZControlDensity density;
        qreal height;
        int standardFont;
        int largeFont;
    };
    // Large keeps the regular font sizes of 13 and 15 and only adds height, 32 against 28.
    const Row table[] = {{QZControlDensity::mini, 20, 9, 10},
                         {QZControlDensity::small, 24, 11, 13},
                         {QZControlDensity::regular, 28, 13, 15},
                         {QZControlDensity::large, 32, 13, 15}};
    for (const Row &row : table) {
        SCOPED_TRACE(int(row.density));
        EXPECT_EQ(QZNativeControlStyle::referenceHeight(row.density), row.height);
        QLineEdit field;
        // The border is set before the control is prepared, so the check below shows that
        // preparing removes any semantic layer left on the field.
        QZNativeControlStyle::updateSemanticBorder(&field, QZInputState::normal(), true);
        QZNativeControlStyle::prepareNativeTextControl(&field, row.density);
        EXPECT_EQ(QZNativeControlStyle::semanticLayer(&field), std::nullopt) << "no layer is left";
        EXPECT_EQ(field.minimumHeight(), int(row.height));
        EXPECT_EQ(field.font().pixelSize(), row.standardFont);
        // textSize comes from the fixture and is shared; the font follows it on the existing
        // field, and it is set back to standard so the next row starts there.
        textSize.setTextSize(QZTextSize::large);
        EXPECT_EQ(field.font().pixelSize(), row.largeFont);
        textSize.setTextSize(QZTextSize::standard);
    }
}

TEST_F(ControlChromeTest, ApplicationPaletteIsCompleteInBothAppearances)
{
    for (Appearance appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(int(appearance));
        CorvaneCoreUI::setApplicationAppearance(*qApp, appearance);
        const QPalette palette = QApplication::palette();
        const QZColorTokens colors = QZColorTokens::system();
        EXPECT_EQ(palette.color(QPalette::Active, QPalette::Text), resolved(colors.content.primary, appearance));
        EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Text), resolved(colors.content.tertiary, appearance));
        EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Highlight),
                  resolved(colors.selection.background, appearance));
        const bool dark = appearance == Appearance::dark;
        // Lightness below 128 stands for dark, so the window colour has to be dark only in the
        // dark appearance.
        EXPECT_EQ(palette.color(QPalette::Window).lightness() < 128, dark);
        // Dark must stay darker than Light in both appearances, or shading built from this pair
        // would flip.
        EXPECT_EQ(palette.color(QPalette::Dark).lightness() < palette.color(QPalette::Light).lightness(), true);
    }
}

TEST_F(ControlChromeTest, ApplicationFontFollowsTheTextSize)
{
    // The design is prepared with the fixture's textSize before the appearance is set, so the
    // application font already follows that size: 13 at standard and 17 at extra large.
    prepareCoreUIDesign(QZUIDesignTokens::system(), textSize);
    CorvaneCoreUI::setApplicationAppearance(*qApp, Appearance::light);
    EXPECT_EQ(QApplication::font().pixelSize(), 13);
    textSize.setTextSize(QZTextSize::extraLarge);
    EXPECT_EQ(QApplication::font().pixelSize(), 17);
    textSize.setTextSize(QZTextSize::standard);
    EXPECT_EQ(QApplication::font().pixelSize(), 13);
}

// A scroll bar is a slim track without step buttons whose thumb is as long as the share in view and stands out from
// the track in both appearances (Fusion's white thumb on a white track could not be seen).
TEST_F(ControlChromeTest, ScrollBarThumbIsAsLongAsTheShareInViewAndStandsOutFromItsTrack)
{
    for (Appearance appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(int(appearance));
        CorvaneCoreUI::setApplicationAppearance(*qApp, appearance);
        ProbedScrollBar bar(Qt::Vertical);
        bar.setRange(0, 100);
        // Range 0 to 100 with page step 300 means 400 units in all, 300 of them in view. On a
        // 400-high track the thumb is 300 long.
        bar.setPageStep(300);
        bar.resize(bar.sizeHint().width(), 400);
        // Empty step-button rectangles mean the style draws no arrows at either end.
        EXPECT_TRUE(bar.part(QStyle::SC_ScrollBarAddLine).isEmpty());
        EXPECT_TRUE(bar.part(QStyle::SC_ScrollBarSubLine).isEmpty());
        EXPECT_EQ(bar.part(QStyle::SC_ScrollBarSlider), QRect(0, 0, bar.width(), 300));
        bar.setValue(100);
        // At the maximum value of 100 the thumb moves to the end of the track: 400 - 300 = 100
        // from the top.
        EXPECT_EQ(bar.part(QStyle::SC_ScrollBarSlider), QRect(0, 100, bar.width(), 300));

        const QImage picture = bar.grab().toImage();
        // With the thumb at 100 to 400, y 250 falls inside the thumb and y 50 on the bare track
        // above it, both in the middle column.
        const int thumb = picture.pixelColor(bar.width() / 2, 250).lightness();
        const int track = picture.pixelColor(bar.width() / 2, 50).lightness();
        // A lightness gap of at least 40 is required between thumb and track in each appearance.
        EXPECT_GE(std::abs(thumb - track), 40) << "thumb " << thumb << ", track " << track;
    }
}

} // namespace
