/*
 * Checks the feedback text keys and the words shown to the user. A raw key value maps back to its
 * key only on an exact match, and every key round-trips and has English text that differs from its
 * raw value. Account failures, feedback failures and thread statuses are all described through
 * these keys, never with an account client's developer text or the backend's status wording.
 */
#include <ModFeedback/ModFeedbackClientError.h>
#include <ModFeedback/ModFeedbackL10n.h>
#include <ModFeedback/ModFeedbackModels.h>
#include <ModFeedback/ModFeedbackSurfaceModel.h>

#include <gtest/gtest.h>

namespace {

using Key = ModFeedbackL10n::Key;

TEST(FeedbackL10nTest, KeysComeFromTheirExactRawValuesOnly)
{
    EXPECT_EQ(ModFeedbackL10n::fromRaw(QStringLiteral("action.submit")), Key::submit);
    EXPECT_EQ(ModFeedbackL10n::fromRaw(QStringLiteral("error.invalid_response")), Key::errorInvalidResponse);
    // A capitalised letter, a trailing space, an empty string and a bare prefix each fail, so
    // lookups are exact string matches.
    for (const char *text : {"Action.submit", "action.submit ", "", "action"})
        EXPECT_EQ(ModFeedbackL10n::fromRaw(QString::fromLatin1(text)), std::nullopt) << text;
}

TEST(FeedbackL10nTest, EveryKeyHasItsOwnEnglishText)
{
    // Walks the key enum by index from 0 up to keyCount, which assumes the keys are numbered
    // contiguously from zero.
    for (int index = 0; index < ModFeedbackL10n::keyCount; ++index) {
        const auto key = static_cast<Key>(index);
        const QString raw = ModFeedbackL10n::rawValue(key);
        EXPECT_EQ(ModFeedbackL10n::fromRaw(raw), key) << raw.toStdString();
        const QString text = ModFeedbackL10n::resolve(key);
        // A resolved text equal to its raw value is taken as missing English text.
        EXPECT_NE(text, raw) << raw.toStdString();
    }
    // characterCount takes the typed count first and then the limit, giving 12 / 2000.
    EXPECT_EQ(ModFeedbackL10n::format(Key::characterCount, {std::int64_t(12), std::int64_t(2000)}),
              QStringLiteral("12 / 2000"));
}

// An account failure reaches the feedback page in the page's own words, never as the account client's developer text.
TEST(FeedbackL10nTest, AccountFailuresAreToldInTheUsersWords)
{
    using AccountKind = ModAccountClientError::Kind;
    const struct
    {
        ModAccountClientError error;
        QString description;
    } cases[] = {
        {AccountKind::unexpectedFailure, QStringLiteral("Something went wrong. Please try again.")},
        {AccountKind::secureStorage,
         QStringLiteral("The desktop's keyring refused to keep your sign-in, or none could be used. Unlock the keyring "
                        "when it asks (or install one, such as GNOME Keyring or KWallet), then try again.")},
        {AccountKind::networkUnavailable,
         QStringLiteral("The network is not available. Check your connection and try again.")},
        {AccountKind::invalidProviderSession, QStringLiteral("Please sign in to continue.")},
        {ModAccountClientError::requestFailed(QString()), QStringLiteral("Something went wrong. Please try again.")},
        {ModAccountClientError::requestFailed(QStringLiteral("Too many attempts.")),
         QStringLiteral("Too many attempts.")},
    };
    // Only a request failure that carries words passes them through. An empty one falls back to
    // the generic sentence, as an unexpected failure does.
    for (const auto &row : cases)
        EXPECT_EQ(ModFeedbackClientError::account(row.error).errorDescription(), row.description) << row.error.what();
    // An account error wrapped in an exception pointer still reaches the status banner as the
    // page's own timeout sentence.
    EXPECT_EQ(
        ModFeedbackStatusMessage::error(std::make_exception_ptr(ModAccountClientError(AccountKind::timedOut))).text(),
        QStringLiteral("The request timed out. Please try again."));
    // An empty or all-blank refusal from the feedback client gets the generic sentence in the
    // banner, although its own description stays empty, as the next test shows.
    for (const QString &blank : {QString(), QStringLiteral("  ")})
        EXPECT_EQ(ModFeedbackStatusMessage::error(std::make_exception_ptr(ModFeedbackClientError::requestFailed(blank)))
                      .text(),
                  QStringLiteral("Something went wrong. Please try again."))
            << "a refusal without words never leaves the banner empty";
}

TEST(FeedbackL10nTest, ErrorsAndStatusesDescribeThemselvesInTheCurrentLanguage)
{
    const QString longCreate = ModFeedbackClientError::contentTooLong(2000).errorDescription();
    const QString longReply = ModFeedbackClientError::contentTooLong(1000).errorDescription();
    EXPECT_TRUE(longCreate.contains(QStringLiteral("2000"))) << longCreate.toStdString();
    EXPECT_TRUE(longReply.contains(QStringLiteral("1000"))) << longReply.toStdString();
    // Errors with different limits compare unequal, so the limit is part of an error's identity.
    EXPECT_NE(ModFeedbackClientError::contentTooLong(2000), ModFeedbackClientError::contentTooLong(1000));
    EXPECT_EQ(ModFeedbackClientError::requestFailed(QString()).errorDescription(), QString());
    EXPECT_EQ(ModFeedbackClientError::requestFailed(QStringLiteral("No.")).errorDescription(), QStringLiteral("No."));
    EXPECT_EQ(ModFeedbackClientError(ModFeedbackClientError::Kind::emptyContent).errorDescription(),
              ModFeedbackL10n::resolve(Key::errorEmpty));

    struct Row
    {
        std::int64_t status;
        Key key;
    };
    // Statuses 0, 1 and 2 have keys of their own. Anything else, including 3 and -1, reads as
    // unknown.
    for (const Row &row : {Row{0, Key::statusPending}, Row{1, Key::statusReplied}, Row{2, Key::statusClosed},
                           Row{3, Key::statusUnknown}, Row{-1, Key::statusUnknown}}) {
        ModFeedbackDetail detail;
        detail.status = row.status;
        detail.statusText = QStringLiteral("backend wording");
        // The backend's statusText is ignored: the localized text comes only from the numeric
        // status.
        EXPECT_EQ(detail.localizedStatusText(), ModFeedbackL10n::resolve(row.key)) << row.status;
    }
}

} // namespace
