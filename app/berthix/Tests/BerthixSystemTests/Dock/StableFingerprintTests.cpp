#include <gtest/gtest.h>

#include <BerthixSystem/Dock/StableFingerprint.h>

namespace {

struct FingerprintCase
{
    const char *name;
    QString text;
    const char *expected;
};

class StableFingerprintTest : public ::testing::TestWithParam<FingerprintCase>
{
};

TEST_P(StableFingerprintTest, MatchesTheGoldenValue)
{
    EXPECT_EQ(BerthixSystem::stableFingerprint(GetParam().text), QString::fromLatin1(GetParam().expected));
}

// The values a stored session was fingerprinted with; a change here makes every stored Dock unrestorable.
INSTANTIATE_TEST_SUITE_P(
    GoldenValues, StableFingerprintTest,
    ::testing::Values(
        FingerprintCase{"empty", QString(), "cbf29ce484222325"},
        FingerprintCase{"abc", QStringLiteral("abc"), "e71fa2190541574b"},
        FingerprintCase{"emptyManagedDock", QStringLiteral("persistent=cbf29ce484222325;static-only=<absent>"),
                        "558f86d3b09590ed"},
        // Hashes the UTF-8 bytes, not UTF-16 code units.
        FingerprintCase{"nonAscii", QStringLiteral(u"é"), "0ac21707b7181e01"},
        FingerprintCase{"leadingZero", QStringLiteral("10"), "07f89207b4ba08a4"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
