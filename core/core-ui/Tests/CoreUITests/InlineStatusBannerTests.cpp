/*
 * Tests the inline status banner. It covers when an update announces itself through the
 * accessibility bridge, how texts and buttons are trimmed and enabled, that the title reads as a
 * heading at each text size, how the surface follows style and display options, and that a
 * supplementary view starts hidden. Display options and text size are shared state, so the tests
 * that change them set them back at the end.
 */
#include <CoreUI/Components/AccessibilityBridge.h>
#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/IconButton.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/InlineStatusBanner.h>
#include <CoreUI/Style/DisplayOptions.h>
#include <CoreUI/UIL10n.h>

#include <QVBoxLayout>

#include "KitWidgetFixture.h"

namespace {

using InlineStatusBannerTest = CoreUITesting::KitWidgetTest;
using Style = QZInlineStatusBannerStyle;
using Policy = QZInlineStatusBannerAnnouncementPolicy;

// Builds content with no action title. A null title becomes std::nullopt rather than an empty
// string.
QZInlineStatusBannerContent content(Style style, const char *title, const char *message)
{
    return {style, title ? std::optional(QString::fromUtf8(title)) : std::nullopt, QString::fromUtf8(message),
            std::nullopt};
}

TEST_F(InlineStatusBannerTest, AnnouncesAChangeOfStyleOrSpokenTextOnlyInAWindow)
{
    struct Case
    {
        const char *name;
        QZInlineStatusBannerContent next;
        Policy policy;
        bool inWindow;
        const char *announced; // null: nothing
        QZAccessibilityBridge::AnnouncementPriority priority = QZAccessibilityBridge::AnnouncementPriority::medium;
    };
    // Every banner starts as warning "Offline" / "Retrying.", and each row changes style, text or
    // only white space. A style change alone is enough to announce. White space alone counts as no
    // change, and text trimmed to nothing announces nothing. The announced text is title and
    // message joined with ". ", at the priority matching the policy.
    const Case table[] = {
        {"style change, same text", content(Style::error, "Offline", "Retrying."), Policy::high, true,
         "Offline. Retrying.", QZAccessibilityBridge::AnnouncementPriority::high},
        {"new message", content(Style::warning, "Offline", "Gave up."), Policy::low, true, "Offline. Gave up.",
         QZAccessibilityBridge::AnnouncementPriority::low},
        {"white space only", content(Style::warning, " Offline\n", "Retrying.  "), Policy::high, true, nullptr},
        {"no policy", content(Style::error, "Offline", "Retrying."), Policy::none, true, nullptr},
        {"not in a window", content(Style::error, "Offline", "Retrying."), Policy::high, false, nullptr},
        {"empty text", content(Style::error, " ", ""), Policy::normal, true, nullptr},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.name);
        QWidget window;
        auto *banner = new QZInlineStatusBanner(content(Style::warning, "Offline", "Retrying."));
        if (row.inWindow) {
            (new QVBoxLayout(&window))->addWidget(banner);
            window.show();
        }
        // A banner left out of the window has no parent, so this pointer owns and deletes it. In a
        // window, the layout hands it to the window and the pointer stays null.
        const std::unique_ptr<QWidget> loose(row.inWindow ? nullptr : banner);
        // The recording must exist before update is called so that it catches the announcement.
        QZAccessibilityBridge::Recording recording;
        banner->update(row.next, row.policy);
        std::vector<QZAccessibilityBridge::Record> expected;
        if (row.announced)
            expected.push_back({banner, std::nullopt, QString::fromUtf8(row.announced), row.priority});
        EXPECT_EQ(recording.records(), expected);
        // The content is stored as given, untrimmed, whether or not anything was announced.
        EXPECT_EQ(banner->content(), row.next);
    }
}

TEST_F(InlineStatusBannerTest, ShowsTrimmedTextsAndButtonsOnlyWhenUsable)
{
    QZInlineStatusBanner banner(
        {Style::info, QStringLiteral("  \n"), QStringLiteral("Saved."), QStringLiteral(" Undo ")});
    EXPECT_TRUE(banner.titleLabel()->isHidden());
    EXPECT_EQ(banner.accessibleName(), QStringLiteral("Saved."));
    EXPECT_FALSE(banner.actionButton()->isHidden());
    EXPECT_EQ(banner.actionButton()->text(), QStringLiteral("Undo"));
    // The action button shows as soon as an action title exists, but it stays disabled until a
    // closure is set.
    EXPECT_FALSE(banner.actionButton()->isEnabled());
    int actions = 0;
    banner.setOnAction([&] { ++actions; });
    EXPECT_TRUE(banner.actionButton()->isEnabled());
    banner.actionButton()->click();
    EXPECT_EQ(actions, 1);

    // Without the dismiss flag the button stays hidden even with a closure.
    banner.setOnDismiss([] {});
    EXPECT_TRUE(banner.dismissButton()->isHidden());
    // The third argument is the dismiss flag. A dismissible banner shows its close button,
    // disabled while no closure is set and named with the localized close string.
    QZInlineStatusBanner dismissible(content(Style::info, nullptr, "Hi"), nullptr, true);
    EXPECT_FALSE(dismissible.dismissButton()->isHidden());
    EXPECT_FALSE(dismissible.dismissButton()->isEnabled());
    EXPECT_EQ(dismissible.dismissButton()->accessibleName(), QZUIL10n::resolve(QZUIL10n::Key::close));
}

// The title reads as the banner's heading above its message: drawn at least as large and heavier, at every text size
// a person picks while the banner shows.
TEST_F(InlineStatusBannerTest, TheTitleReadsAsTheHeadingOfItsMessage)
{
    QWidget window;
    window.resize(560, 200);
    auto *banner = new QZInlineStatusBanner(content(Style::error, "The Dock Could Not Be Updated",
                                                    "The Dock did not restart. Your profile is saved; try again."));
    (new QVBoxLayout(&window))->addWidget(banner);
    window.show();
    for (const QZTextSize size : {QZTextSize::standard, QZTextSize::extraLarge}) {
        SCOPED_TRACE(toRaw(size).toStdString());
        // Processing events after changing the shared text size lets the banner restyle before its
        // fonts are read.
        textSize.setTextSize(size);
        QCoreApplication::processEvents();
        const QFontInfo title(banner->titleLabel()->font());
        const QFontInfo message(banner->messageLabel()->font());
        EXPECT_GE(title.pixelSize(), message.pixelSize());
        EXPECT_GT(title.weight(), message.weight());
        EXPECT_GE(banner->titleLabel()->height(), QFontMetrics(banner->messageLabel()->font()).height());
    }
    textSize.setTextSize(QZTextSize::standard);
}

TEST_F(InlineStatusBannerTest, SurfaceFollowsStyleContrastAndTransparency)
{
    const QZAtomicTokens atom = QZUIDesignTokens::system().atom();
    const qreal contrastWidth = QZUIDesignTokens::system().component().banner.increasedContrastBorderWidth;
    QZInlineStatusBanner tinted(content(Style::warning, nullptr, "Low disk space."));
    QZInlineStatusBanner transparent(content(Style::warning, nullptr, "Low disk space."), nullptr, false,
                                     QZInlineStatusBannerSurfaceStyle::transparent);
    QColor warningFill = resolved(atom.interaction.warning.withAlphaComponent(atom.interaction.statusSurfaceOpacity));
    EXPECT_EQ(tinted.surfaceLayer().background, warningFill);
    EXPECT_EQ(tinted.surfaceLayer().borderWidth, 0);
    EXPECT_EQ(tinted.symbolTint(), resolved(atom.interaction.warning));
    EXPECT_FALSE(transparent.surfaceLayer().background.isValid());
    EXPECT_EQ(transparent.symbolTint(), resolved(atom.text.secondary));

    // With both increased contrast and reduced transparency on, the tinted banner swaps its
    // translucent fill for the elevated background and gains a warning-coloured border, while the
    // transparent banner stays borderless. Turning both options off removes the border again.
    QZDisplayOptions::shared().setIncreaseContrast(true);
    QZDisplayOptions::shared().setReduceTransparency(true);
    EXPECT_EQ(tinted.surfaceLayer().borderWidth, contrastWidth);
    EXPECT_EQ(tinted.surfaceLayer().border, resolved(atom.interaction.warning));
    EXPECT_EQ(tinted.surfaceLayer().background, resolved(atom.surface.elevatedBackground));
    EXPECT_EQ(transparent.surfaceLayer().borderWidth, 0);
    QZDisplayOptions::shared().setIncreaseContrast(false);
    QZDisplayOptions::shared().setReduceTransparency(false);
    EXPECT_EQ(tinted.surfaceLayer().borderWidth, 0);
}

TEST_F(InlineStatusBannerTest, SupplementaryViewStartsHidden)
{
    auto *extra = new QWidget;
    QZInlineStatusBanner banner(content(Style::info, nullptr, "Hi"), extra);
    // A supplementary view passed in starts hidden and appears only after
    // setSupplementaryVisible(true).
    EXPECT_TRUE(extra->isHidden());
    banner.setSupplementaryVisible(true);
    EXPECT_FALSE(extra->isHidden());
}

} // namespace
