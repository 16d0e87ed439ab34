// KeychainSessionTest runs only under with-keyring.sh (a private session bus with an unlocked keyring in a temporary
// home); KeychainWithoutSecretServiceTest only without a session bus.
#include <BaseNetwork/QZURLSessionHTTPClient.h>
#include <BaseSecureStorage/QZKeychainSecureValueStore.h>
#include <ModAccount/ModAccountDefaultClient.h>
#include <ModAccount/ModAccountSessionVault.h>
#include <TestSupport/RunTask.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

using BerthixTesting::runTask;

class KeychainSessionTest : public ::testing::Test
{
protected:
    std::shared_ptr<QZKeychainSecureValueStore> makeStore() const
    {
        return std::make_shared<QZKeychainSecureValueStore>(
            QZSecureStorageNamespace{QStringLiteral("com.corvane.berthix.tests"), runID, QStringLiteral("account")},
            QZSecureStorageAccessibility::afterFirstUnlockThisDeviceOnly, QZDiagnosticRecorder());
    }

    const QString runID = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const ModAccountSession session{
        QStringLiteral("berthix"),         QStringLiteral("1001"),
        QStringLiteral("token-valid"),     QStringLiteral("EMAIL"),
        QStringLiteral("ada@example.com"), QUrl(QStringLiteral("https://cdn.example.com/ada.png"))};
};

TEST_F(KeychainSessionTest, TheSessionRoundTripsThroughTheKeychainItem)
{
    runTask(ModAccountSessionVault(makeStore()).save(session));

    const auto store = makeStore();
    const std::optional<QByteArray> item = runTask(store->read(ModAccountSessionVault::itemKey));
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(ModAccountSession::fromJson(
                  QJsonDocument::fromJson(*item).object().value(QStringLiteral("session")).toObject()),
              session);
    EXPECT_EQ(runTask(ModAccountSessionVault(store).account()), session);

    runTask(ModAccountSessionVault(makeStore()).clear());
    EXPECT_EQ(runTask(makeStore()->read(ModAccountSessionVault::itemKey)), std::nullopt);
}

TEST_F(KeychainSessionTest, AMissingItemReadsAsNothingAndRemovesFine)
{
    const auto store = makeStore();
    EXPECT_EQ(runTask(store->read(QStringLiteral("never-written"))), std::nullopt);
    EXPECT_NO_THROW(runTask(store->remove(QStringLiteral("never-written"))));
}

// Without a keyring the account stays signed out and says why from the start, before anyone tries to sign in.
TEST(KeychainWithoutSecretServiceTest, TheStoreIsUnavailableAndTheAccountStaysSignedOutSayingSo)
{
    const QZAppEnvironment environment(QStringLiteral("/nonexistent"), QZAppIdentity::product(),
                                       QZBackendConfiguration::disabled());
    const QZSecureStorageNamespace storageNamespace{QStringLiteral("com.corvane.berthix.tests"),
                                                    QStringLiteral("berthix"), QStringLiteral("account")};
    QZKeychainSecureValueStore store(storageNamespace, QZSecureStorageAccessibility::afterFirstUnlockThisDeviceOnly,
                                     QZDiagnosticRecorder());
    try {
        runTask(store.read(ModAccountSessionVault::itemKey));
        FAIL() << "the keychain answered without a Secret Service";
    } catch (const QZSecureStorageError &error) {
        EXPECT_EQ(error.kind(), QZSecureStorageError::Kind::unavailable);
    }

    const auto client = ModAccountDefaultClient::create({.environment = environment,
                                                         .loginProvider = nullptr,
                                                         .httpClient = std::make_shared<QZURLSessionHTTPClient>(),
                                                         .diagnostics = QZDiagnosticRecorder(),
                                                         .secureStore = nullptr,
                                                         .now = &BaseTime::now,
                                                         .handlers = ModAccountDefaultClient::Handlers::none(),
                                                         .localization = nullptr});
    const ModAccountState state = runTask(client->currentState());
    EXPECT_EQ(state.status, ModAccountStatus::signedOut);
    EXPECT_EQ(state.session, std::nullopt);
    EXPECT_EQ(state.failure, ModAccountClientError(ModAccountClientError::Kind::secureStorage));
}

} // namespace
