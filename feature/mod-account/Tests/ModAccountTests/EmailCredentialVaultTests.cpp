/*
 * Tests the e-mail credential vault against an in-memory secure store, reading and writing the
 * vault's single item directly through its key. A read through credential() returns a stored
 * credential unchanged when it passes the vault's checks. Otherwise it removes the item and
 * throws, and the next read then finds nothing. apply() with the remember flag writes a normalised
 * address with the password as typed and refuses credentials outside the rules without touching
 * the store; without the flag it removes the item. Storage failures injected with failNext reach
 * the caller.
 */
#include <BaseSecureStorage/QZInMemorySecureValueStore.h>
#include <ModAccount/ModAccountEmailCredentialVault.h>

#include <TestSupport/RunTask.h>

#include <gtest/gtest.h>

namespace {

using BerthixTesting::runTask;
using Credential = ModAccountRememberedEmailCredential;
using Operation = QZInMemorySecureValueStore::Operation;

// Each test gets a fresh store and a vault on it; the vault is declared after the store because
// members are initialised in declaration order, so `vault{store}` sees the created store.
class EmailCredentialVaultTest : public ::testing::Test
{
protected:
    // Reads the raw bytes under the vault's key without going through the vault, so tests see
    // exactly what was stored or removed.
    std::optional<QByteArray> item() const { return store->value(ModAccountEmailCredentialVault::itemKey); }
    void setItem(const QByteArray &data) { store->setValue(ModAccountEmailCredentialVault::itemKey, data); }

    std::shared_ptr<QZInMemorySecureValueStore> store = std::make_shared<QZInMemorySecureValueStore>();
    ModAccountEmailCredentialVault vault{store};
};

TEST_F(EmailCredentialVaultTest, AnEmptyStoreRemembersNothing)
{
    EXPECT_EQ(runTask(vault.credential()), std::nullopt);
}

TEST_F(EmailCredentialVaultTest, TrustworthyItemsAreReturnedAsStored)
{
    struct Row
    {
        QByteArray item;
        Credential expected;
    };
    // Key order and an extra field such as "note" do not matter, and the rows pin the accepted
    // password lengths at 6 and 22 characters.
    const QList<Row> rows{
        {R"({"email":"ada@example.com","password":"abcdef"})",
         {QStringLiteral("ada@example.com"), QStringLiteral("abcdef")}},
        {R"({"password":"abcdefghijklmnopqrstuv","email":"ada@example.com"})",
         {QStringLiteral("ada@example.com"), QStringLiteral("abcdefghijklmnopqrstuv")}},
        {R"({"email":"ada@example.com","password":"a_*&$#@1","note":3})",
         {QStringLiteral("ada@example.com"), QStringLiteral("a_*&$#@1")}},
    };
    for (const Row &row : rows) {
        setItem(row.item);
        EXPECT_EQ(runTask(vault.credential()), row.expected) << row.item.toStdString();
        // Reading never rewrites the item: the stored bytes stay exactly as set.
        EXPECT_EQ(item(), row.item);
    }
}

TEST_F(EmailCredentialVaultTest, UntrustworthyItemsAreRemovedAndReportedInvalid)
{
    // Each entry fails in its own way: not JSON, empty object, numeric password, missing password,
    // no dot in the domain, a 5- and a 23-character password, and a password with a space.
    for (const QByteArray &data : QList<QByteArray>{
             "not json",
             "{}",
             R"({"email":"ada@example.com","password":123456})",
             R"({"email":"ada@example.com"})",
             R"({"email":"ada@example","password":"abcdef"})",
             R"({"email":"ada@example.com","password":"abcde"})",
             R"({"email":"ada@example.com","password":"abcdefghijklmnopqrstuvw"})",
             R"({"email":"ada@example.com","password":"abc def"})",
         }) {
        setItem(data);
        EXPECT_THROW(runTask(vault.credential()), ModAccountEmailCredentialVaultError) << data.toStdString();
        EXPECT_EQ(item(), std::nullopt) << data.toStdString();
        // After the removal the store is empty, so a second read returns nothing instead of
        // throwing again.
        EXPECT_EQ(runTask(vault.credential()), std::nullopt);
    }
}

TEST_F(EmailCredentialVaultTest, AReadFailureReachesTheCallerAndRemovesNothing)
{
    setItem(R"({"email":"ada@example.com","password":"abcdef"})");
    // A failed read differs from bad content: the error is rethrown as the storage error and the
    // item is neither judged nor removed.
    store->failNext(Operation::read, QZSecureStorageError(QZSecureStorageError::Kind::denied, QString()));
    EXPECT_THROW(runTask(vault.credential()), QZSecureStorageError);
    EXPECT_TRUE(item().has_value());
    EXPECT_EQ(store->calls(Operation::remove), 0);
}

TEST_F(EmailCredentialVaultTest, RememberingStoresTheNormalisedAddressAndThePasswordAsTyped)
{
    runTask(vault.apply(QStringLiteral("  Ada@Example.COM \n"), QStringLiteral("AbC_12"), true));
    EXPECT_EQ(item(), QByteArray(R"({"email":"ada@example.com","password":"AbC_12"})"));
    EXPECT_EQ(runTask(vault.credential()), (Credential{QStringLiteral("ada@example.com"), QStringLiteral("AbC_12")}));
}

TEST_F(EmailCredentialVaultTest, ACredentialOutsideTheRulesIsNeverWritten)
{
    runTask(vault.apply(QStringLiteral("ada@example.com"), QStringLiteral("abcdef"), true));
    // Snapshot of the valid item written just above, so each refused apply can be shown to leave
    // it untouched.
    const std::optional<QByteArray> before = item();
    for (const auto &[email, password] : QList<std::pair<QString, QString>>{
             {QStringLiteral("ada@example.com"), QStringLiteral("abc")},
             {QStringLiteral("ada"), QStringLiteral("abcdef")},
         }) {
        EXPECT_THROW(runTask(vault.apply(email, password, true)), ModAccountEmailCredentialVaultError);
        EXPECT_EQ(item(), before);
    }
    // The single write is the first, valid apply; the refused ones never reached the store.
    EXPECT_EQ(store->calls(Operation::write), 1);
}

TEST_F(EmailCredentialVaultTest, NotRememberingRemovesTheItemWhateverIsPassed)
{
    runTask(vault.apply(QStringLiteral("ada@example.com"), QStringLiteral("abcdef"), true));
    // Without the remember flag the empty address and password are not checked; the item is simply
    // removed.
    runTask(vault.apply(QString(), QString(), false));
    EXPECT_EQ(item(), std::nullopt);

    // The item is already gone here, yet the injected remove failure still reaches the caller, so
    // apply issues the remove even when nothing is stored.
    store->failNext(Operation::remove, QZSecureStorageError(QZSecureStorageError::Kind::failed, QString()));
    EXPECT_THROW(runTask(vault.apply(QString(), QString(), false)), QZSecureStorageError);
}

} // namespace
