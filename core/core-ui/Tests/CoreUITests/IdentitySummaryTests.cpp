/*
 * Checks the identity summary view. It covers which of picture, initial or person symbol the
 * avatar shows, how a later picture and its removal leave the initial, how title, status and
 * accessible name follow each update, and how the standard density wraps a long title. Each case
 * builds a summary, calls update or updateAvatar, and reads the result through accessors.
 */
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/IdentitySummaryView.h>
#include <CoreUI/Content/StatusLineView.h>

#include <QLabel>

#include "KitWidgetFixture.h"

namespace {

using IdentitySummaryTest = CoreUITesting::KitWidgetTest;

TEST_F(IdentitySummaryTest, AvatarShowsPictureElseInitialElseSymbol)
{
    struct Case
    {
        const char *name;
        std::optional<QString> initial;
        bool withImage;
        const char *shownInitial; // null: the person symbol
    };
    QPixmap picture(8, 8);
    picture.fill(Qt::red);
    // The initial is taken after leading blanks and upper-cased as a whole string, so "ß" gives
    // "SS". A joined emoji sequence counts as one character. Blank or missing text gives no
    // initial, and a picture hides the initial even when one is given.
    const Case table[] = {
        {"lower-case after blanks", QStringLiteral("  ada"), false, "A"},
        {"sharp s upper-cases to two letters", QStringLiteral("  ßeta"), false, "SS"},
        {"a joined emoji is one character", QStringLiteral("👩‍💻 dev"), false, "👩‍💻"},
        {"blank", QStringLiteral(" \n"), false, nullptr},
        {"missing", std::nullopt, false, nullptr},
        {"a picture wins over the initial", QStringLiteral("ada"), true, nullptr},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.name);
        QZIdentitySummaryView summary;
        summary.update(QStringLiteral("Ada"), QString(), row.initial,
                       row.withImage ? std::optional(picture) : std::nullopt, QZStatusTone::neutral);
        const QZIdentityAvatarView *avatar = summary.avatarView();
        EXPECT_EQ(avatar->showsImage(), row.withImage);
        EXPECT_EQ(!avatar->initialLabel()->isHidden(), row.shownInitial != nullptr);
        // The symbol shows only when neither a picture nor an initial does, so in every row
        // exactly one of the three is visible.
        EXPECT_EQ(!avatar->symbolView()->isHidden(), !row.withImage && !row.shownInitial);
        if (row.shownInitial) {
            EXPECT_EQ(avatar->initialLabel()->text(), QString::fromUtf8(row.shownInitial));
        }
    }
}

TEST_F(IdentitySummaryTest, ALaterPictureAndItsRemovalKeepTheInitial)
{
    QZIdentitySummaryView summary(QZIdentitySummaryDensity::compact, new QWidget);
    summary.update(QStringLiteral("ada@example.com"), QStringLiteral("Signed in"), QStringLiteral("a"), std::nullopt,
                   QZStatusTone::success);
    QPixmap picture(8, 8);
    picture.fill(Qt::blue);
    // A picture hides the initial. Clearing it brings back "A" from the earlier "a" without a new
    // update call.
    summary.updateAvatar(picture);
    EXPECT_TRUE(summary.avatarView()->initialLabel()->isHidden());
    summary.updateAvatar(std::nullopt);
    EXPECT_EQ(summary.avatarView()->initialLabel()->text(), QStringLiteral("A"));
    EXPECT_EQ(summary.titleLabel()->toolTip(), QStringLiteral("ada@example.com"));
    // The accessible name joins title and status with ". ". Updating with no status hides the
    // status line and leaves the title alone as the name.
    EXPECT_EQ(summary.accessibleName(), QStringLiteral("ada@example.com. Signed in"));
    EXPECT_EQ(summary.statusLine()->tone(), QZStatusTone::success);

    summary.update(QStringLiteral("Ada"), QString(), std::nullopt, std::nullopt, QZStatusTone::neutral);
    EXPECT_TRUE(summary.statusLine()->isHidden());
    EXPECT_EQ(summary.accessibleName(), QStringLiteral("Ada"));
}

TEST_F(IdentitySummaryTest, StandardTitleWrapsAtCharacters)
{
    QZIdentitySummaryView summary;
    summary.update(QStringLiteral("averyveryverylongaddress@example.com"), QString(), std::nullopt, std::nullopt,
                   QZStatusTone::neutral);
    QZTextLabel *title = summary.titleLabel();
    title->resize(120, title->heightForWidth(120));
    const QStringList lines = title->shownText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    // Word wrapping could not break the address at all; character wrapping fills the first line.
    EXPECT_GT(lines.first().size(), 5);
}

} // namespace
