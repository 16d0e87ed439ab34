/*
 * Tests typography tokens, which hold one font per text role (display, title, body and caption).
 * They also cover how emphasis and the monospaced variant derive from those fonts, how scaling
 * rounds pixel sizes, and how baseFont maps a scaled font back to the role it came from.
 * fontOfSize builds comparison fonts from the system family at a chosen pixel size, so any two of
 * them differ only in size. Some checks depend on installed fonts. The Inter check skips when that
 * family is absent, while the monospace and East Asian script checks expect their fonts to be
 * present.
 */
#include <CoreUI/Design/SystemFonts.h>
#include <CoreUI/Design/TypographyTokens.h>

#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

QFont fontOfSize(int pixelSize)
{
    // The size passed here is overridden by the pixel size set next, and only family and weight
    // carry over.
    QFont font = CorvaneCoreUI::systemFont(13, QFont::Normal);
    font.setPixelSize(pixelSize);
    return font;
}

TEST(TypographyTokens, SystemFontsAreTheSystemFamilyAtTheirRoleSizes)
{
    const QZTypographyTokens system = QZTypographyTokens::system();
    struct Expected
    {
        QZTextRole role;
        int pixelSize;
        int weight;
    };
    // Display is 24 px DemiBold, title 16 px DemiBold, body 13 px Normal and caption 10 px Normal.
    const Expected table[] = {{QZTextRole::display, 24, QFont::DemiBold},
                              {QZTextRole::title, 16, QFont::DemiBold},
                              {QZTextRole::body, 13, QFont::Normal},
                              {QZTextRole::caption, 10, QFont::Normal}};
    for (const Expected &row : table) {
        SCOPED_TRACE(int(row.role));
        EXPECT_EQ(system.font(row.role).family(), CorvaneCoreUI::systemFontFamily());
        EXPECT_EQ(system.font(row.role).pixelSize(), row.pixelSize);
        EXPECT_EQ(system.font(row.role).pointSizeF(), -1) << "sized in points";
        EXPECT_EQ(system.font(row.role).weight(), row.weight);
    }
}

TEST(TypographyTokens, SystemFamilyIsInterWhereInstalled)
{
    if (!QFontDatabase::hasFamily(QStringLiteral("Inter")))
        GTEST_SKIP() << "Inter is not installed";
    EXPECT_EQ(CorvaneCoreUI::systemFontFamily(), QStringLiteral("Inter"));
}

TEST(TypographyTokens, FixedPitchFamilyIsDejaVuSansMonoWhateverElseIsInstalled)
{
    const QFont font =
        QZTypographyTokens::system().font(QZTextRole::body, QZTextEmphasis::standard, QZTextVariant::monospaced);
    EXPECT_EQ(font.family(), QStringLiteral("DejaVu Sans Mono"));
    // QFontInfo reports the face actually matched. This fails if Qt substitutes another family,
    // whereas the check above only reads the requested name.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("DejaVu Sans Mono"));
}

// Inter has no glyphs for the languages of East Asia that the language picker names in their own script; without a
// face that has them those names, and the whole interface in those languages, would be drawn as empty boxes.
TEST(TypographyTokens, TheScriptsInterLacksHaveAFaceToFallBackOn)
{
    for (QFontDatabase::WritingSystem script : {QFontDatabase::Japanese, QFontDatabase::SimplifiedChinese,
                                                QFontDatabase::TraditionalChinese, QFontDatabase::Korean}) {
        SCOPED_TRACE(QFontDatabase::writingSystemName(script).toStdString());
        // A non-empty list means at least one installed family covers the script.
        EXPECT_FALSE(QFontDatabase::families(script).isEmpty());
    }
}

TEST(TypographyTokens, StandardEmphasisAndVariantGiveTheRoleFontItself)
{
    const QZTypographyTokens system = QZTypographyTokens::system();
    // Standard emphasis with the default variant must give back a font equal to the role font.
    for (QZTextRole role : allTextRoles)
        EXPECT_EQ(system.font(role, QZTextEmphasis::standard), system.font(role));
}

TEST(TypographyTokens, MonospacedVariantIsTheFixedPitchFontAtTheRoleSize)
{
    const QZTypographyTokens system = QZTypographyTokens::system();
    struct Expected
    {
        QZTextRole role;
        QZTextEmphasis emphasis;
        int weight;
    };
    // Without emphasis the monospaced font keeps the role's weight. Medium gives Medium, and
    // strong gives DemiBold even on caption.
    const Expected table[] = {{QZTextRole::caption, QZTextEmphasis::standard, QFont::Normal},
                              {QZTextRole::body, QZTextEmphasis::standard, QFont::Normal},
                              {QZTextRole::title, QZTextEmphasis::standard, QFont::DemiBold},
                              {QZTextRole::display, QZTextEmphasis::standard, QFont::DemiBold},
                              {QZTextRole::body, QZTextEmphasis::medium, QFont::Medium},
                              {QZTextRole::caption, QZTextEmphasis::strong, QFont::DemiBold}};
    for (const Expected &row : table) {
        SCOPED_TRACE(int(row.role));
        const QFont font = system.font(row.role, row.emphasis, QZTextVariant::monospaced);
        // Checks the resolved face, not just the request, for fixed pitch.
        EXPECT_TRUE(QFontInfo(font).fixedPitch());
        EXPECT_EQ(font.pixelSize(), system.font(row.role).pixelSize());
        EXPECT_EQ(font.weight(), row.weight);
    }
}

TEST(TypographyTokens, EmphasisKeepsFamilyAndSizeAndOnlyChangesWeight)
{
    const QZTypographyTokens system = QZTypographyTokens::system();
    const std::pair<QZTextEmphasis, int> table[] = {{QZTextEmphasis::medium, QFont::Medium},
                                                    {QZTextEmphasis::strong, QFont::DemiBold}};
    for (const auto &[emphasis, weight] : table) {
        // body is the public token for the body role, and only its weight is changed here.
        QFont expected = system.body;
        expected.setWeight(QFont::Weight(weight));
        EXPECT_EQ(system.font(QZTextRole::body, emphasis), expected);
    }
}

TEST(TypographyTokens, ScalingBringsSizesToWholePixelsAndNeverBelowOne)
{
    struct Case
    {
        int pixelSize;
        qreal factor;
        int expected;
    };
    // Sizes round to the nearest pixel: 16 × 1.15 = 18.4 gives 18, 24 × 1.15 = 27.6 gives 28 and
    // 24 × 1.3 = 31.2 gives 31. The last two rows clamp 0.9 and 0.25 up to one pixel.
    const Case table[] = {
        {16, 1.15, 18}, {24, 1.15, 28}, {13, 1.15, 15}, {24, 0.9, 22},  {16, 0.9, 14}, {13, 0.9, 12},
        {24, 1.3, 31},  {16, 1.3, 21},  {13, 1.3, 17},  {10, 1.15, 12}, {1, 0.9, 1},   {1, 0.25, 1},
    };
    for (const Case &row : table) {
        // Packs size and factor into one traced number, so 16 at 1.15 shows as 16001.15.
        SCOPED_TRACE(row.pixelSize * 1000 + row.factor);
        EXPECT_EQ(CorvaneCoreUI::qzScaled(fontOfSize(row.pixelSize), row.factor).pixelSize(), row.expected);
    }
}

TEST(TypographyTokens, HalfPixelsRoundAwayFromZero)
{
    // 2.49 rounds down to 2, but 0.3 becomes 1 because sizes never drop below one pixel.
    const std::pair<qreal, int> table[] = {{1.5, 2}, {2.5, 3}, {2.49, 2}, {17.5, 18}, {0.3, 1}};
    for (const auto &[size, expected] : table)
        EXPECT_EQ(CorvaneCoreUI::nearestPixelSize(size), expected) << size;
}

TEST(TypographyTokens, ScaledTokensScaleEachRoleAndFactorOneKeepsThem)
{
    const QZTypographyTokens system = QZTypographyTokens::system();
    EXPECT_EQ(system.scaled(1.0), system);

    const QZTypographyTokens large = system.scaled(1.15);
    for (QZTextRole role : allTextRoles) {
        QFont expected = system.font(role);
        // Expected sizes go through the same rounding helper, so 13 × 1.15 = 14.95 becomes 15 on
        // both sides.
        expected.setPixelSize(CorvaneCoreUI::nearestPixelSize(system.font(role).pixelSize() * 1.15));
        EXPECT_EQ(large.font(role), expected);
    }
}

TEST(TypographyTokens, BaseFontFindsTheRoleOfAResolvedFont)
{
    const QZTypographyTokens base = QZTypographyTokens::system();
    const QZTypographyTokens resolved = base.scaled(1.3);
    for (QZTextRole role : allTextRoles)
        EXPECT_EQ(base.baseFont(resolved.font(role), resolved), base.font(role));
    // A 99 px font matches no resolved role, so there is no base font.
    EXPECT_EQ(base.baseFont(fontOfSize(99), resolved), std::nullopt);
}

TEST(TypographyTokens, BaseFontPrefersTheEarlierRoleWhenTwoResolvedFontsAreEqual)
{
    // Arguments run display, title, body, caption. In the resolved set title and body are both 15
    // px, and the lookup returns title, the earlier role.
    const QZTypographyTokens base{fontOfSize(30), fontOfSize(20), fontOfSize(14), fontOfSize(11)};
    const QZTypographyTokens resolved{fontOfSize(31), fontOfSize(15), fontOfSize(15), fontOfSize(12)};
    EXPECT_EQ(base.baseFont(fontOfSize(15), resolved), base.title);
}

} // namespace
