/*
 * Tests for the canonical-text helpers, which treat Unicode canonically equivalent strings as the
 * same text for equality, hashing, container keys and ordering, while keeping the given text
 * unchanged. Equality stays case-sensitive and compares whole texts. Ordering is by code point.
 */
#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QSet>

#include <gtest/gtest.h>

#include <unordered_map>

#include <BerthixDomain/CanonicalText.h>

using namespace BerthixDomain;
using namespace Qt::StringLiterals;

namespace {

const QString composed = u"Caf\u00e9 R\u00e9sum\u00e9"_s; // NFC
const QString decomposed = u"Cafe\u0301 Re\u0301sume\u0301"_s; // NFD

TEST(CanonicalText, CanonicallyEquivalentTextsCompareHashAndLookUpAlike)
{
    ASSERT_NE(composed, decomposed) << "the two forms must differ as code units for this test to mean anything";
    EXPECT_TRUE(textEquals(composed, decomposed));
    // Equal texts must hash alike with a seed other than zero too.
    EXPECT_EQ(textHash(composed, 7), textHash(decomposed, 7));
    EXPECT_EQ(CanonicalText(composed), CanonicalText(decomposed));
    EXPECT_EQ(compareCodePoints(composed, decomposed), std::weak_ordering::equivalent);

    const TextSet set{composed};
    EXPECT_TRUE(set.contains(decomposed));

    TextMap<int> hashed;
    hashed.insert(decomposed, 1);
    EXPECT_EQ(hashed.value(composed), 1);

    // Two inserts of the equivalent forms leave a single key, so the ordering treats them as one.
    QMap<CanonicalText, int> ordered;
    ordered.insert(composed, 1);
    ordered.insert(decomposed, 2);
    EXPECT_EQ(ordered.size(), 1);

    // This compiles only because a std::hash is provided for CanonicalText.
    std::unordered_map<CanonicalText, int> standard{{composed, 1}};
    EXPECT_EQ(standard.count(decomposed), 1u);
}

// The canonical form is used only for comparison: the stored and returned text stays in its
// decomposed bytes.
TEST(CanonicalText, KeepsTheGivenTextByteForByte)
{
    const TextSet set{decomposed};
    EXPECT_EQ(set.begin()->text().toUtf8(), decomposed.toUtf8());
    EXPECT_EQ(CanonicalText(decomposed).text().toUtf8(), decomposed.toUtf8());
}

TEST(CanonicalText, EqualityIsWholeTextAndCaseSensitive)
{
    struct Case
    {
        QString lhs;
        QString rhs;
        bool equal;
    };
    const Case cases[] = {
        {u"Safari"_s, u"Safari"_s, true},
        {u"Safari"_s, u"safari"_s, false},
        {u"Safari"_s, u"Safari "_s, false},
        {u"Safari"_s, u"Safar"_s, false},
        {u""_s, u""_s, true},
        // A singleton decomposition: the Kelvin sign is canonically the letter K, ASCII on one side only.
        {u"\u212A"_s, u"K"_s, true},
        {u"\u00e9"_s, u"e"_s, false},
    };
    // Each pair is checked in both directions. Hashes are compared only for equal pairs, since
    // unequal texts may share a hash.
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.lhs + u" vs "_s + c.rhs).toStdString());
        EXPECT_EQ(textEquals(c.lhs, c.rhs), c.equal);
        EXPECT_EQ(textEquals(c.rhs, c.lhs), c.equal);
        if (c.equal) {
            EXPECT_EQ(textHash(c.lhs), textHash(c.rhs));
        }
    }
}

TEST(CanonicalText, OptionalsAndListsCompareAsTexts)
{
    // No value equals only no value, and never the empty string.
    EXPECT_TRUE(textEquals(std::optional<QString>(), std::optional<QString>()));
    EXPECT_FALSE(textEquals(std::optional<QString>(), std::optional<QString>(u""_s)));
    EXPECT_TRUE(textEquals(std::optional<QString>(composed), std::optional<QString>(decomposed)));
    // Lists compare element by element, so order and length both count.
    EXPECT_TRUE(textListsEqual({composed, u"a"_s}, {decomposed, u"a"_s}));
    EXPECT_FALSE(textListsEqual({u"a"_s, composed}, {decomposed, u"a"_s}));
    EXPECT_FALSE(textListsEqual({u"a"_s}, {u"a"_s, u"a"_s}));
}

TEST(CanonicalText, MapsCompareKeysAndValuesAsTexts)
{
    TextMap<QString> lhs{{composed, composed}, {u"b"_s, u"2"_s}};
    TextMap<QString> rhs{{u"b"_s, u"2"_s}, {decomposed, decomposed}};
    // Map equality ignores insertion order. The later insert replaces the value under "b", and the
    // extra key "c" breaks equality.
    EXPECT_TRUE(textMapsEqual(lhs, rhs));
    rhs.insert(u"b"_s, u"3"_s);
    EXPECT_FALSE(textMapsEqual(lhs, rhs));
    rhs.insert(u"b"_s, u"2"_s);
    rhs.insert(u"c"_s, u"2"_s);
    EXPECT_FALSE(textMapsEqual(lhs, rhs));
}

TEST(CanonicalText, OrdersByCodePointNotByLocaleOrCodeUnit)
{
    struct Case
    {
        QString lower;
        QString higher;
    };
    // "Z" before "a" shows that uppercase sorts below lowercase, as in raw code points and unlike
    // a locale. "a" before "ab" shows that a prefix sorts first.
    const Case cases[] = {
        {u"Z"_s, u"a"_s},
        {u"B"_s, u"b"_s},
        {u"a"_s, u"ab"_s},
        {u"z"_s, u"\u00e9"_s},
        // U+FF21 sorts before U+1F600 by code point, although its UTF-16 unit is above the surrogates.
        {u"\uFF21"_s, u"\U0001F600"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.lower + u" < "_s + c.higher).toStdString());
        EXPECT_EQ(compareCodePoints(c.lower, c.higher), std::weak_ordering::less);
        EXPECT_EQ(compareCodePoints(c.higher, c.lower), std::weak_ordering::greater);
    }
}

} // namespace
