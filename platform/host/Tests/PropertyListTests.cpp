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
    dictionary.set(QStringLiteral("b"), text("replaced"));
    EXPECT_EQ(dictionary.keys(), (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_EQ(*dictionary.value(QStringLiteral("b")), text("replaced"));

    EXPECT_TRUE(dictionary.remove(QStringLiteral("a")));
    EXPECT_FALSE(dictionary.remove(QStringLiteral("a")));
    EXPECT_EQ(dictionary.keys(), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(dictionary.value(QStringLiteral("a")), nullptr);
}

TEST(PropertyListDictionary, RepeatedKeyKeepsItsFirstPlaceAndLastValue)
{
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
    EXPECT_EQ(PropertyList().type(), PropertyListType::Dictionary);
    EXPECT_EQ(text("").asText(), QString());
}

} // namespace
