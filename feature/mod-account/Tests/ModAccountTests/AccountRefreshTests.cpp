/*
 * Tests how the account client refreshes entitlement: decoding and checking the user_order answer,
 * storing a renewed session, filtering avatar URLs, renewing after an unauthorized answer, racing
 * sign-out and choosing Accept-Language. A typical test puts a session into the in-memory secure
 * store and injects a body into the backend's user_order answer. It then builds a client through
 * the shared fixture and runs refreshEntitlement to completion. Finally it checks the client's
 * state, the stored item, diagnostics events and the requests the backend recorded.
 */
#include "AccountTestSupport.h"

#include <ModAccount/ModAccountSessionVault.h>
#include <TestSupport/EventLoop.h>

namespace {

using namespace AccountTesting;
using BerthixTesting::runTask;
using Kind = ModAccountClientError::Kind;
using Operation = QZInMemorySecureValueStore::Operation;

// An empty subclass, giving these TEST_F cases their own fixture name over the shared client
// fixture.
class AccountRefreshTest : public AccountClientTest
{
};

// One injected body and its expected outcome. decodeFailureRecorded marks bodies whose field types
// are wrong, which log a decode failure, as distinct from bodies that decode but fail a check.
struct AnswerCase
{
    const char *body;
    std::optional<ModAccountClientError> failure; // none: the answer is applied
    bool decodeFailureRecorded = false;
};

TEST_F(AccountRefreshTest, AnswersAtTheStandInAreDecodedAndTested)
{
    // An empty object is applied. A string code or a numeric accountNo fails decoding. A numeric
    // code of 500 or 401 becomes requestFailed, carrying the server message, or a default naming
    // the code when no message is present. An appId, accountNo or channel that differs from the
    // stored session's values, including an empty appId, is invalidResponse with no decode event.
    const QList<AnswerCase> cases = {
        {"{}", std::nullopt},
        {R"({"code":"200"})", Kind::invalidResponse, true},
        {R"({"accountNo":12345})", Kind::invalidResponse, true},
        {R"({"code":500})", ModAccountClientError::requestFailed(QStringLiteral("Account request failed (500)"))},
        {R"({"code":401,"message":""})", ModAccountClientError::requestFailed(QString())},
        {R"({"appId":"another-app"})", Kind::invalidResponse},
        {R"({"appId":""})", Kind::invalidResponse},
        {R"({"accountNo":"9999"})", Kind::invalidResponse},
        {R"({"accountChannel":"WECHAT"})", Kind::invalidResponse},
    };
    for (const AnswerCase &row : cases) {
        SCOPED_TRACE(row.body);
        // The sink is cleared and the session stored again so each row starts alike and the event
        // count covers this row only.
        sink->clear();
        storeSession(session(validToken));
        backend.injectFault(QStringLiteral("user_order"), QStringLiteral("body"), row.body);
        const auto client = makeClient();

        const std::optional<ModAccountClientError> failure = clientErrorOf(client->refreshEntitlement());

        EXPECT_EQ(failure, row.failure);
        EXPECT_EQ(events(QStringLiteral("user_order.decode.failed")).size(), row.decodeFailureRecorded ? 1 : 0);
        const ModAccountState state = runTask(client->currentState());
        // A failing answer never signs out: the session stays and the status is ready, and
        // lastRefreshedAt is set only when the answer was applied.
        EXPECT_EQ(state.session, session(validToken));
        EXPECT_EQ(state.status, ModAccountStatus::ready);
        EXPECT_EQ(state.failure, row.failure);
        EXPECT_EQ(state.lastRefreshedAt.has_value(), !row.failure);
    }
}

TEST_F(AccountRefreshTest, ARenewedTokenIsTrimmedStoredAndStampedWithTheClientsClock)
{
    const QZDate refreshedAt = BaseTime::fromSecondsSince1970(1'800'000'000);
    // Set before makeClient, which passes now into the client, so the stamp must come from this
    // function.
    now = [refreshedAt] { return refreshedAt; };
    storeSession(session(validToken));
    // The whitespace and newline around the token are trimmed, leaving the stored session with
    // exactly new.
    backend.injectFault(QStringLiteral("user_order"), QStringLiteral("body"), R"({"appAccountSession":" new \n"})");
    const auto client = makeClient();

    const ModAccountState state = runTask(client->refreshEntitlement());

    ASSERT_TRUE(state.session.has_value());
    EXPECT_EQ(state.session->appAccountSession, QStringLiteral("new"));
    EXPECT_EQ(state.lastRefreshedAt, refreshedAt);
    EXPECT_EQ(store->value(ModAccountSessionVault::itemKey), storedItem(*state.session));
}

// The user signs out while the refresh's renewed session is on its way into the keychain: the sign-out stands.
TEST_F(AccountRefreshTest, ALogoutWhileARenewedSessionIsBeingStoredLeavesTheUserSignedOut)
{
    storeSession(session(validToken));
    backend.injectFault(QStringLiteral("user_order"), QStringLiteral("body"), R"({"appAccountSession":"token-new"})");
    const auto client = makeClient();
    // Reads the state once so the stored session is restored before the recorder subscribes.
    runTask(client->currentState());
    const StateRecorder recorder(*client);
    // Holding writes pauses the renewed session on its way into the store. runUntil then waits
    // until exactly one write is held, so logout runs in the middle of the refresh.
    store->hold(Operation::write);
    const auto refreshing = PlatformAsync::spawn([client](std::stop_token) { return client->refreshEntitlement(); });
    ASSERT_TRUE(BerthixTesting::runUntil([this] { return store->held(Operation::write) == 1; }));

    const auto loggingOut = PlatformAsync::spawn([client](std::stop_token) { return client->logout(); });
    ASSERT_TRUE(
        BerthixTesting::runUntil([&recorder] { return recorder.states().contains(ModAccountState::signedOut()); }));
    // The held write is released only after the signed-out state was published. The refresh must
    // then answer signed-out, and nothing may remain stored.
    store->release(Operation::write);
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return refreshing.isFinished() && loggingOut.isFinished(); }));

    EXPECT_EQ(refreshing.error(), nullptr);
    EXPECT_EQ(loggingOut.error(), nullptr);
    EXPECT_EQ(runTask(refreshing.value()), ModAccountState::signedOut()) << "the answer is not applied";
    EXPECT_EQ(runTask(client->currentState()), ModAccountState::signedOut());
    EXPECT_EQ(store->value(ModAccountSessionVault::itemKey), std::nullopt) << "the next start finds nobody";
    EXPECT_EQ(runTask(makeClient()->currentState()), ModAccountState::signedOut());
}

TEST_F(AccountRefreshTest, AvatarsComeOverTLSOrFromLoopbackOnly)
{
    // The scheme check ignores case, so HTTPS is kept. Plain http is kept only for 127.0.0.1.
    // Other schemes, a missing scheme and a blank value give no avatar.
    const QList<std::pair<QByteArray, std::optional<QUrl>>> cases = {
        {R"({"headimgUrl":"HTTPS://cdn.example.com/a.png"})", QUrl(QStringLiteral("HTTPS://cdn.example.com/a.png"))},
        {R"({"headimgUrl":"http://cdn.example.com/a.png"})", std::nullopt},
        {R"({"headimgUrl":"http://127.0.0.1/a.png"})", QUrl(QStringLiteral("http://127.0.0.1/a.png"))},
        {R"({"headimgUrl":"ftp://cdn.example.com/a.png"})", std::nullopt},
        {R"({"headimgUrl":"cdn.example.com/a.png"})", std::nullopt},
        {R"({"headimgUrl":"  "})", std::nullopt},
    };
    for (const auto &[body, expected] : cases) {
        SCOPED_TRACE(body.toStdString());
        storeSession(session(validToken));
        backend.injectFault(QStringLiteral("user_order"), QStringLiteral("body"), body);
        const ModAccountState state = runTask(makeClient()->refreshEntitlement());
        ASSERT_TRUE(state.session.has_value());
        EXPECT_EQ(state.session->avatarURL, expected);
    }
}

TEST_F(AccountRefreshTest, AnUnauthorizedAnswerRenewsTheSessionOnceAndRepeatsTheRequestOnce)
{
    // The backend knows only validToken, so the stored expired token draws an unauthorized answer.
    // The provider renews it once and the request is repeated: two requests and one refresh call.
    seedAccount(validToken);
    storeSession(session(QStringLiteral("token-expired")));
    provider->onRefresh = [](const ModAccountSession &) { return session(validToken); };
    const auto client = makeClient();

    const ModAccountState state = runTask(client->refreshEntitlement());

    EXPECT_EQ(state.status, ModAccountStatus::ready);
    EXPECT_EQ(state.session->appAccountSession, validToken);
    EXPECT_EQ(state.session->nickname, QStringLiteral("ada@example.com"));
    EXPECT_EQ(provider->refreshCalls, 1);
    EXPECT_EQ(backend.server().seenRequests().size(), 2);
    EXPECT_EQ(store->value(ModAccountSessionVault::itemKey), storedItem(*state.session));
    EXPECT_EQ(events(QStringLiteral("entitlement.completed")).size(), 1);
}

TEST_F(AccountRefreshTest, UnauthorizedTwiceRemovesTheItemAndSignsOut)
{
    seedAccount(validToken);
    storeSession(session(QStringLiteral("token-expired")));
    // The renewed token is unknown as well. The second unauthorized answer triggers no further
    // renewal: the item is removed and the user is signed out.
    provider->onRefresh = [](const ModAccountSession &) { return session(QStringLiteral("token-also-expired")); };
    const auto client = makeClient();
    const StateRecorder recorder(*client);

    EXPECT_EQ(clientErrorOf(client->refreshEntitlement()), ModAccountClientError(Kind::authenticationRequired));

    const QList<ModAccountState> states = recorder.states();
    QList<std::pair<ModAccountStatus, std::optional<ModAccountClientError>>> seen;
    for (const ModAccountState &state : states)
        seen.append({state.status, state.failure});
    const QList<std::pair<ModAccountStatus, std::optional<ModAccountClientError>>> expected = {
        {ModAccountStatus::ready, std::nullopt}, // restored
        {ModAccountStatus::loading, std::nullopt}, // visible refresh
        {ModAccountStatus::ready, std::nullopt}, // renewed session
        {ModAccountStatus::signedOut, std::nullopt}, // session dropped
        {ModAccountStatus::signedOut, ModAccountClientError(Kind::authenticationRequired)},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(store->value(ModAccountSessionVault::itemKey), std::nullopt);
    EXPECT_EQ(provider->refreshCalls, 1);
    EXPECT_EQ(events(QStringLiteral("entitlement.failed")).first().fields.value(QStringLiteral("failure")),
              QZDiagnosticFieldValue::text(QStringLiteral("unauthorized")));
    // Counts calls of the fixture's featureConfigNetworkFailure handler.
    EXPECT_EQ(networkFailures, 1);
}

TEST_F(AccountRefreshTest, AfterALogoutWhoseKeychainRemovalFailedNoRequestCarriesTheOldToken)
{
    seedAccount(validToken);
    storeSession(session(validToken));
    const auto client = makeClient();
    runTask(client->refreshEntitlement());
    // Makes the next keychain removal fail, so logout reports unexpectedFailure.
    store->failNext(Operation::remove, QZSecureStorageError(QZSecureStorageError::Kind::failed, QString()));

    EXPECT_EQ(clientErrorOf(client->logout()), ModAccountClientError(Kind::unexpectedFailure));
    const qsizetype before = backend.server().seenRequests().size();
    runTask(client->refreshEntitlement(ModAccountRefreshPresentation::silent, {}));

    // The client still drops the session in memory. Requests made after logout are scanned from
    // index before, and none may carry the old token's hash.
    EXPECT_EQ(runTask(client->currentState()).session, std::nullopt);
    EXPECT_GT(backend.server().seenRequests().size(), before);
    EXPECT_FALSE(standInSawToken(validToken, before));
}

TEST_F(AccountRefreshTest, AcceptLanguageIsSimplifiedChineseForChineseAndEnglishOtherwise)
{
    using Language = QZResolvedAppLanguage;
    // Only the two Chinese variants map to zh-Hans; every other listed language maps to en.
    const QList<std::pair<Language, QString>> cases = {
        {Language::simplifiedChinese, QStringLiteral("zh-Hans")},
        {Language::traditionalChinese, QStringLiteral("zh-Hans")},
        {Language::english, QStringLiteral("en")},
        {Language::japanese, QStringLiteral("en")},
        {Language::german, QStringLiteral("en")},
        {Language::french, QStringLiteral("en")},
        {Language::korean, QStringLiteral("en")},
        {Language::spanish, QStringLiteral("en")},
        {Language::portugueseBrazil, QStringLiteral("en")},
        {Language::italian, QStringLiteral("en")},
    };
    for (const auto &[language, expected] : cases)
        EXPECT_EQ(ModAccountDefaultClient::acceptLanguage(language), expected) << toRaw(language).toStdString();

    // Each client makes one request, so the two recorded headers appear in this order.
    runTask(makeClient(QZAppLanguage::traditionalChinese)->refreshEntitlement());
    runTask(makeClient(QZAppLanguage::japanese)->refreshEntitlement());
    const auto seen = backend.server().seenRequests();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen.at(0).acceptLanguage, QStringLiteral("zh-Hans"));
    EXPECT_EQ(seen.at(1).acceptLanguage, QStringLiteral("en"));
}

} // namespace
