/*
 * Checks the session vault over an in-memory secure store that can hold, fail and count each
 * operation. The vault reads the stored item at most once, shares that read between callers that
 * arrive together, and then answers `account` and `backendSession` from memory. The cases cover
 * shared reads, undecodable items, failed reads, saving before any load, failed writes, and a
 * clear whose removal fails.
 */
#include "AccountTestSupport.h"

#include <ModAccount/ModAccountSessionVault.h>
#include <TestSupport/EventLoop.h>

namespace {

using namespace AccountTesting;
using BerthixTesting::runTask;
using Operation = QZInMemorySecureValueStore::Operation;

const QZSecureStorageError keychainFailure(QZSecureStorageError::Kind::failed, QStringLiteral("broken"));

class SessionVaultTest : public ::testing::Test
{
protected:
    std::shared_ptr<QZInMemorySecureValueStore> store = std::make_shared<QZInMemorySecureValueStore>();
    ModAccountSessionVault vault{store};
    const ModAccountSession stored = session(validToken);
};

TEST_F(SessionVaultTest, TwoFirstCallersShareOneKeychainRead)
{
    store->setValue(ModAccountSessionVault::itemKey, storedItem(stored));
    // Holding the read keeps it in flight while both callers start.
    store->hold(Operation::read);
    const auto account = PlatformAsync::spawn([this](std::stop_token) { return vault.account(); });
    const auto credentials = PlatformAsync::spawn([this](std::stop_token) { return vault.backendSession(); });
    // Exactly one read in flight shows the second caller joined the first instead of starting its
    // own.
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return store->held(Operation::read) == 1; }));
    store->release(Operation::read);
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return account.isFinished() && credentials.isFinished(); }));

    EXPECT_EQ(runTask(account.value()), stored);
    EXPECT_EQ(runTask(credentials.value()), (QZBackendSessionSnapshot{accountNo, validToken}));
    // Both callers got their answers from a single read.
    EXPECT_EQ(store->calls(Operation::read), 1);
}

TEST_F(SessionVaultTest, AnUndecodableItemIsRemovedAndReportedOnce)
{
    // Unparseable text, an object without `session`, a `session` object that fails to decode, and
    // a top-level array.
    const QList<QByteArray> items = {
        "not json",
        R"({"other":{}})",
        R"({"session":{"appID":"berthix","accountNo":12345}})",
        R"(["session"])",
    };
    for (const QByteArray &item : items) {
        SCOPED_TRACE(item.toStdString());
        auto itemStore = std::make_shared<QZInMemorySecureValueStore>();
        itemStore->setValue(ModAccountSessionVault::itemKey, item);
        const ModAccountSessionVault itemVault(itemStore);

        // The first load reports `secureStorage` and removes the bad item.
        EXPECT_EQ(clientErrorOf(itemVault.account()),
                  ModAccountClientError(ModAccountClientError::Kind::secureStorage));
        EXPECT_EQ(itemStore->value(ModAccountSessionVault::itemKey), std::nullopt);
        // The second load finds nothing and returns no session without an error, so each bad item
        // is reported once.
        EXPECT_EQ(runTask(itemVault.account()), std::nullopt);
    }
}

TEST_F(SessionVaultTest, AFailedReadReachesTheFirstCallerOnlyAndIsNotRetried)
{
    store->setValue(ModAccountSessionVault::itemKey, storedItem(stored));
    store->failNext(Operation::read, keychainFailure);

    // The first caller gets the store's own error, not a client error.
    EXPECT_THROW(runTask(vault.account()), QZSecureStorageError);
    EXPECT_EQ(runTask(vault.account()), std::nullopt);
    EXPECT_EQ(runTask(vault.backendSession()), std::nullopt);
    EXPECT_EQ(store->calls(Operation::read), 1);
}

TEST_F(SessionVaultTest, ASaveBeforeAnyLoadServesFromMemoryForever)
{
    // The save writes the item and also fills memory, so nothing is ever read back.
    runTask(vault.save(stored));

    EXPECT_EQ(runTask(vault.account()), stored);
    EXPECT_EQ(store->calls(Operation::read), 0);
    EXPECT_EQ(store->value(ModAccountSessionVault::itemKey), storedItem(stored));
}

TEST_F(SessionVaultTest, AFailedWriteKeepsTheSessionLastKnownToBeStored)
{
    store->setValue(ModAccountSessionVault::itemKey, storedItem(stored));
    runTask(vault.account());
    store->failNext(Operation::write, keychainFailure);

    // The new session is not adopted because the write failed; memory keeps the one still in the
    // store.
    EXPECT_THROW(runTask(vault.save(session(QStringLiteral("token-new")))), QZSecureStorageError);
    EXPECT_EQ(runTask(vault.account()), stored);
}

TEST_F(SessionVaultTest, AClearingWhoseRemovalFailsStillDropsTheCredentialsAndTheNextOneRetries)
{
    store->setValue(ModAccountSessionVault::itemKey, storedItem(stored));
    runTask(vault.account());
    store->failNext(Operation::remove, keychainFailure);

    // Even though removal failed, the in-memory credentials are dropped at once, while the item
    // stays in the store.
    EXPECT_THROW(runTask(vault.clear()), QZSecureStorageError);
    EXPECT_EQ(runTask(vault.backendSession()), std::nullopt);
    EXPECT_EQ(runTask(vault.account()), std::nullopt);
    EXPECT_TRUE(store->value(ModAccountSessionVault::itemKey).has_value());

    // The second clear retries the removal without reading the item again.
    runTask(vault.clear());
    EXPECT_EQ(store->value(ModAccountSessionVault::itemKey), std::nullopt);
    EXPECT_EQ(store->calls(Operation::read), 1);
}

} // namespace
