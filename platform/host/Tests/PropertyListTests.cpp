/*
 * Checks the in-memory PropertyList value and its ordered PropertyListDictionary. Dictionaries
 * keep keys in the order they were first set, replacing a value keeps its place, and removing a
 * key and setting it again moves it to the end. The index that large dictionaries use for look-ups
 * must stay in step through edits, copies and fromEntries. Equality compares structure and type,
 * ignoring dictionary key order but not array order, and each typed accessor answers only for its
 * own type.
 */
#include <HostPlatform/PropertyList.h>

#include <gtest/gtest.h>

namespace {

using HostPlatform::PropertyList;
using HostPlatform::PropertyListDictionary;
using HostPlatform::PropertyListEntry;
using HostPlatform::PropertyListType;

PropertyList text(const char *value)
{
    return PropertyList::text(QString::fromUtf8(value));
}

TEST(PropertyListDictionary, KeepsTheOrderKeysWereFirstSetIn)
{
    PropertyListDictionary dictionary;
    dictionary.set(QStringLiteral("b"), PropertyList::integer(1));
    dictionary.set(QStringLiteral("a"), PropertyList::integer(2));
    dictionary.set(QStringLiteral("c"), PropertyList::integer(3));
    // Setting an existing key replaces its value but keeps its first position.
    dictionary.set(QStringLiteral("b"), text("replaced"));
    EXPECT_EQ(dictionary.keys(), (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_EQ(*dictionary.value(QStringLiteral("b")), text("replaced"));

    // remove returns whether the key was there, so a second removal of the same key gives false.
    EXPECT_TRUE(dictionary.remove(QStringLiteral("a")));
    EXPECT_FALSE(dictionary.remove(QStringLiteral("a")));
    EXPECT_EQ(dictionary.keys(), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(dictionary.value(QStringLiteral("a")), nullptr);
}

// Large dictionaries find their keys through an index; every edit must keep it in step with the entries.
TEST(PropertyListDictionary, LargeDictionariesFindEveryKeyThroughSetsRemovalsAndCopies)
{
    PropertyListDictionary dictionary;
    QStringList expectedKeys;
    for (int key = 0; key < 40; ++key) {
        dictionary.set(QStringLiteral("k%1").arg(key), PropertyList::integer(key));
        expectedKeys.append(QStringLiteral("k%1").arg(key));
    }
    // The removals hit the first, middle and last keys, then one near the front, so entries both
    // before and after each gap must still be found.
    for (const int removed : {0, 17, 39, 5}) {
        EXPECT_TRUE(dictionary.remove(QStringLiteral("k%1").arg(removed)));
        expectedKeys.removeOne(QStringLiteral("k%1").arg(removed));
    }
    dictionary.set(QStringLiteral("k20"), text("replaced"));
    // k17 was removed earlier, so setting it again places it at the end, not back at its old
    // position.
    dictionary.set(QStringLiteral("k17"), text("back at the end"));
    expectedKeys.append(QStringLiteral("k17"));
    // Shrinking below the indexed size and growing past it again.
    for (int key = 1; key < 30; ++key) {
        if (key != 5 && key != 17)
            dictionary.remove(QStringLiteral("k%1").arg(key));
    }
    for (int key = 1; key < 30; ++key) {
        if (key != 5 && key != 17)
            expectedKeys.removeOne(QStringLiteral("k%1").arg(key));
    }
    for (int key = 100; key < 120; ++key) {
        dictionary.set(QStringLiteral("k%1").arg(key), PropertyList::integer(key));
        expectedKeys.append(QStringLiteral("k%1").arg(key));
    }

    // The copy must carry an index of its own that points into its own entries, which the pointer
    // comparison below checks for both.
    const PropertyListDictionary copy = dictionary;
    for (const PropertyListDictionary *each :
         std::initializer_list<const PropertyListDictionary *>{&dictionary, &copy}) {
        EXPECT_EQ(each->keys(), expectedKeys);
        for (const QString &key : expectedKeys) {
            ASSERT_NE(each->value(key), nullptr) << key.toStdString();
            // value must return the address of the stored entry itself, at the same position keys
            // reports, not a copy.
            EXPECT_EQ(each->value(key), &each->entries()[std::size_t(expectedKeys.indexOf(key))].value);
        }
        for (const char *gone : {"k0", "k1", "k5", "k20", "k39", "k99"})
            EXPECT_FALSE(each->contains(QString::fromLatin1(gone))) << gone;
        EXPECT_EQ(*each->value(QStringLiteral("k17")), text("back at the end"));
    }
    EXPECT_EQ(PropertyListDictionary::fromEntries(std::vector(copy.entries())), dictionary);
}

TEST(PropertyListDictionary, RepeatedKeyKeepsItsFirstPlaceAndLastValue)
{
    // fromEntries treats a repeated key like set: the first x keeps its place, and its value
    // becomes the later 3.
    const PropertyListDictionary dictionary = PropertyListDictionary::fromEntries({
        {QStringLiteral("x"), PropertyList::integer(1)},
        {QStringLiteral("y"), PropertyList::integer(2)},
        {QStringLiteral("x"), PropertyList::integer(3)},
    });
    EXPECT_EQ(dictionary.keys(), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_EQ(dictionary.value(QStringLiteral("x"))->asInteger(), 3);
}

TEST(PropertyList, EqualityIsStructuralAndIgnoresKeyOrder)
{
    PropertyListDictionary first;
    first.set(QStringLiteral("a"), PropertyList::integer(1));
    first.set(QStringLiteral("b"), PropertyList::Array{text("x"), PropertyList::boolean(true)});
    PropertyListDictionary second;
    second.set(QStringLiteral("b"), PropertyList::Array{text("x"), PropertyList::boolean(true)});
    second.set(QStringLiteral("a"), PropertyList::integer(1));
    EXPECT_EQ(PropertyList(first), PropertyList(second));

    second.set(QStringLiteral("b"), PropertyList::Array{PropertyList::boolean(true), text("x")});
    EXPECT_NE(PropertyList(first), PropertyList(second)) << "arrays compare in order";

    // Values of different types never compare equal, even when they read as the same number.
    EXPECT_NE(PropertyList::integer(1), PropertyList::real(1.0));
    EXPECT_NE(PropertyList::integer(1), PropertyList::boolean(true));
    EXPECT_NE(PropertyList(PropertyList::Array{}), PropertyList(PropertyListDictionary{}));
    EXPECT_EQ(PropertyList::data(QByteArray("\x00\x01", 2)), PropertyList::data(QByteArray("\x00\x01", 2)));
}

TEST(PropertyList, AccessorsAnswerOnlyForTheirOwnType)
{
    const PropertyList integer = PropertyList::integer(-7);
    EXPECT_EQ(integer.type(), PropertyListType::Integer);
    EXPECT_EQ(integer.asInteger(), -7);
    EXPECT_FALSE(integer.asReal());
    EXPECT_FALSE(integer.asBoolean());
    EXPECT_EQ(integer.asDictionary(), nullptr);
    // A PropertyList built with no arguments is an empty dictionary.
    EXPECT_EQ(PropertyList().type(), PropertyListType::Dictionary);
    EXPECT_EQ(text("").asText(), QString());
}

} // namespace
