#include <CoreUI/Components/TextLabel.h>

#include "KitWidgetFixture.h"

using CoreUITesting::KitWidgetTest;
using CorvaneCoreUI::Appearance;

namespace {

class TextLabelTest : public KitWidgetTest
{
protected:
    const QZAtomicTokens::Text text = QZUIDesignTokens::system().atom().text;
};

TEST_F(TextLabelTest, ColourFollowsTheAppearanceAndTheFontTheTextSize)
{
    QZTextLabel label(QStringLiteral("Title"), text.style(QZTextRole::body, QZTextTone::secondary));
    EXPECT_EQ(label.resolvedTextColor(), resolved(text.secondary));
    CorvaneCoreUI::setApplicationAppearance(*qApp, Appearance::dark);
    EXPECT_EQ(label.resolvedTextColor(), resolved(text.secondary, Appearance::dark));
    textSize.setTextSize(QZTextSize::extraLarge);
    EXPECT_EQ(label.font().pixelSize(), 17);
    textSize.setTextSize(QZTextSize::standard);
}

TEST_F(TextLabelTest, OneLineTruncatesAndOtherLimitsWrap)
{
    const std::pair<int, bool> table[] = {{1, false}, {0, true}, {3, true}};
    for (const auto &[lines, wraps] : table) {
        QZTextLabel label(QStringLiteral("A long line of text"), text.style(QZTextRole::body), Qt::AlignLeading, lines);
        EXPECT_EQ(label.wordWrap(), wraps) << lines;
        if (lines == 1)
            EXPECT_EQ(label.minimumSizeHint().width(), 0) << "gives way and truncates";
    }
}

TEST_F(TextLabelTest, DynamicFontReachesRichTextWithFontsOfItsOwnWhenAsked)
{
    QZTextLabel label(QString(), text.style(QZTextRole::body));
    label.setTextFormat(Qt::RichText);
    label.setText(QStringLiteral("<span style=\"font-size:40px\">Big</span> words"));
    label.usesDynamicAttributedFont = true;
    textSize.setTextSize(QZTextSize::large);
    EXPECT_EQ(label.font().pixelSize(), 15);
    EXPECT_FALSE(label.text().contains(QStringLiteral("40px")));
    EXPECT_TRUE(label.text().contains(QStringLiteral("Big")));
    textSize.setTextSize(QZTextSize::standard);
}

} // namespace
