#pragma once

#include <BaseAnalytics/QZAnalyticsRuntime.h>
#include <BaseAnalytics/QZAnalyticsSink.h>
#include <BaseLocalization/QZAppLanguage.h>
#include <BaseLogging/QZDiagnosticRecorder.h>
#include <BaseSecureStorage/QZInMemorySecureValueStore.h>
#include <ModAccount/ModAccountDefaultClient.h>
#include <ModAccount/ModAccountLoginCompletionHandling.h>
#include <ModAccountAPI/ModAccountInterfaces.h>
#include <PlatformAsync/SharedResult.h>
#include <PlatformAsync/TaskHandle.h>

#include <BackendStandIn/TemporaryBackend.h>
#include <TestSupport/RunTask.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Readable values in failure messages.
void PrintTo(const ModAccountSession &session, std::ostream *stream);
void PrintTo(const ModAccountClientError &error, std::ostream *stream);
void PrintTo(const ModAccountState &state, std::ostream *stream);

namespace AccountTesting {

inline const QString accountNo = QStringLiteral("1001");
inline const QString validToken = QStringLiteral("token-valid");

ModAccountSession session(const QString &token, const QString &account = accountNo);
QByteArray storedItem(const ModAccountSession &session);

// A login provider whose answers the test scripts; it records what the client told it.
class ScriptedLoginProvider final
    : public ModAccountLoginProvider
    , public ModAccountLoginCompletionHandling
{
public:
    QString providerID() const override { return QStringLiteral("EMAIL"); }
    QCoro::Task<ModAccountLoginProviderAvailability> availability() override;
    QCoro::Task<ModAccountSession> login() override;
    QCoro::Task<ModAccountSession> refresh(ModAccountSession session) override;
    QCoro::Task<void> logout(ModAccountSession session) override;
    bool supportsAccountDeletion() const override { return supportsDeletion; }
    QCoro::Task<void> deleteAccount(ModAccountSession session) override;
    QCoro::Task<void> loginDidFinish(ModAccountSession session, bool succeeded) override;

    bool available = true;
    std::function<ModAccountSession()> onLogin; // may throw
    std::function<ModAccountSession(const ModAccountSession &)> onRefresh; // may throw
    bool supportsDeletion = true;
    std::function<void()> onDelete; // may throw
    std::optional<PlatformAsync::SharedResult<void>> deletionGate; // holds deletions while present
    int refreshCalls = 0;
    int logoutCalls = 0;
    int deleteCalls = 0;
    QList<std::pair<ModAccountSession, bool>> finishedLogins;
};

// Every state a subscriber receives, collected while the test runs the event loop.
class StateRecorder
{
public:
    explicit StateRecorder(ModAccountStateObserving &observer);
    ~StateRecorder();
    // The states received so far, after letting pending deliveries arrive.
    QList<ModAccountState> states() const;

private:
    std::shared_ptr<QList<ModAccountState>> m_states;
    PlatformAsync::TaskHandle<void> m_collector;
};

// A client on a stand-in backend with an in-memory account store and a scripted provider.
class AccountClientTest : public ::testing::Test
{
protected:
    AccountClientTest();

    // The client's localization centre speaks `language` (English when none is given).
    std::shared_ptr<ModAccountDefaultClient> makeClient(QZAppLanguage language = QZAppLanguage::english);
    // The account at the stand-in, with a session for `token`.
    void seedAccount(const QString &token = validToken);
    void storeSession(const ModAccountSession &stored);
    QList<QZDiagnosticEvent> events(const QString &name) const;
    // Whether any request after the `from`th carried this token.
    bool standInSawToken(const QString &token, qsizetype from = 0);

    BackendStandIn::TemporaryBackend backend;
    std::shared_ptr<QZInMemorySecureValueStore> store = std::make_shared<QZInMemorySecureValueStore>();
    std::shared_ptr<ScriptedLoginProvider> provider = std::make_shared<ScriptedLoginProvider>();
    std::shared_ptr<QZRecordingDiagnosticSink> sink = std::make_shared<QZRecordingDiagnosticSink>();
    // The clock of the clients made next.
    std::function<QZDate()> now = &BaseTime::now;
    // The outcomes of the "login_result" operations recorded through the process-wide reporter.
    QList<QZAnalyticsOperationOutcome> loginOutcomes() const;

    std::shared_ptr<QZRecordingAnalyticsSink> analytics = std::make_shared<QZRecordingAnalyticsSink>();
    QZScopedAnalyticsSink installedAnalytics{analytics};
    QList<std::optional<QByteArray>> payloads;
    int networkFailures = 0;
};

// The client error an operation threw, or nothing.
template<typename T>
std::optional<ModAccountClientError> clientErrorOf(QCoro::Task<T> task)
{
    try {
        BerthixTesting::runTask(std::move(task));
    } catch (const ModAccountClientError &error) {
        return error;
    }
    return std::nullopt;
}

} // namespace AccountTesting
