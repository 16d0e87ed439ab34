// Runs only under with-keyring.sh: a private session bus with an unlocked keyring in a temporary home.
#include <BaseSecureStorage/QZKeychainSecureValueStore.h>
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
    const ModAccountSession session{QStringLiteral("berthix"), QStringLiteral("1001"), QStringLiteral("token-valid"),
                                    QStringLiteral("EMAIL"), QStringLiteral("ada@example.com"),
                                    QUrl(QStringLiteral("https://cdn.example.com/ada.png"))};
};

TEST_F(KeychainSessionTest, TheSessionRoundTripsThroughTheKeychainItem)
{
    runTask(ModAccountSessionVault(makeStore()).save(session));

    const auto store = makeStore();
    const std::optional<QByteArray> item = runTask(store->read(ModAccountSessionVault::itemKey));
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(ModAccountSession::fromJson(QJsonDocument::fromJson(*item).object().value(QStringLiteral("session")).toObject()),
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

} // namespace
