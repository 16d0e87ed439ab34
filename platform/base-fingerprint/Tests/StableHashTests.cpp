#include <gtest/gtest.h>

#include <BaseFingerprint/StableHash.h>

namespace {

using namespace BaseFingerprint;

struct HashCase
{
    const char *name;
    QByteArray bytes;
    const char *padded;
    const char *unpadded;
};

class StableHashTest : public ::testing::TestWithParam<HashCase>
{
};

TEST_P(StableHashTest, MatchesTheGoldenValueInBothTextForms)
{
    EXPECT_EQ(paddedStableHashText(GetParam().bytes), QString::fromLatin1(GetParam().padded));
    EXPECT_EQ(stableHashText(GetParam().bytes), QString::fromLatin1(GetParam().unpadded));
}

// Stored Dock sessions, icon snapshots and thumbnail names were made with these values; a change here makes every
// stored Dock unrestorable and every cached file unfindable.
INSTANTIATE_TEST_SUITE_P(GoldenValues, StableHashTest,
                         ::testing::Values(HashCase{"empty", QByteArray(), "cbf29ce484222325", "cbf29ce484222325"},
                                           HashCase{"abc", "abc", "e71fa2190541574b", "e71fa2190541574b"},
                                           HashCase{"foobar", "foobar", "85944171f73967e8", "85944171f73967e8"},
                                           HashCase{"emptyManagedDock",
                                                    "persistent=cbf29ce484222325;static-only=<absent>",
                                                    "558f86d3b09590ed", "558f86d3b09590ed"},
                                           // Bytes, not UTF-16 code units: "é" in UTF-8.
                                           HashCase{"nonAscii", "\xc3\xa9", "0ac21707b7181e01", "ac21707b7181e01"},
                                           HashCase{"leadingZero", "10", "07f89207b4ba08a4", "7f89207b4ba08a4"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
