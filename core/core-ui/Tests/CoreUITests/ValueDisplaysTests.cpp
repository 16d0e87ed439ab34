/*
 * Tests three value-display widgets. These are a progress view, a row whose value can be copied,
 * and a status badge whose tone and border follow the design tokens and the shared contrast
 * option. The fixture fixes the default locale to US English so percentage strings are
 * predictable, and resets it to the system locale afterwards.
 */
#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/CopyableValueRow.h>
#include <CoreUI/Content/ProgressView.h>
#include <CoreUI/Content/StatusBadge.h>
#include <CoreUI/Style/DisplayOptions.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QProgressBar>

#include "KitWidgetFixture.h"

namespace {

class ValueDisplaysTest : public CoreUITesting::KitWidgetTest
{
protected:
    ValueDisplaysTest() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~ValueDisplaysTest() override { QLocale::setDefault(QLocale::system()); }
};

using Progress = QZProgressView::Progress;
using Determinate = QZProgressView::Determinate;

TEST_F(ValueDisplaysTest, ProgressShowsTheClampedFraction)
{
    struct Case
    {
        const char *name;
        Progress progress;
        std::optional<double> fraction;
        const char *description;
    };
    // The fraction is clamped to 0...1. A total of zero yields 0, as does a negative count, while
    // indeterminate progress has no fraction and an empty description.
    const Case table[] = {
        {"three of four", Determinate{3, 4}, 0.75, "75%"},
        {"more than the total", Determinate{5, 4}, 1.0, "100%"},
        {"no total", Determinate{1, 0}, 0.0, "0%"},
        {"negative", Determinate{-2, 4}, 0.0, "0%"},
        {"unknown", QZProgressView::Indeterminate{}, std::nullopt, ""},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.name);
        // Every view starts at 1 of 2 with no detail, so each row checks that update() switches
        // both progress and detail.
        QZProgressView view(QStringLiteral("Uploading"), Determinate{1, 2}, std::nullopt);
        view.update(QStringLiteral("Uploading"), row.progress, QStringLiteral("2 files"));
        EXPECT_EQ(view.fraction(), row.fraction);
        EXPECT_EQ(view.valueDescription(), QString::fromUtf8(row.description));
        EXPECT_EQ(view.accessibleDescription(), QString::fromUtf8(row.description));
        EXPECT_EQ(view.indicator()->maximum() == 0, !row.fraction); // 0...0 is Qt's busy bar
        // The accessible name joins the title and the detail with ". ".
        EXPECT_EQ(view.accessibleName(), QStringLiteral("Uploading. 2 files"));
    }
    QZProgressView bare(QStringLiteral("Uploading"), QZProgressView::Indeterminate{}, std::nullopt);
    // Without a detail the label is hidden and the name is the title alone.
    EXPECT_TRUE(bare.detailLabel()->isHidden());
    EXPECT_EQ(bare.accessibleName(), QStringLiteral("Uploading"));
}

TEST_F(ValueDisplaysTest, CopyPutsTheValueOnTheClipboardBeforeTellingTheOwner)
{
    QZCopyableValueRow row(QStringLiteral("Device ID"), QStringLiteral("A1-B2"), QStringLiteral("Copy"));
    // Pre-filling the clipboard makes a missing write visible. Reading the clipboard inside onCopy
    // shows the write happens before the owner is told.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QString clipboardWhenTold;
    QString told;
    row.onCopy = [&](const QString &value) {
        told = value;
        clipboardWhenTold = QGuiApplication::clipboard()->text();
    };
    row.copyButton()->click();
    EXPECT_EQ(told, QStringLiteral("A1-B2"));
    EXPECT_EQ(clipboardWhenTold, QStringLiteral("A1-B2"));

    // An empty value disables copying and drops the value from the accessible name.
    row.update(QStringLiteral("Device ID"), QString(), QStringLiteral("Copy"));
    EXPECT_FALSE(row.copyButton()->isEnabled());
    EXPECT_EQ(row.accessibleName(), QStringLiteral("Device ID"));
}

TEST_F(ValueDisplaysTest, BadgeBorderFollowsIncreasedContrast)
{
    const QZUIDesignTokens tokens = QZUIDesignTokens::system();
    QZStatusBadge badge(QStringLiteral("Beta"));
    EXPECT_EQ(badge.tone(), QZStatusTone::neutral);
    EXPECT_EQ(badge.surfaceLayer().borderWidth, tokens.component().statusBadge.borderWidth);
    badge.update(QStringLiteral("Active"), QZStatusTone::success);
    // A success badge fills with the success colour at the status-surface opacity.
    EXPECT_EQ(badge.surfaceLayer().background, resolved(tokens.atom().interaction.success.withAlphaComponent(
                                                   tokens.atom().interaction.statusSurfaceOpacity)));
    // The badge follows the shared option without an update() call. The option is switched back
    // off so it does not leak into later tests.
    QZDisplayOptions::shared().setIncreaseContrast(true);
    EXPECT_EQ(badge.surfaceLayer().borderWidth, tokens.component().statusBadge.increasedContrastBorderWidth);
    QZDisplayOptions::shared().setIncreaseContrast(false);
    EXPECT_EQ(badge.surfaceLayer().borderWidth, tokens.component().statusBadge.borderWidth);
}

} // namespace
