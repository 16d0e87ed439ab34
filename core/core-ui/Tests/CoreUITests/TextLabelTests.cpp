/*
 * Tests how the text label responds to appearance, text size and content changes. Its colour and
 * font follow the application's appearance and text size, a line limit of one truncates while
 * other limits wrap, and dynamic rich text loses its own font sizes but keeps other attributes.
 * Limited labels end their last line with an ellipsis, and a paint after any change must match a
 * label built with that change. Each test that changes the text size sets it back to standard
 * before it ends.
 */
#include <CoreUI/Components/TextLabel.h>

#include <functional>

#include "KitWidgetFixture.h"

using CoreUITesting::KitWidgetTest;
using CorvaneCoreUI::Appearance;

namespace {

class TextLabelTest : public KitWidgetTest
{
protected:
    // Text design tokens that every test uses for styles and expected colours.
    const QZAtomicTokens::Text text = QZUIDesignTokens::system().atom().text;
};

TEST_F(TextLabelTest, ColourFollowsTheAppearanceAndTheFontTheTextSize)
{
    QZTextLabel label(QStringLiteral("Title"), text.style(QZTextRole::body, QZTextTone::secondary));
    // The colour is resolved from the token for the current appearance, so switching to dark
    // changes it without setting it again.
    EXPECT_EQ(label.resolvedTextColor(), resolved(text.secondary));
    CorvaneCoreUI::setApplicationAppearance(*qApp, Appearance::dark);
    EXPECT_EQ(label.resolvedTextColor(), resolved(text.secondary, Appearance::dark));
    textSize.setTextSize(QZTextSize::extraLarge);
    // At the extra large size the body font is 17 pixels.
    EXPECT_EQ(label.font().pixelSize(), 17);
    textSize.setTextSize(QZTextSize::standard);
}

TEST_F(TextLabelTest, OneLineTruncatesAndOtherLimitsWrap)
{
    // Pairs of line limit and expected word wrap: only a limit of 1 turns wrapping off, and 0
    // means no limit.
    const std::pair<int, bool> table[] = {{1, false}, {0, true}, {3, true}};
    for (const auto &[lines, wraps] : table) {
        QZTextLabel label(QStringLiteral("A long line of text"), text.style(QZTextRole::body), Qt::AlignLeading, lines);
        EXPECT_EQ(label.wordWrap(), wraps) << lines;
        if (lines == 1) {
            // A minimum width of 0 lets layouts narrow the label, which then truncates.
            EXPECT_EQ(label.minimumSizeHint().width(), 0) << "gives way and truncates";
        }
    }
}

TEST_F(TextLabelTest, DynamicFontReachesRichTextWithFontsOfItsOwnWhenAsked)
{
    QZTextLabel label(QString(), text.style(QZTextRole::body));
    label.setDynamicAttributedText(
        QStringLiteral("<span style=\"font-size:40px\">Big</span> <span style=\"color:#ff0000\">red</span> words"));
    // The span's own 40px size is removed when the text is set, so the label's font governs the
    // size.
    EXPECT_FALSE(label.text().contains(QStringLiteral("40px")));
    textSize.setTextSize(QZTextSize::large);
    // The dynamic font reaches the rich text: at the large size it is 15 pixels.
    EXPECT_EQ(label.font().pixelSize(), 15);
    EXPECT_TRUE(label.text().contains(QStringLiteral("Big")));
    EXPECT_TRUE(label.text().contains(QStringLiteral("#ff0000"))) << "other attributes stay";
    // shownText is the plain text with the markup stripped.
    EXPECT_EQ(label.shownText(), QStringLiteral("Big red words"));
    textSize.setTextSize(QZTextSize::standard);
    label.clearDynamicAttributedText();
    // Clearing turns the dynamic font off and empties the text.
    EXPECT_FALSE(label.usesDynamicAttributedFont());
    EXPECT_TRUE(label.text().isEmpty());
}

TEST_F(TextLabelTest, LimitedLabelsStopAtTheirLastLineWithAnEllipsis)
{
    const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog and keeps running far beyond the "
                                        "edge of the narrow label that holds it");
    struct Row
    {
        int limit;
        int lines;
        bool elided;
    };
    // Rows of limit, expected line count and whether the last line ends in an ellipsis. A limit of
    // 0 wraps freely, giving more than two lines at 160 wide and no ellipsis.
    for (const Row &row : {Row{1, 1, true}, Row{2, 2, true}, Row{0, 0, false}}) {
        SCOPED_TRACE(row.limit);
        QZTextLabel label(text, this->text.style(QZTextRole::body), Qt::AlignLeading, row.limit);
        // A height of 200 leaves room for every line, so only the limit cuts the text short.
        label.resize(160, 200);
        const QStringList lines = label.shownText().split(QLatin1Char('\n'));
        if (row.lines > 0) {
            EXPECT_EQ(lines.size(), row.lines);
        } else {
            EXPECT_GT(lines.size(), 2);
        }
        // U+2026 is the horizontal ellipsis character.
        EXPECT_EQ(lines.last().endsWith(QChar(0x2026)), row.elided);
        const int lineHeight = QFontMetrics(label.font()).height();
        if (row.limit == 2) {
            // Two lines fit under three line heights, so the height for a width honours the limit.
            EXPECT_LT(label.heightForWidth(160), 3 * lineHeight);
        }
    }
    QZTextLabel fits(QStringLiteral("Short"), this->text.style(QZTextRole::body), Qt::AlignLeading, 1);
    fits.resize(160, 20);
    // Text that fits on one line is shown whole, without an ellipsis.
    EXPECT_EQ(fits.shownText(), QStringLiteral("Short"));
}

// A label keeps the lines it painted for the next paint: whatever they are made from, changed after a paint, shows at
// the next one as it does on a label made with it.
TEST_F(TextLabelTest, APaintShowsWhatChangedSinceTheLastOne)
{
    const QString words = QStringLiteral("Every word of this text is painted again after a change");
    const QZTextAtomStyle style = text.style(QZTextRole::body);
    const struct
    {
        const char *name;
        std::function<void(QZTextLabel &)> change;
    } changes[] = {
        {"text", [](QZTextLabel &label) { label.setText(QStringLiteral("Another text altogether")); }},
        {"rich text", [](QZTextLabel &label) { label.setDynamicAttributedText(QStringLiteral("<b>Bold</b> words")); }},
        {"width", [](QZTextLabel &label) { label.resize(90, label.height()); }},
        {"font", [](QZTextLabel &label) { label.applyDynamicFont(QFont(label.font().family(), 20)); }},
        {"elision", [](QZTextLabel &label) { label.setSingleLineElideMode(Qt::ElideMiddle); }},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.name);
        QZTextLabel label(words, style, Qt::AlignLeading, 1);
        label.resize(200, 40);
        // The first grab paints the label and fills its kept lines before the change.
        label.grab();
        c.change(label);
        QZTextLabel fresh(words, style, Qt::AlignLeading, 1);
        fresh.resize(200, 40);
        // The fresh label gets the same change before its first paint, so it shows the target
        // state with nothing kept from before.
        c.change(fresh);
        // Equal images show that the changed label painted its new lines rather than the ones it
        // kept.
        EXPECT_EQ(label.grab().toImage(), fresh.grab().toImage());
    }
}

TEST_F(TextLabelTest, LargerTextSizeRescalesInPlaceAndGrowsTheHeightForAWidth)
{
    QZTextLabel label(QStringLiteral("Every label follows the text size the user chose, without being made again"),
                      text.style(QZTextRole::body));
    // Measured at the standard size so that the large size can be compared against it.
    const int standardHeight = label.heightForWidth(200);
    const int standardSize = label.font().pixelSize();
    textSize.setTextSize(QZTextSize::large);
    EXPECT_GT(label.font().pixelSize(), standardSize);
    EXPECT_GT(label.heightForWidth(200), standardHeight);
    textSize.setTextSize(QZTextSize::standard);
    // Going back to standard restores the exact pixel size, so the label rescales in place without
    // drift.
    EXPECT_EQ(label.font().pixelSize(), standardSize);
}

} // namespace
