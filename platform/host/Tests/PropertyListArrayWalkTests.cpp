#include <HostPlatform/PropertyListCodec.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdint>

// The property-list library finds an item by its position by walking the array from its first item whenever the
// array was read from a binary list. Every such look-up the codec makes passes through here first, and counts the
// items the library walks for it: the codec's cost of reading an array, without measuring time.
namespace {
std::atomic<std::uint64_t> itemsWalkedByPosition{0};
}

extern "C" void *plist_array_get_item(void *node, std::uint32_t position)
{
    using Lookup = void *(*)(void *, std::uint32_t);
    static const auto library = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "plist_array_get_item"));
    itemsWalkedByPosition += std::uint64_t(position) + 1;
    return library(node, position);
}

namespace {

using HostPlatform::PropertyList;
using HostPlatform::PropertyListCodec;
using HostPlatform::PropertyListFormat;

TEST(PropertyListArrayWalkTest, ReadingABinaryArrayWalksEachItemOnce)
{
    // A Dock of many tiles is one long array; read item by item from the start, it cost items² / 2 steps.
    constexpr int items = 20'000;
    PropertyList::Array tiles;
    for (int item = 0; item < items; ++item)
        tiles.push_back(PropertyList::integer(item));
    const QByteArray binary = PropertyListCodec::encode(PropertyList(tiles), PropertyListFormat::Binary);

    itemsWalkedByPosition = 0;
    const PropertyList decoded = PropertyListCodec::decode(binary);

    EXPECT_LE(itemsWalkedByPosition.load(), std::uint64_t(items));
    ASSERT_TRUE(decoded.asArray());
    ASSERT_EQ(decoded.asArray()->size(), std::size_t(items));
    EXPECT_EQ(decoded.asArray()->front(), PropertyList::integer(0));
    EXPECT_EQ(decoded.asArray()->at(12'345), PropertyList::integer(12'345));
    EXPECT_EQ(decoded.asArray()->back(), PropertyList::integer(items - 1));
}

} // namespace
