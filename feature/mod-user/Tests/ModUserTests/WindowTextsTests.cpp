/*
 * Checks that the standard logout and deletion confirmations build their title and message from
 * the given name and note, and that localisation keys map to and from their raw values exactly.
 */
#include <ModUser/ModUserAccountWindowConfiguration.h>
#include <ModUser/ModUserL10n.h>

#include <gtest/gtest.h>

namespace {

using Key = ModUserL10n::Key;

TEST(AccountWindowConfiguration, StandardConfirmationsFillTheirTexts)
{
    const auto logout = ModUserAccountLogoutConfirmationConfiguration::standard(QStringLiteral("Berthix"),
                                                                                QStringLiteral("Profiles stay."));
    EXPECT_EQ(logout.title, QStringLiteral("Log out of Berthix?"));
    EXPECT_EQ(logout.message, QStringLiteral("You can sign in again at any time. Profiles stay."));
    // Comparing pairs checks both button titles in one assertion, each against the resolved text
    // of its key.
    EXPECT_EQ(std::make_pair(logout.confirmTitle, logout.cancelTitle),
              std::make_pair(ModUserL10n::resolve(Key::logout), ModUserL10n::resolve(Key::cancel)));
    const auto deletion = ModUserAccountDeletionConfirmationConfiguration::standard(QStringLiteral("Berthix"),
                                                                                    QStringLiteral("Profiles stay."));
    EXPECT_EQ(deletion.title, QStringLiteral("Delete your Berthix account?"));
    EXPECT_EQ(deletion.confirmTitle, ModUserL10n::resolve(Key::deleteAccount));
}

TEST(UserL10n, KeysComeFromTheirExactRawValuesOnly)
{
    EXPECT_EQ(ModUserL10n::fromRaw(QStringLiteral("status.loading")), Key::statusLoading);
    // A trailing space, an empty string and an unknown raw value must each give std::nullopt;
    // streaming `raw` names the failing input.
    for (const char *raw : {"status.loading ", "", "error.invalid_code"})
        EXPECT_EQ(ModUserL10n::fromRaw(QString::fromLatin1(raw)), std::nullopt) << raw;
    // Walks every index from 0 to keyCount - 1, so each key must round-trip through rawValue() and
    // fromRaw().
    for (int index = 0; index < ModUserL10n::keyCount; ++index) {
        const auto key = static_cast<Key>(index);
        EXPECT_EQ(ModUserL10n::fromRaw(ModUserL10n::rawValue(key)), key);
        // The resolved text must differ from the raw key, so a key whose text falls back to its
        // raw value fails here.
        EXPECT_NE(ModUserL10n::resolve(key), ModUserL10n::rawValue(key));
    }
}

} // namespace
