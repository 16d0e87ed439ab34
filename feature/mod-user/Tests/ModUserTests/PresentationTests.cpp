/*
 * Table-driven checks of how account state becomes displayed text. ModUserAccountPresentation maps
 * a status, an optional session and an optional failure, plus whether a sign-in provider exists,
 * to status and account lines, an identity status with its tone, and which of sign-in, refresh and
 * logout are offered. Without a nickname the account line masks the number to its last six
 * user-perceived characters. ModUserIdentityPresentation::resolve picks the bar's title, status,
 * tone, avatar and initial, falling back to the product name. Expected texts come from
 * ModUserL10n, so the tests follow whatever the strings resolve to.
 */
#include <ModUser/ModUserAccountPresentation.h>
#include <ModUser/ModUserAccountWindowConfiguration.h>
#include <ModUser/ModUserIdentityPresentation.h>
#include <ModUser/ModUserL10n.h>

#include <gtest/gtest.h>

namespace {

using Key = ModUserL10n::Key;
using Status = ModAccountStatus;
using Tone = QZStatusTone;

QString text(Key key)
{
    // Returns the resolved text for the key, so the expected values are not tied to one wording.
    return ModUserL10n::resolve(key);
}

ModAccountSession session(const QString &accountNo, const QString &nickname, std::optional<QUrl> avatar = std::nullopt)
{
    // Provider, token and the EMAIL method are fixed; the method shows up in the Signed in with
    // EMAIL status line.
    return {QStringLiteral("berthix"), accountNo, QStringLiteral("token"), QStringLiteral("EMAIL"), nickname, avatar};
}

ModAccountState state(Status status, std::optional<ModAccountSession> session = std::nullopt,
                      std::optional<ModAccountClientError> failure = std::nullopt)
{
    // The third field is always left empty by this helper.
    return {status, std::move(session), std::nullopt, std::move(failure)};
}

TEST(AccountPresentation, StatesGiveTheirTextsToneAndActions)
{
    const ModAccountSession ada = session(QStringLiteral("1001"), QStringLiteral("Ada"));
    struct Expected
    {
        QString status;
        QString account;
        QString identityStatus;
        Tone identityStatusTone;
        bool canSignIn;
        bool canRefresh;
        bool canLogout;
    };
    struct Row
    {
        const char *name;
        ModAccountState state;
        bool provider;
        Expected expected;
    };
    const QString signedOutAccount = text(Key::accountSignedOut);
    // Signed out, a provider allows sign-in with a warning tone; without one the tone is neutral
    // and sign-in is off. Loading turns off all three actions. A failure turns a ready session's
    // success tone to warning. Offline keeps the session, so logout stays offered. Ready without a
    // session allows refresh only. A nickname of one blank is shown as it is, unlike the identity
    // title.
    const QList<Row> rows{
        {"signed out with a provider",
         state(Status::signedOut),
         true,
         {text(Key::statusSignedOut), signedOutAccount, text(Key::identitySignedOut), Tone::warning, true, true,
          false}},
        {"signed out without a provider",
         state(Status::signedOut),
         false,
         {text(Key::statusSignedOut), signedOutAccount, text(Key::identitySignedOut), Tone::neutral, false, true,
          false}},
        {"loading with a session",
         state(Status::loading, ada),
         true,
         {text(Key::statusLoading), QStringLiteral("Ada"), text(Key::identitySignedIn), Tone::info, false, false,
          false}},
        {"ready with a failure",
         state(Status::ready, ada, ModAccountClientError::Kind::timedOut),
         true,
         {QStringLiteral("Signed in with EMAIL"), QStringLiteral("Ada"), text(Key::identitySignedIn), Tone::warning,
          false, true, true}},
        {"ready without a session",
         state(Status::ready),
         false,
         {text(Key::statusReadyAnonymous), signedOutAccount, text(Key::identitySignedOut), Tone::neutral, false, true,
          false}},
        {"offline keeping its session",
         state(Status::offline, session(QStringLiteral("12345678901"), QString())),
         true,
         {text(Key::statusOffline), QStringLiteral("Account …678901"), text(Key::identitySignedIn), Tone::warning,
          false, true, true}},
        {"a short account number",
         state(Status::ready, session(QStringLiteral("123"), QString())),
         true,
         {QStringLiteral("Signed in with EMAIL"), QStringLiteral("Account …123"), text(Key::identitySignedIn),
          Tone::success, false, true, true}},
        {"a nickname of one blank",
         state(Status::ready, session(QStringLiteral("1001"), QStringLiteral(" "))),
         true,
         {QStringLiteral("Signed in with EMAIL"), QStringLiteral(" "), text(Key::identitySignedIn), Tone::success,
          false, true, true}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The second argument says whether a sign-in provider is present.
        const ModUserAccountPresentation presentation(row.state, row.provider);
        EXPECT_EQ(presentation.status, row.expected.status);
        EXPECT_EQ(presentation.account, row.expected.account);
        EXPECT_EQ(presentation.identityStatus, row.expected.identityStatus);
        EXPECT_EQ(presentation.identityStatusTone, row.expected.identityStatusTone);
        // The three flags are compared as one tuple, so a mismatch prints all of them together.
        EXPECT_EQ(std::make_tuple(presentation.canSignIn, presentation.canRefresh, presentation.canLogout),
                  std::make_tuple(row.expected.canSignIn, row.expected.canRefresh, row.expected.canLogout));
    }
}

TEST(AccountPresentation, AccountNumbersAreMaskedByUserPerceivedCharacters)
{
    // Letters with combining accents and flags of two code points each: every one counts as one character.
    const QString accented = QStringLiteral("a\u0301b\u0301c\u0301d\u0301e\u0301f\u0301");
    const QString flags = QStringLiteral("🇩🇪🇫🇷🇮🇹🇯🇵🇺🇸🇧🇷");
    // Each number carries extra leading characters, so only the trailing six survive: five digits
    // before six accented letters of twelve code units, and one flag before six flags of two code
    // points each. Counting code units would split a letter from its accent or a flag in half.
    for (const auto &[number, masked] : QList<std::pair<QString, QString>>{
             {QStringLiteral("98765") + accented, accented},
             {QStringLiteral("🇨🇦") + flags, flags},
         }) {
        const ModUserAccountPresentation presentation(state(Status::ready, session(number, QString())), true);
        // The expectation is built with the same format key, so only the masked part is under
        // test.
        EXPECT_EQ(presentation.account, ModUserL10n::format(Key::accountMasked, {masked})) << masked.toStdString();
    }
}

TEST(IdentityPresentation, ResolvesTitleStatusToneAndInitial)
{
    const QUrl avatar(QStringLiteral("https://example.com/ada.png"));
    const QString product = QStringLiteral("Berthix");
    struct Row
    {
        const char *name;
        ModAccountState state;
        bool provider;
        ModUserIdentityPresentation expected;
    };
    // Without a provider the title is the product even with a nickname, the status is empty and
    // the avatar is kept. A blank nickname also falls back to the product. Loading trims " ßeta "
    // and upper-cases its initial to SS, the full case mapping of ß. Offline without a session
    // joins the offline and signed-out texts with a middle dot. A failure with a ready session
    // gives a warning tone.
    const QList<Row> rows{
        {"no provider",
         state(Status::ready, session(QStringLiteral("1"), QStringLiteral("Ada"), avatar)),
         false,
         {product, QString(), Tone::success, avatar, QStringLiteral("B")}},
        {"signed out",
         state(Status::signedOut),
         true,
         {text(Key::accountAccess), text(Key::identitySignedOut), Tone::warning, std::nullopt,
          ModUserIdentityPresentation::initial(text(Key::accountAccess))}},
        {"ready with a blank nickname",
         state(Status::ready, session(QStringLiteral("1"), QStringLiteral("  "))),
         true,
         {product, text(Key::identitySignedIn), Tone::success, std::nullopt, QStringLiteral("B")}},
        {"loading",
         state(Status::loading, session(QStringLiteral("1"), QStringLiteral(" ßeta "), avatar)),
         true,
         {QStringLiteral("ßeta"), text(Key::statusLoading), Tone::info, avatar, QStringLiteral("SS")}},
        {"offline without a session",
         state(Status::offline),
         true,
         {product, text(Key::statusOffline) + QStringLiteral(" · ") + text(Key::identitySignedOut), Tone::warning,
          std::nullopt, QStringLiteral("B")}},
        {"a failure",
         state(Status::ready, session(QStringLiteral("1"), QStringLiteral("Ada")),
               ModAccountClientError::Kind::networkUnavailable),
         true,
         {QStringLiteral("Ada"), text(Key::identitySignedIn), Tone::warning, std::nullopt, QStringLiteral("A")}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const ModUserIdentityPresentation resolved =
            ModUserIdentityPresentation::resolve(product, row.state, row.provider);
        EXPECT_EQ(resolved.title, row.expected.title);
        EXPECT_EQ(resolved.status, row.expected.status);
        EXPECT_EQ(resolved.statusTone, row.expected.statusTone);
        EXPECT_EQ(resolved.avatarURL, row.expected.avatarURL);
        EXPECT_EQ(resolved.avatarInitial, row.expected.avatarInitial);
    }
    // A blank or whitespace-only name gives the question mark.
    EXPECT_EQ(ModUserIdentityPresentation::initial(QStringLiteral(" \n")), QStringLiteral("?"));
    // An initial given to the constructor is kept as given, not derived from the title.
    EXPECT_EQ(
        ModUserIdentityPresentation(QStringLiteral("Ada"), QString(), Tone::neutral, std::nullopt, QStringLiteral("x"))
            .avatarInitial,
        QStringLiteral("x"));
}

} // namespace
