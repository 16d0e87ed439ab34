/*
 * Shared helpers for the account client tests. They provide gtest printers for sessions, errors
 * and states, builders for sessions and stored vault items, and a login provider whose answers and
 * call counts tests set. A recorder collects the states a client publishes. The fixture builds
 * clients wired to its backend, store, clock and handlers, and offers queries over diagnostics,
 * analytics and the requests the backend saw.
 */
#include "AccountTestSupport.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <BaseDefaults/UserDefaults.h>
#include <BaseLocalization/QZLocalizationCenter.h>
#include <BaseNetwork/QZURLSessionHTTPClient.h>
#include <ModAccount/ModAccountSessionVault.h>
#include <PlatformAsync/CancellationError.h>

// gtest calls PrintTo to show values in failed expectations; a session prints as its compact JSON.
void PrintTo(const ModAccountSession &session, std::ostream *stream)
{
    *stream << QJsonDocument(session.toJson()).toJson(QJsonDocument::Compact).toStdString();
}

void PrintTo(const ModAccountClientError &error, std::ostream *stream)
{
    *stream << error.what();
    if (!error.message().isEmpty())
        *stream << " (" << error.message().toStdString() << ')';
}

// Prints status, then the session or "no session", whether it was ever refreshed, and any failure.
void PrintTo(const ModAccountState &state, std::ostream *stream)
{
    *stream << '{' << ModAccountStatusRaw::toRaw(state.status).toStdString() << ", ";
    if (state.session)
        PrintTo(*state.session, stream);
    else
        *stream << "no session";
    *stream << (state.lastRefreshedAt ? ", refreshed" : ", never refreshed");
    if (state.failure) {
        *stream << ", ";
        PrintTo(*state.failure, stream);
    }
    *stream << '}';
}

namespace AccountTesting {

namespace {

QCoro::Task<void> collect(std::shared_ptr<ModAccountStateStream> stream, std::shared_ptr<QList<ModAccountState>> states,
                          std::stop_token token)
{
    // Appends each published state until next yields nothing, which ends the loop when the stream
    // finishes or the token is stopped.
    while (std::optional<ModAccountState> state = co_await stream->next(token))
        states->append(std::move(*state));
}

void deliverPending()
{
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents();
}

} // namespace

// The app id, channel and e-mail are fixed, so two sessions built here differ only in token and
// account.
ModAccountSession session(const QString &token, const QString &account)
{
    return {QStringLiteral("berthix"),         account,     token, QStringLiteral("EMAIL"),
            QStringLiteral("ada@example.com"), std::nullopt};
}

// Builds the compact JSON bytes tests compare with the store's value under the vault key, so its
// shape must match what the vault writes.
QByteArray storedItem(const ModAccountSession &session)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("session"), session.toJson()}}).toJson(QJsonDocument::Compact);
}

QCoro::Task<ModAccountLoginProviderAvailability> ScriptedLoginProvider::availability()
{
    co_return available ? ModAccountLoginProviderAvailability::available(QStringLiteral("E-mail"))
                        : ModAccountLoginProviderAvailability::unavailable();
}

QCoro::Task<ModAccountSession> ScriptedLoginProvider::login()
{
    co_return onLogin();
}

QCoro::Task<ModAccountSession> ScriptedLoginProvider::refresh(ModAccountSession session)
{
    ++refreshCalls;
    // Counts the call and returns onRefresh's session, or the same session when none is set.
    co_return onRefresh ? onRefresh(session) : session;
}

QCoro::Task<void> ScriptedLoginProvider::logout(ModAccountSession)
{
    ++logoutCalls;
    co_return;
}

QCoro::Task<void> ScriptedLoginProvider::deleteAccount(ModAccountSession)
{
    ++deleteCalls;
    // When a gate is set, deletion waits on it, so a test can hold a deletion in flight before
    // onDelete runs.
    if (deletionGate) {
        const PlatformAsync::SharedResult<void> gate = *deletionGate;
        co_await gate.wait();
    }
    if (onDelete)
        onDelete();
}

QCoro::Task<void> ScriptedLoginProvider::loginDidFinish(ModAccountSession session, bool succeeded)
{
    finishedLogins.append({session, succeeded});
    co_return;
}

// Runs stateUpdates to completion to obtain the stream, then spawns the collector. The stream and
// list are shared pointers, so the collector's task keeps them alive.
StateRecorder::StateRecorder(ModAccountStateObserving &observer)
    : m_states(std::make_shared<QList<ModAccountState>>())
    , m_collector(PlatformAsync::spawn(
          [stream = std::make_shared<ModAccountStateStream>(BerthixTesting::runTask(observer.stateUpdates())),
           states = m_states](std::stop_token token) { return collect(stream, states, std::move(token)); }))
{
    deliverPending(); // the first state, before the test publishes newer ones
}

StateRecorder::~StateRecorder()
{
    // Stopping the token ends the collector's loop; the turns after it let the coroutine finish.
    m_collector.cancel();
    deliverPending();
}

QList<ModAccountState> StateRecorder::states() const
{
    // Turns the loop first so states published just before this call are included.
    deliverPending();
    return *m_states;
}

AccountClientTest::AccountClientTest() = default;

std::shared_ptr<ModAccountDefaultClient> AccountClientTest::makeClient(QZAppLanguage language)
{
    // Each client gets its own localization over in-memory defaults, with every resolved language
    // available and the requested one set.
    auto localization = std::make_shared<QZLocalizationCenter>(
        std::make_shared<BaseDefaults::InMemoryUserDefaults>(),
        QList<QZResolvedAppLanguage>(allResolvedAppLanguages.begin(), allResolvedAppLanguages.end()), QStringList());
    localization->setLanguage(language);
    ModAccountDefaultClient::Handlers handlers = ModAccountDefaultClient::Handlers::none();
    // The handlers capture this, recording payloads and counting network failures on the fixture
    // itself.
    handlers.featureConfigPayload = [this](std::optional<QByteArray> payload) -> QCoro::Task<void> {
        payloads.append(payload);
        co_return;
    };
    handlers.featureConfigNetworkFailure = [this]() -> QCoro::Task<void> {
        ++networkFailures;
        co_return;
    };
    return ModAccountDefaultClient::create({.environment = backend.environment(),
                                            .loginProvider = provider,
                                            .httpClient = std::make_shared<QZURLSessionHTTPClient>(),
                                            .diagnostics = QZDiagnosticRecorder(sink),
                                            .secureStore = store,
                                            .now = now,
                                            .handlers = handlers,
                                            .localization = std::move(localization)});
}

QList<QZAnalyticsOperationOutcome> AccountClientTest::loginOutcomes() const
{
    QList<QZAnalyticsOperationOutcome> outcomes;
    // Every analytics record is expected to be a login_result for the account screen and login
    // flow; the outcomes are returned in record order.
    for (const QZAnalyticsRecord &record : analytics->records()) {
        EXPECT_EQ(std::make_tuple(record.name, record.screen, record.flowName),
                  std::make_tuple(QStringLiteral("login_result"), QStringLiteral("account"), QStringLiteral("login")));
        outcomes.append(record.outcome);
    }
    return outcomes;
}

void AccountClientTest::seedAccount(const QString &token)
{
    // Creates the account with a password on the backend and adds token as one of its sessions.
    backend.accounts().create({accountNo, QStringLiteral("berthix"), QStringLiteral("EMAIL"),
                               QStringLiteral("ada@example.com"), QStringLiteral("Ada"), QString()},
                              QStringLiteral("secret"));
    backend.accounts().addSession(accountNo, token);
}

void AccountClientTest::storeSession(const ModAccountSession &stored)
{
    store->setValue(ModAccountSessionVault::itemKey, storedItem(stored));
}

QList<QZDiagnosticEvent> AccountClientTest::events(const QString &name) const
{
    return sink->events(QStringLiteral("mod.account"), name);
}

bool AccountClientTest::standInSawToken(const QString &token, qsizetype from)
{
    // The backend records only token hashes, so the token is hashed the same way before comparing.
    // Scanning from index from ignores requests made earlier in the test.
    const QString hash = BackendStandIn::BackendServer::tokenHash(token);
    const QList<BackendStandIn::SeenRequest> seen = backend.server().seenRequests();
    for (qsizetype index = from; index < seen.size(); ++index) {
        if (seen.at(index).bearerTokenHash == hash)
            return true;
    }
    return false;
}

} // namespace AccountTesting
