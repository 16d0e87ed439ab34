/*
 * Checks the small presentation parts: the message and hero-header labels, the surface card with
 * its border and shadow, the text-label factories and the geometry of an action-row button.
 * Expected colours come from the system design tokens, resolved for the appearance. The
 * increased-contrast option is a shared setting, so the fixture turns it off again after every
 * test. The shadow test paints a real window and reads pixels from it.
 */
#include <CoreUI/Components/ActionRowButton.h>
#include <CoreUI/Components/MessageView.h>
#include <CoreUI/Components/PresentationSurfaceView.h>
#include <CoreUI/Components/PresentationText.h>
#include <CoreUI/Components/SurfaceShadowEffect.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/HeroHeaderView.h>
#include <CoreUI/Style/DisplayOptions.h>
#include <CoreUI/Symbols/SymbolTable.h>

#include "KitWidgetFixture.h"

using CoreUITesting::KitWidgetTest;

namespace {

class PresentationAtomsTest : public KitWidgetTest
{
protected:
    // QZDisplayOptions::shared() outlives each test. Without this reset, a contrast test that
    // fails part-way would leave later tests seeing the thick border.
    ~PresentationAtomsTest() override { QZDisplayOptions::shared().setIncreaseContrast(false); }

    // The atomic tokens that the expected colours are resolved from.
    const QZAtomicTokens atom = QZUIDesignTokens::system().atom();
};

TEST_F(PresentationAtomsTest, MessageShowsWhatIsNotBlankAndSpeaksIt)
{
    struct Row
    {
        const char *name;
        QString title;
        std::optional<QString> detail;
        bool titleShown;
        bool detailShown;
        QString spoken;
    };
    // A whitespace-only detail counts as blank and is hidden. The spoken name joins the trimmed
    // texts with ". ", so "Saved" and " All done. " give "Saved. All done.".
    const Row table[] = {
        {"blank detail", QStringLiteral("Saved"), QStringLiteral("  \n"), true, false, QStringLiteral("Saved")},
        {"nothing", QString(), std::nullopt, false, false, QString()},
        {"both, trimmed", QStringLiteral("Saved"), QStringLiteral(" All done. "), true, true,
         QStringLiteral("Saved. All done.")},
    };
    // One view serves every row, so each update must also clear what the row before it showed.
    QZMessageView message;
    for (const Row &row : table) {
        SCOPED_TRACE(row.name);
        message.update(row.title, row.detail);
        EXPECT_EQ(message.titleLabel()->isHidden(), !row.titleShown);
        EXPECT_EQ(message.detailLabel()->isHidden(), !row.detailShown);
        EXPECT_EQ(message.accessibleName(), row.spoken);
        EXPECT_EQ(message.detail(), row.detail) << "kept as passed";
    }
}

TEST_F(PresentationAtomsTest, MessageAlignmentCentresOrLeadsBothLabels)
{
    const QZMessageView leading;
    const QZMessageView centred(QZMessageAlignment::center);
    EXPECT_EQ(leading.alignment(), QZMessageAlignment::leading);
    EXPECT_TRUE(leading.titleLabel()->alignment() & Qt::AlignLeading);
    EXPECT_TRUE(centred.titleLabel()->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(centred.detailLabel()->alignment() & Qt::AlignHCenter);
    // The title wraps to at most two lines and the detail to four.
    EXPECT_EQ(leading.titleLabel()->maximumNumberOfLines(), 2);
    EXPECT_EQ(leading.detailLabel()->maximumNumberOfLines(), 4);
}

TEST_F(PresentationAtomsTest, AHeroHeaderIsCentredUnlessAskedToLeadAndWrapsItsTextsToTheirLimits)
{
    const QZHeroHeaderView centred(QStringLiteral("Welcome"), QStringLiteral("Your Dock, your way."));
    const QZHeroHeaderView leading(QStringLiteral("Welcome"), QString(), QZHeroHeaderAlignment::leading);
    EXPECT_EQ(centred.alignment(), QZHeroHeaderAlignment::centered);
    for (const QZTextLabel *label : {centred.titleLabel(), centred.detailLabel()})
        EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
    for (const QZTextLabel *label : {leading.titleLabel(), leading.detailLabel()})
        EXPECT_TRUE(label->alignment() & Qt::AlignLeft);
    EXPECT_EQ(centred.titleLabel()->maximumNumberOfLines(), 2);
    EXPECT_EQ(centred.detailLabel()->maximumNumberOfLines(), 4);
    // An empty detail hides its label instead of leaving a blank line.
    EXPECT_TRUE(leading.detailLabel()->isHidden()) << "no detail, no detail line";
}

TEST_F(PresentationAtomsTest, IncreasedContrastThickensTheSurfaceBorderAndMakesItOpaque)
{
    const QZPresentationSurfaceView surface;
    // At normal contrast, the border is the token colour at 0.65 opacity and one pixel wide.
    QColor border = resolved(atom.surface.borderColor);
    border.setAlphaF(0.65);
    EXPECT_EQ(surface.look().borderWidth, 1);
    EXPECT_EQ(surface.look().borderColor, border);

    // The same surface answers with the new look once the shared option changes, without being
    // rebuilt.
    QZDisplayOptions::shared().setIncreaseContrast(true);
    border.setAlphaF(1.0);
    EXPECT_EQ(surface.look().borderWidth, 2);
    EXPECT_EQ(surface.look().borderColor, border);
    QZDisplayOptions::shared().setIncreaseContrast(false);
    EXPECT_EQ(surface.look().borderWidth, 1);
}

// The shadow falls around the card, to the side its offset says, and is made again only when the card's size or look
// changes: views beneath a toast repaint it at every frame.
TEST_F(PresentationAtomsTest, TheSurfaceShadowLiesBesideTheCardAndIsMadeOncePerSize)
{
    // The card spans x 50 to 249 and y 60 to 159 in a 300 by 220 host. The samples at x 150
    // therefore lie 3 pixels above it (y 57) and 4 pixels below it (y 163), while y 5 is
    // background far from the card.
    QWidget host;
    host.resize(300, 220);
    auto *surface = new QZPresentationSurfaceView(&host);
    surface->setGeometry(50, 60, 200, 100);
    host.show();
    const auto *effect = dynamic_cast<const QZSurfaceShadowEffect *>(surface->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->shadow().blurRadius, surface->look().shadowRadius);
    EXPECT_EQ(effect->shadow().offset, surface->look().shadowOffset);

    const QImage picture = host.grab().toImage();
    const int made = effect->renderCount();
    EXPECT_GE(made, 1);
    const int background = qGray(picture.pixel(150, 5));
    // A negative vertical offset throws the shadow upward, so the darker sample must be the one
    // above the card; otherwise it is the one below.
    const int offsetSide = surface->look().shadowOffset.y() < 0 ? 57 : 163;
    const int otherSide = surface->look().shadowOffset.y() < 0 ? 163 : 57;
    // The sample must be darker than the background by more than 4 grey levels, and darker than
    // the sample on the opposite side.
    EXPECT_LT(qGray(picture.pixel(150, offsetSide)), background - 4) << "shadow beside the card";
    EXPECT_LT(qGray(picture.pixel(150, offsetSide)), qGray(picture.pixel(150, otherSide)));

    // Repeated grabs at the same size reuse the rendered shadow; only the resize forces one new
    // render.
    host.grab();
    host.grab();
    EXPECT_EQ(effect->renderCount(), made) << "painted again from the same shadow";
    surface->resize(220, 100);
    host.grab();
    EXPECT_EQ(effect->renderCount(), made + 1);
}

TEST_F(PresentationAtomsTest, PresentationTextFactoriesTakeTheirStylesAndLimits)
{
    // The factories hand back new labels, which these unique pointers own.
    std::unique_ptr<QZTextLabel> body(QZPresentationText::body(QStringLiteral("Body")));
    std::unique_ptr<QZTextLabel> action(QZPresentationText::action(QStringLiteral("Undo")));
    EXPECT_EQ(body->resolvedTextColor(), resolved(atom.text.secondary));
    // Zero means no line limit for body text, while an action title stays on one line.
    EXPECT_EQ(body->maximumNumberOfLines(), 0);
    EXPECT_EQ(action->resolvedTextColor(), resolved(atom.text.primary));
    EXPECT_EQ(action->maximumNumberOfLines(), 1);
    EXPECT_EQ(action->font().weight(), QFont::Medium);
}

TEST_F(PresentationAtomsTest, ActionRowTitlesLineUpWithOrWithoutSymbolAndNeverGoNegative)
{
    const QZActionRowButton withSymbol(QStringLiteral("Remove"), QZSymbolName(u"trash"),
                                       QStringLiteral("CoreActionRow.Remove"));
    const QZActionRowButton missing(QStringLiteral("Other"), QStringLiteral("no.such.symbol"));
    const QRect row(0, 0, 240, 32);
    // The title starts after the 18-pixel image slot and an 8-pixel gap. A name with no symbol
    // keeps the same slot, so titles in a column line up.
    EXPECT_EQ(withSymbol.titleRect(row).left(), 18 + 8);
    EXPECT_EQ(missing.titleRect(row).left(), withSymbol.titleRect(row).left());
    // The 18-pixel image is centred in the 32-pixel row: (32 - 18) / 2 = 7.
    EXPECT_EQ(withSymbol.imageRect(row), QRect(0, 7, 18, 18));
    // In a row 10 wide the title would start at 26, so its width is clamped to 0 instead of going
    // negative.
    EXPECT_EQ(withSymbol.titleRect(QRect(0, 0, 10, 32)).width(), 0);
    // An unknown symbol name still yields a 14 by 14 image.
    EXPECT_EQ(QZActionRowButton::symbolImage(QStringLiteral("no.such.symbol")).size(), QSize(14, 14));
    EXPECT_EQ(withSymbol.objectName(), QStringLiteral("CoreActionRow.Remove"));
    EXPECT_GE(withSymbol.minimumHeight(), 32);
}

} // namespace
