/*
 * Checks BerthixIconPhysicalSnapshot's property-list round trip: absent optional fields are left
 * out of the encoding, binary data and unusual paths survive the binary codec, and the flag is
 * required.
 */
#include <BerthixSystem/Icons/BerthixIconPhysicalSnapshot.h>

#include <BerthixDomain/DecodingError.h>
#include <HostPlatform/PropertyListCodec.h>

#include <gtest/gtest.h>

using HostPlatform::PropertyList;

namespace {

TEST(IconPhysicalSnapshotTest, AbsentDataIsLeftOutAndTheFlagIsRequired)
{
    const BerthixIconPhysicalSnapshot bare{false, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    const PropertyList encoded = bare.toPropertyList();
    // With every optional field absent, the encoded dictionary holds the flag alone.
    EXPECT_EQ(encoded.asDictionary()->keys(), QStringList({QStringLiteral("hadCustomIcon")}));
    EXPECT_EQ(BerthixIconPhysicalSnapshot::fromPropertyList(encoded), bare);

    // The bytes carry embedded NULs and the path a "../..", and both must come back unchanged.
    const BerthixIconPhysicalSnapshot full{true, QByteArray("\x00\x01tiff", 6), QStringLiteral("abc"),
                                           QStringLiteral("../../Icon.png"), QByteArray("user's\0 file", 12)};
    const QByteArray binary =
        HostPlatform::PropertyListCodec::encode(full.toPropertyList(), HostPlatform::PropertyListFormat::Binary);
    EXPECT_EQ(BerthixIconPhysicalSnapshot::fromPropertyList(HostPlatform::PropertyListCodec::decode(binary)), full);

    PropertyList::Dictionary withoutFlag;
    withoutFlag.set(QStringLiteral("fingerprint"), PropertyList::text(QStringLiteral("abc")));
    // Other keys being present does not help; a missing flag is a DecodingError.
    EXPECT_THROW(BerthixIconPhysicalSnapshot::fromPropertyList(withoutFlag), BerthixDomain::DecodingError);
}

} // namespace
