/*
 * Tests font binding to the live design's text size. bindBaseFont scales a base font by the size
 * set on the QZTextSizeCenter, both at bind time and on every later change. bindResolvedFont takes
 * a font already taken from the design's typography and follows the typography, not a second
 * scale. applyFixedFont ends a binding. fixedGeometryFont works against the scale. Installing a
 * new design with prepareCoreUIDesign moves existing bindings to the new centre. Most tests run
 * under a scoped design over a centre with in-memory defaults.
 */
#include <CoreUI/Design/DynamicFonts.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Design/SystemFonts.h>

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using BaseDefaults::InMemoryUserDefaults;

namespace {

// Pixel sizes are used so the expected numbers do not depend on the screen's resolution.
QFont fontOfSize(int pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    return font;
}

// Each test runs under its own live design over its own text-size centre, starting at the standard size.
class DynamicFontsTest : public ::testing::Test
{
protected:
    QZTextSizeCenter center{std::make_shared<InMemoryUserDefaults>()};
    // The design takes the centre, so it is declared after it; members are built in declaration
    // order and destroyed in reverse.
    CorvaneCoreUI::ScopedCoreUIDesign design{QZUIDesignTokens(), center};
};

TEST_F(DynamicFontsTest, BoundViewFollowsEveryTextSize)
{
    QLabel label;
    QZUIDesign::bindBaseFont(&label, fontOfSize(13));
    EXPECT_EQ(label.font().pixelSize(), 13);
    for (QZTextSize size : {QZTextSize::large, QZTextSize::extraLarge, QZTextSize::small, QZTextSize::standard}) {
        center.setTextSize(size);
        // The expectation goes through the same nearest-pixel rounding as the binding, for each
        // size and for the return to standard.
        EXPECT_EQ(label.font().pixelSize(), CorvaneCoreUI::nearestPixelSize(13 * textScale(size)))
            << toRaw(size).toStdString();
    }
}

TEST_F(DynamicFontsTest, BindingAtALargeSizeShowsTheScaledFontAtOnce)
{
    center.setTextSize(QZTextSize::large);
    QLabel label;
    QZUIDesign::bindBaseFont(&label, fontOfSize(16));
    // Binding while the size is large scales at once: a base of 16 shows as 18 with no size change
    // in between.
    EXPECT_EQ(label.font().pixelSize(), 18);
}

TEST_F(DynamicFontsTest, ResolvedFontIsNotScaledTwice)
{
    center.setTextSize(QZTextSize::large);
    const QFont resolved = QZUIDesign::current().typography().title;
    QLabel label;
    QZUIDesign::bindResolvedFont(&label, resolved);
    // The resolved title font is shown as given, not scaled again for the large size.
    EXPECT_EQ(label.font(), resolved);

    center.setTextSize(QZTextSize::extraLarge);
    EXPECT_EQ(label.font(), QZUIDesign::current().typography().title);
    // At extra large, the title comes out at 21 pixels.
    EXPECT_EQ(label.font().pixelSize(), 21);
}

TEST_F(DynamicFontsTest, RebindingReplacesTheEarlierBinding)
{
    QLabel label;
    QZUIDesign::bindBaseFont(&label, fontOfSize(10));
    QZUIDesign::bindBaseFont(&label, fontOfSize(20));
    center.setTextSize(QZTextSize::extraLarge);
    // Only the later base of 20 counts: at extra large it shows as 26.
    EXPECT_EQ(label.font().pixelSize(), 26);
    // The test expects a single child on the label after two binds, so the second binding replaced
    // the first rather than adding another.
    EXPECT_EQ(label.children().size(), 1);
}

TEST_F(DynamicFontsTest, FixedFontEndsTheBinding)
{
    QLabel label;
    QZUIDesign::bindBaseFont(&label, fontOfSize(13));
    QZUIDesign::applyFixedFont(&label, fontOfSize(11));
    center.setTextSize(QZTextSize::extraLarge);
    // After the fixed font the size change leaves the label at 11 pixels.
    EXPECT_EQ(label.font().pixelSize(), 11);
}

TEST_F(DynamicFontsTest, DestroyedViewsAreLeftOutOfLaterChanges)
{
    auto label = std::make_unique<QLabel>();
    QZUIDesign::bindBaseFont(label.get(), fontOfSize(13));
    // The test passes if the size changes that follow run without touching the destroyed label.
    label.reset();
    center.setTextSize(QZTextSize::large);
    center.setTextSize(QZTextSize::small);
}

TEST_F(DynamicFontsTest, FixedGeometryFontUndoesTheScale)
{
    const std::pair<QZTextSize, int> table[] = {
        {QZTextSize::standard, 13}, {QZTextSize::large, 11}, {QZTextSize::small, 14}, {QZTextSize::extraLarge, 10}};
    for (const auto &[size, expected] : table) {
        center.setTextSize(size);
        EXPECT_EQ(QZUIDesign::fixedGeometryFont(fontOfSize(13)).pixelSize(), expected) << toRaw(size).toStdString();
    }
}

TEST(DynamicFonts, ViewsBoundBeforeASecondInstallFollowTheNewDesign)
{
    QZTextSizeCenter firstCenter(std::make_shared<InMemoryUserDefaults>());
    QZTextSizeCenter secondCenter(std::make_shared<InMemoryUserDefaults>());
    secondCenter.setTextSize(QZTextSize::large);
    // prepareCoreUIDesign installs a process-wide design, so this test uses no fixture and manages
    // its own centres.
    prepareCoreUIDesign(QZUIDesignTokens(), firstCenter);
    QLabel label;
    QZUIDesign::bindBaseFont(&label, fontOfSize(20));

    prepareCoreUIDesign(QZUIDesignTokens(), secondCenter);
    EXPECT_EQ(label.font().pixelSize(), 23) << "the install itself rescales";
    secondCenter.setTextSize(QZTextSize::extraLarge);
    EXPECT_EQ(label.font().pixelSize(), 26);
    firstCenter.setTextSize(QZTextSize::small);
    // A change on the first centre no longer reaches the label once the second design is
    // installed.
    EXPECT_EQ(label.font().pixelSize(), 26) << "the replaced design's centre no longer counts";

    QZTextSizeCenter standard(std::make_shared<InMemoryUserDefaults>());
    // A standard design is installed again so later tests do not run at the large sizes set here.
    prepareCoreUIDesign(QZUIDesignTokens(), standard);
}

TEST_F(DynamicFontsTest, AChangeLaysOutOpenWindowsAtOnce)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *label = new QLabel(QStringLiteral("Text that grows"));
    layout->addWidget(label);
    layout->addStretch();
    QZUIDesign::bindBaseFont(label, fontOfSize(13));
    window.resize(400, 300);
    window.show();
    // Activating the layout first makes heightBefore the laid-out height, not the label's default
    // one.
    layout->activate();
    const int heightBefore = label->height();

    center.setTextSize(QZTextSize::extraLarge);

    // No event is processed in between: the refresh itself measured and placed the label again.
    EXPECT_GT(label->height(), heightBefore);
    // The new height must match the size hint for the larger font, which shows the label was
    // measured again as well as moved.
    EXPECT_EQ(label->height(), label->sizeHint().height());
}

} // namespace
