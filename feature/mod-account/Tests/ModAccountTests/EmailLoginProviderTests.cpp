/*
 * Tests the e-mail login provider after sign-in. It covers when loginDidFinish commits or drops
 * the pending remember-box change, the diagnostics recorded for secure-store failures, refresh and
 * logout sending no requests, and account deletion through the backend's release path. Each test
 * starts with the test address seeded on the backend and one provider; signIn scripts the e-mail
 * and password pages and returns the session with its change not yet committed.
 */
#include "EmailLoginTestSupport.h"

#include <BaseNetwork/QZCMSBackendError.h>
#include <ModAccount/ModAccountL10n.h>

#include <BackendStandIn/BackendServer.h>
#include <TestSupport/RunTask.h>

namespace {

using namespace EmailLoginTesting;
using BerthixTesting::runTask;
using ErrorKind = ModAccountLoginProviderError::Kind;
using Operation = QZInMemorySecureValueStore::Operation;

// Only ModAccountLoginProviderError is caught; any other exception propagates, which is why the
// backend errors below are checked with EXPECT_THROW instead.
std::optional<ModAccountLoginProviderError> errorOf(QCoro::Task<void> task)
{
    try {
        runTask(std::move(task));
    } catch (const ModAccountLoginProviderError &error) {
        return error;
    }
    return std::nullopt;
}

class EmailLoginProviderTest : public EmailLoginTest
{
protected:
    // A signed-in session of the seeded account, with the remember box as given and its change still pending.
    ModAccountSession signIn(bool rememberPassword)
    {
        pages->then(Result{Result::ContinueEmail{ada}});
        pages->then(Result{Result::SubmitPassword{password, rememberPassword}});
        return runTask(provider->login());
    }

    // The "operation" field of each recorded vault failure, in the order the failures happened.
    QStringList operations() const
    {
        QStringList names;
        for (const QZDiagnosticEvent &event : vaultFailures())
            names.append(event.fields.value(QStringLiteral("operation")).toText());
        return names;
    }

    // The provider member's default initialiser runs before this body, so the provider exists
    // before the account is seeded; seeding only has to precede signIn.
    EmailLoginProviderTest() { seedAccount(ada); }

    std::shared_ptr<ModAccountEmailLoginProvider> provider = makeProvider();
};

TEST_F(EmailLoginProviderTest, OnlyTheAccountOfThePendingChangeCommitsIt)
{
    const ModAccountSession session = signIn(true);
    ModAccountSession other = session;
    other.accountNo = QStringLiteral("9999");

    // The session differs only in its account number, so the pending change stays uncommitted and
    // the real session can still commit it next.
    runTask(provider->loginDidFinish(other, true));
    EXPECT_EQ(rememberedItem(), std::nullopt);
    runTask(provider->loginDidFinish(session, true));
    EXPECT_EQ(rememberedItem(), QByteArray(R"({"email":"ada@example.com","password":"Secret_1"})"));
}

TEST_F(EmailLoginProviderTest, ARejectedSessionDropsThePendingChange)
{
    const ModAccountSession session = signIn(true);
    // A rejection drops the change, so the later success finds nothing to commit and the store is
    // never written.
    runTask(provider->loginDidFinish(session, false));
    runTask(provider->loginDidFinish(session, true));
    EXPECT_EQ(store->calls(Operation::write), 0);
    EXPECT_EQ(rememberedItem(), std::nullopt);
}

TEST_F(EmailLoginProviderTest, SigningInWithTheBoxClearForgetsAnyRememberedCredential)
{
    // A credential for another address is stored first; signing in with the box clear removes it
    // once the session is accepted.
    remember(QStringLiteral("bob@example.com"), QStringLiteral("Bobs_pass"));
    const ModAccountSession session = signIn(false);
    runTask(provider->loginDidFinish(session, true));
    EXPECT_EQ(rememberedItem(), std::nullopt);
}

TEST_F(EmailLoginProviderTest, KeychainFailuresAreRecordedByOperationAndNeverShown)
{
    // The failed read during loading only leaves the e-mail page empty; sign-in goes on.
    store->failNext(Operation::read, QZSecureStorageError(QZSecureStorageError::Kind::unavailable, QString()));
    const ModAccountSession session = signIn(true);
    EXPECT_EQ(pages->states().value(0), (State{State::Email{QString(), std::nullopt}}));
    // The failed write during commit is swallowed here and only recorded.
    store->failNext(Operation::write, QZSecureStorageError(QZSecureStorageError::Kind::failed, QString()));
    runTask(provider->loginDidFinish(session, true));

    EXPECT_EQ(operations(), (QStringList{QStringLiteral("load"), QStringLiteral("commit")}));
    const QZDiagnosticEvent event = vaultFailures().value(0);
    EXPECT_EQ(event.level, QZDiagnosticLevel::failure);
    // The event carries the operation name alone: no address, password or error text.
    EXPECT_EQ(event.fields.size(), 1);
    EXPECT_EQ(event.operationID, std::nullopt);
}

TEST_F(EmailLoginProviderTest, RefreshAndLogoutSendNothing)
{
    const ModAccountSession session = signIn(true);
    runTask(provider->loginDidFinish(session, true));
    const qsizetype requests = requestCount();

    EXPECT_EQ(runTask(provider->refresh(session)), session);
    ModAccountSession foreignChannel = session;
    foreignChannel.channel = QStringLiteral("WECHAT");
    ModAccountSession foreignApplication = session;
    foreignApplication.appID = QStringLiteral("another");
    // A session from another channel or another app ID is refused as invalidSession without
    // contacting the backend.
    for (const ModAccountSession &foreign : {foreignChannel, foreignApplication}) {
        try {
            runTask(provider->refresh(foreign));
            ADD_FAILURE() << "a foreign session was refreshed";
        } catch (const ModAccountLoginProviderError &error) {
            EXPECT_EQ(error.kind(), ErrorKind::invalidSession);
        }
    }
    runTask(provider->logout(session));
    // Neither refresh nor logout sent a request, and logout kept the remembered credential.
    EXPECT_EQ(requestCount(), requests);
    EXPECT_TRUE(rememberedItem().has_value());
}

TEST_F(EmailLoginProviderTest, DeletionSendsTheSessionInHeadersAndForgetsTheCredential)
{
    const ModAccountSession session = signIn(true);
    runTask(provider->loginDidFinish(session, true));
    const qsizetype requests = requestCount();
    // The credential's removal will fail, yet deletion still succeeds and the failure is only
    // recorded as "delete_account".
    store->failNext(Operation::remove, QZSecureStorageError(QZSecureStorageError::Kind::failed, QString()));

    EXPECT_EQ(errorOf(provider->deleteAccount(session)), std::nullopt);

    // value(requests) is the first request after the snapshot, the release call.
    const BackendStandIn::SeenRequest seen = backend.server().seenRequests().value(requests);
    EXPECT_EQ(seen.path, QStringLiteral("/v1/wxlogin/release"));
    EXPECT_EQ(seen.accountNo, session.accountNo);
    EXPECT_EQ(seen.bearerTokenHash, BackendStandIn::BackendServer::tokenHash(session.appAccountSession));
    // The stand-in deletes only for an empty body.
    EXPECT_EQ(backend.accounts().authenticate(session.accountNo, session.appAccountSession), std::nullopt);
    EXPECT_EQ(operations(), QStringList{QStringLiteral("delete_account")});

    // The session went with the account: the backend refuses it now, and its error reaches the caller unchanged.
    EXPECT_THROW(runTask(provider->deleteAccount(session)), QZCMSBackendError);
}

TEST_F(EmailLoginProviderTest, RefusedOrForeignDeletionsFail)
{
    const ModAccountSession session = signIn(true);
    ModAccountSession tokenless = session;
    tokenless.appAccountSession.clear();
    const qsizetype requests = requestCount();
    // A session with its token cleared is refused before any request is sent.
    EXPECT_EQ(errorOf(provider->deleteAccount(tokenless)), ModAccountLoginProviderError(ErrorKind::invalidSession));
    EXPECT_EQ(requestCount(), requests);

    // A release answer with code 200 and a message fails with that message; without a message it
    // fails with the localised deletion text.
    backend.injectFault(QStringLiteral("release"), QStringLiteral("body"), R"({"code":200,"message":"Not now."})");
    EXPECT_EQ(errorOf(provider->deleteAccount(session)),
              ModAccountLoginProviderError::failed(QStringLiteral("Not now.")));
    backend.injectFault(QStringLiteral("release"), QStringLiteral("body"), R"({"code":200})");
    EXPECT_EQ(errorOf(provider->deleteAccount(session)), ModAccountLoginProviderError::failed(ModAccountL10n::resolve(
                                                             ModAccountL10n::Key::errorAccountDeletionFailed)));
    // A body without a code is not turned into a provider error; the backend error reaches the
    // caller.
    backend.injectFault(QStringLiteral("release"), QStringLiteral("body"), R"({"message":"no code"})");
    EXPECT_THROW(runTask(provider->deleteAccount(session)), QZCMSBackendError);
}

} // namespace
