/*
 * Tests the account localisation table. fromRaw maps only exact raw strings to keys, and each key
 * index below keyCount round-trips through rawValue and fromRaw with its own raw value and an
 * English text that is not the raw value itself. format fills its placeholders in argument order.
 */
#include <ModAccount/ModAccountL10n.h>

#include <gtest/gtest.h>

#include <QSet>

namespace {

using Key = ModAccountL10n::Key;

TEST(AccountL10nTest, KeysComeFromTheirExactRawValuesOnly)
{
    EXPECT_EQ(ModAccountL10n::fromRaw(QStringLiteral("error.invalid_code")), Key::errorInvalidCode);
    EXPECT_EQ(ModAccountL10n::fromRaw(QStringLiteral("provider.email")), Key::providerEmail);
    EXPECT_EQ(ModAccountL10n::fromRaw(QStringLiteral("error.login_service_unreachable")),
              Key::errorLoginServiceUnreachable);
    // A trailing space, an empty string, an unknown key and a changed capital all yield nothing,
    // so matching is exact and case-sensitive.
    for (const char *text : {"error.invalid_code ", "", "status.loading", "Provider.email"})
        EXPECT_EQ(ModAccountL10n::fromRaw(QString::fromLatin1(text)), std::nullopt) << text;
}

TEST(AccountL10nTest, EveryKeyHasItsOwnRawValueAndEnglishText)
{
    QSet<QString> raws;
    // Relies on the keys being numbered 0 to keyCount-1 without gaps, so the cast reaches every
    // key once.
    for (int index = 0; index < ModAccountL10n::keyCount; ++index) {
        const auto key = static_cast<Key>(index);
        const QString raw = ModAccountL10n::rawValue(key);
        raws.insert(raw);
        EXPECT_EQ(ModAccountL10n::fromRaw(raw), key) << raw.toStdString();
        EXPECT_NE(ModAccountL10n::resolve(key), raw) << raw.toStdString();
    }
    // The set reaches keyCount only if no two keys share a raw value.
    EXPECT_EQ(raws.size(), ModAccountL10n::keyCount);
}

TEST(AccountL10nTest, FormatsFillTheirArgumentsInOrder)
{
    // Integer arguments are passed as std::int64_t; 1 and 60 fill the same slot with the same
    // surrounding text.
    EXPECT_EQ(ModAccountL10n::format(Key::actionResendCountdown, {std::int64_t(1)}), QStringLiteral("Resend in 1 s"));
    EXPECT_EQ(ModAccountL10n::format(Key::actionResendCountdown, {std::int64_t(60)}), QStringLiteral("Resend in 60 s"));
    // Two arguments fill in order: the address first, then 30.
    EXPECT_EQ(
        ModAccountL10n::format(Key::messageRegistrationCodeSent, {QStringLiteral("ada@example.com"), std::int64_t(30)}),
        QStringLiteral("We sent a verification code to ada@example.com. It is valid for 30 min."));
}

} // namespace
