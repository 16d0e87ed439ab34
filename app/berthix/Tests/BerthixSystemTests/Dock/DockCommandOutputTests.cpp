/*
 * Checks the parsers that turn Dock command output into values. kickstartProcessIdentifier looks
 * at whitespace-separated words: the first word that parses as a whole signed 32-bit number
 * decides the result, and a number that is not positive gives nothing. listedProcessIdentifiers
 * reads one identifier per line. failureMessage turns standard error into a trimmed message. Any
 * of these fed bytes that are not valid UTF-8 gives no number, or a fixed message.
 */
#include <gtest/gtest.h>
#include <optional>

#include <BerthixSystem/Dock/DockCommandOutput.h>

namespace {

using namespace BerthixSystem::DockCommandOutput;

// One table row: the raw output, the identifier expected from it or nullopt when none may be
// found, and the name given to the generated test.
struct KickstartCase
{
    const char *name;
    QByteArray output;
    std::optional<std::int32_t> expected;
};

class KickstartOutputTest : public ::testing::TestWithParam<KickstartCase>
{
};

TEST_P(KickstartOutputTest, FindsTheFirstNumberWhenItIsUsable)
{
    EXPECT_EQ(kickstartProcessIdentifier(GetParam().output), GetParam().expected);
}

// Traces: in "service started\tpid 42 ok" the words before 42 are skipped, giving 42.
// "99999999999" is too large for 32 bits, so it counts as a word and 17 wins. In "0 12345" the 0
// is the first number, and because it is not positive the later 12345 is never reached.
INSTANTIATE_TEST_SUITE_P(Outputs, KickstartOutputTest,
                         ::testing::Values(KickstartCase{"plainNumber", "12345\n", 12345},
                                           KickstartCase{"afterWords", "service started\tpid 42 ok", 42},
                                           KickstartCase{"explicitPlus", "+7", 7},
                                           KickstartCase{"zeroHidesLaterNumber", "0 12345", std::nullopt},
                                           KickstartCase{"negativeHidesLaterNumber", "-5\n12345", std::nullopt},
                                           KickstartCase{"onlyWords", "no such service", std::nullopt},
                                           KickstartCase{"empty", "", std::nullopt},
                                           KickstartCase{"outOfRangeIsAWord", "99999999999 17", 17},
                                           KickstartCase{"mixedWordIsNotANumber", "12a 9", 9},
                                           KickstartCase{"notUtf8", QByteArray("12345 \xff", 7), std::nullopt}),
                         [](const auto &info) { return std::string(info.param.name); });

// The whole text must be the number. Both 32-bit bounds are accepted, one past the maximum is
// rejected, and so are a lone sign and an inner space.
TEST(DockCommandOutput, ParsesWholeSigned32BitNumbersOnly)
{
    EXPECT_EQ(parseInt32(u"2147483647"), 2147483647);
    EXPECT_EQ(parseInt32(u"-2147483648"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(parseInt32(u"2147483648"), std::nullopt);
    EXPECT_EQ(parseInt32(u"-"), std::nullopt);
    EXPECT_EQ(parseInt32(u"+"), std::nullopt);
    EXPECT_EQ(parseInt32(u"1 2"), std::nullopt);
    EXPECT_EQ(parseInt32(u"٣"), std::nullopt); // digits of other scripts are not decimal digits here
}

TEST(DockCommandOutput, ListsProcessIdentifiersLineByLine)
{
    // Traced: "101\r\n" still gives 101, so a trailing carriage return is dropped. " 303" is
    // rejected because of its leading space. The U+2028 line separator between 404 and 505 splits
    // them like a newline. The empty line and "not-a-pid" are skipped.
    const QByteArray output = "101\r\n202\n\nnot-a-pid\n 303\n404\xe2\x80\xa8"
                              "505\n";
    EXPECT_EQ(listedProcessIdentifiers(output), (QSet<std::int32_t>{101, 202, 404, 505}));
    // A single invalid byte empties the whole result, even though the line "1" is valid.
    EXPECT_TRUE(listedProcessIdentifiers(QByteArray("1\n\xff\n", 4)).isEmpty());
}

TEST(DockCommandOutput, FailureMessageIsTrimmedStandardError)
{
    EXPECT_EQ(failureMessage("  Domain com.apple.dock does not exist\n"),
              QStringLiteral("Domain com.apple.dock does not exist"));
    // Empty standard error gives an empty message, while undecodable bytes give the fixed text
    // below.
    EXPECT_EQ(failureMessage(""), QString());
    EXPECT_EQ(failureMessage(QByteArray("\xff\xfe", 2)), QStringLiteral("Dock command failed"));
}

} // namespace
