/*
 * Checks the icon style catalogue. Every style converts to a distinct raw text and back, and only
 * exact raw text is recognised. mono is the only line-art style and is left out of the offered
 * list. The full list holds sixteen styles and the offered list fifteen; each test asserts these
 * counts before relying on them.
 */
#include <QtCore/QSet>

#include <gtest/gtest.h>

#include <BerthixDomain/IconStyle.h>

using namespace Qt::StringLiterals;

namespace {

TEST(IconStyle, RawValuesTurnBackIntoTheirStyles)
{
    ASSERT_EQ(allIconStyles().size(), 16);
    QSet<QString> rawValues;
    for (const BerthixIconStyleID style : allIconStyles()) {
        rawValues.insert(toRaw(style));
        EXPECT_EQ(berthixIconStyleIDFromRaw(toRaw(style)), style);
    }
    // The set of raw values also reaching 16 means no two styles share one.
    EXPECT_EQ(rawValues.size(), 16);
    EXPECT_EQ(toRaw(BerthixIconStyleID::lavenderHaze), u"palette_lavender_haze"_s);
    EXPECT_EQ(berthixIconStyleIDFromRaw(u"palette_sakura"_s), BerthixIconStyleID::sakura);
    EXPECT_EQ(berthixIconStyleIDFromRaw(u"line_mono"_s), BerthixIconStyleID::mono);
}

TEST(IconStyle, OnlyExactRawValuesAreRecognised)
{
    // Changed case, a missing prefix, surrounding spaces, the empty string and the bare word mono
    // all fail, so parsing neither trims nor ignores case.
    for (const QString &text : {u"Palette_sakura"_s, u"PALETTE_SAKURA"_s, u"sakura"_s, u"palette_sakura "_s,
                                u" palette_sakura"_s, u""_s, u"mono"_s}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(berthixIconStyleIDFromRaw(text));
    }
}

TEST(IconStyle, MonoIsTheOnlyLineArtStyleAndIsNotOffered)
{
    // The offered list keeps its own order, starting with roseGold and ending with berryWine.
    const QList<BerthixIconStyleID> &available = availableIconStyles();
    ASSERT_EQ(available.size(), 15);
    EXPECT_EQ(available.first(), BerthixIconStyleID::roseGold);
    EXPECT_EQ(available.last(), BerthixIconStyleID::berryWine);
    EXPECT_FALSE(available.contains(BerthixIconStyleID::mono));
    // For each style, being mono decides the category, the availability and whether the raw value
    // lacks the palette_ prefix; mono's raw value is line_mono.
    for (const BerthixIconStyleID style : allIconStyles()) {
        const bool isMono = style == BerthixIconStyleID::mono;
        EXPECT_EQ(category(style), isMono ? BerthixIconStyleCategory::lineArt : BerthixIconStyleCategory::palette);
        EXPECT_EQ(isAvailable(style), !isMono);
        EXPECT_EQ(toRaw(style).startsWith(u"palette_"_s), !isMono);
    }
}

} // namespace
