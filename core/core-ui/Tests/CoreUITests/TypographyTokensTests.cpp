#include <CoreUI/Design/SystemFonts.h>
#include <CoreUI/Design/TypographyTokens.h>

#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

QFont fontOfSize(qreal pointSize)
{
    QFont font = CorvaneCoreUI::systemFont(13, QFont::Normal);
    font.setPointSizeF(pointSize);
    return font;
}

TEST(TypographyTokens, SystemFontsAreTheSystemFamilyAtTheirRoleSizes)
{
    const QZTypographyTokens system = QZTypographyTokens::system();
    struct Expected
    {
        QZTextRole role;
        qreal pointSize;
        int weight;
    };
    const Expected table[] = {{QZTextRole::display, 24, QFont::DemiBold},
                              {QZTextRole::title, 16, QFont::DemiBold},
                              {QZTextRole::body, 13, QFont::Normal},
                              {QZTextRole::caption, 10, QFont::Normal}};
    for (const Expected &row : table) {
        SCOPED_TRACE(int(row.role));
        EXPECT_EQ(system.font(row.role).family(), CorvaneCoreUI::systemFontFamily());
        EXPECT_EQ(system.font(row.role).pointSizeF(), row.pointSize);
        EXPECT_EQ(system.font(row.role).weight(), row.weight);
    }
}

TEST(TypographyTokens, SystemFamilyIsInterWhereInstalled)
{
    if (!QFontDatabase::hasFamily(QStringLiteral("Inter")))
        GTEST_SKIP() << "Inter is not installed";
    EXPECT_EQ(CorvaneCoreUI::systemFontFamily(), QStringLiteral("Inter"));
}

TEST(TypographyTokens, StandardEmphasisAndVariantGiveTheRoleFontItself)
{
    const QZTypographyTokens system = QZTypographyTokens::system();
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
    const Expected table[] = {{QZTextRole::caption, QZTextEmphasis::standard, QFont::Normal},
                              {QZTextRole::body, QZTextEmphasis::standard, QFont::Normal},
                              {QZTextRole::title, QZTextEmphasis::standard, QFont::DemiBold},
                              {QZTextRole::display, QZTextEmphasis::standard, QFont::DemiBold},
                              {QZTextRole::body, QZTextEmphasis::medium, QFont::Medium},
                              {QZTextRole::caption, QZTextEmphasis::strong, QFont::DemiBold}};
    for (const Expected &row : table) {
        SCOPED_TRACE(int(row.role));
        const QFont font = system.font(row.role, row.emphasis, QZTextVariant::monospaced);
        EXPECT_TRUE(QFontInfo(font).fixedPitch());
        EXPECT_EQ(font.pointSizeF(), system.font(row.role).pointSizeF());
        EXPECT_EQ(font.weight(), row.weight);
    }
}

TEST(TypographyTokens, EmphasisKeepsFamilyAndSizeAndOnlyChangesWeight)
{
    const QZTypographyTokens system = QZTypographyTokens::system();
    const std::pair<QZTextEmphasis, int> table[] = {{QZTextEmphasis::medium, QFont::Medium},
                                                    {QZTextEmphasis::strong, QFont::DemiBold}};
    for (const auto &[emphasis, weight] : table) {
        QFont expected = system.body;
        expected.setWeight(QFont::Weight(weight));
        EXPECT_EQ(system.font(QZTextRole::body, emphasis), expected);
    }
}

TEST(TypographyTokens, ScalingBringsSizesToTheNearestHalfPointAndNeverBelowOne)
{
    struct Case
    {
        qreal pointSize;
        qreal factor;
        qreal expected;
    };
    const Case table[] = {
        {16, 1.15, 18.5}, {24, 1.15, 27.5}, {13, 1.15, 15},  {24, 0.9, 21.5}, {16, 0.9, 14.5},
        {13, 0.9, 11.5},  {24, 1.3, 31},    {16, 1.3, 21},   {13, 1.3, 17},   {0.5, 0.9, 1},
        {0.25, 1.0, 1},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.pointSize * 1000 + row.factor);
        EXPECT_EQ(CorvaneCoreUI::qzScaled(fontOfSize(row.pointSize), row.factor).pointSizeF(), row.expected);
    }
}

TEST(TypographyTokens, HalfPointsRoundAwayFromZero)
{
    const std::pair<qreal, qreal> table[] = {{1.25, 1.5}, {1.75, 2}, {2.2, 2}, {2.3, 2.5}, {0.7, 1}};
    for (const auto &[pointSize, expected] : table)
        EXPECT_EQ(CorvaneCoreUI::nearestHalfPoint(pointSize), expected) << pointSize;
}

TEST(TypographyTokens, ScaledTokensScaleEachRoleAndFactorOneKeepsThem)
{
    const QZTypographyTokens system = QZTypographyTokens::system();
    EXPECT_EQ(system.scaled(1.0), system);

    const QZTypographyTokens large = system.scaled(1.15);
    for (QZTextRole role : allTextRoles) {
        QFont expected = system.font(role);
        expected.setPointSizeF(CorvaneCoreUI::nearestHalfPoint(system.font(role).pointSizeF() * 1.15));
        EXPECT_EQ(large.font(role), expected);
    }
}

TEST(TypographyTokens, BaseFontFindsTheRoleOfAResolvedFont)
{
    const QZTypographyTokens base = QZTypographyTokens::system();
    const QZTypographyTokens resolved = base.scaled(1.3);
    for (QZTextRole role : allTextRoles)
        EXPECT_EQ(base.baseFont(resolved.font(role), resolved), base.font(role));
    EXPECT_EQ(base.baseFont(fontOfSize(99), resolved), std::nullopt);
}

TEST(TypographyTokens, BaseFontPrefersTheEarlierRoleWhenTwoResolvedFontsAreEqual)
{
    const QZTypographyTokens base{fontOfSize(30), fontOfSize(20), fontOfSize(14), fontOfSize(11)};
    const QZTypographyTokens resolved{fontOfSize(31), fontOfSize(15), fontOfSize(15), fontOfSize(12)};
    EXPECT_EQ(base.baseFont(fontOfSize(15), resolved), base.title);
}

} // namespace
