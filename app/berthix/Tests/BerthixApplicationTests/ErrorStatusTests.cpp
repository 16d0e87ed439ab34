/*
 * Checks that localizedStatusFor turns each failure the application can meet into a localized
 * status made only of a message key and arguments. The first test walks a table of thrown errors,
 * including a thrown int and a null pointer. Each row's result is compared with
 * BerthixStatus::localized built from the expected key and arguments, and the function is called
 * twice on the same pointer to check the results are equal. The second test does the same for
 * BerthixAppCatalogFailure values held in coordinator state. The third fills a real small file
 * system and checks that genuine write failures from two writers come out as the disk-full key.
 */
#include <BerthixApplication/BerthixAppCoordinatorError.h>
#include <BerthixApplication/IconManagement/BerthixIconManagementSessionError.h>
#include <BerthixApplication/Reporting/BerthixErrorStatus.h>

#include <BerthixCatalog/AppCatalogCoordinatorTypes.h>
#include <BerthixCatalog/AppCatalogStoreError.h>
#include <BerthixSystem/Config/BerthixConfigStoreError.h>
#include <BerthixSystem/Dock/BerthixDockStoreError.h>
#include <BerthixSystem/DockSync/BerthixDockSyncEngineError.h>
#include <BerthixSystem/Icons/BerthixIconBatchTransaction.h>
#include <BerthixSystem/Icons/BerthixIconBatchTransactionStore.h>

#include <BaseDatabase/QZSQLiteDatabaseError.h>
#include <HostPlatform/AtomicFile.h>
#include <PlatformAsync/CancellationError.h>
#include <TestSupport/SmallFileSystem.h>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// One table row. The label names the row in failure output through SCOPED_TRACE, error is what
// localizedStatusFor receives, and key with arguments build the status it must equal. For example,
// a schema version pair 9 and 6 expects the arguments "9","6".
struct ErrorCase
{
    const char *label;
    std::exception_ptr error;
    const char *key;
    QStringList arguments;
};

// Wraps an error value in an exception_ptr as if it had been thrown, so rows can be built inside
// an array initializer without try/catch. The stored exception keeps the Error type, so the
// function under test can tell the kinds apart.
template<typename Error>
std::exception_ptr thrown(Error error)
{
    return std::make_exception_ptr(std::move(error));
}

using CoordinatorCase = BerthixAppCoordinatorError::Case;
using DockSyncCase = BerthixDockSyncEngineError::Case;
using JournalKind = BerthixIconManagementJournalError::Kind;
using TransactionError = BerthixIconBatchTransactionStoreError;

// The reason text that file-operation, journal-file and atomic-write errors map to
// coordinator.disk_full. An encoding error or an undecodable journal carrying the same text still
// gives coordinator.unexpected_failure, so the error kind decides as well as the text.
const QString noSpace = QStringLiteral("No space left on device");
const QString path = QStringLiteral("/state/file.plist");

} // namespace

TEST(LocalizedStatusFor, EveryErrorCaseOfTheAdaptersHasItsKeyAndNeverItsText)
{
    // Rows whose details carry paths or messages, such as "/Users/x/secret" or "malformed", expect
    // no arguments, so that text never reaches the status. Numbers survive as arguments: schema
    // versions 9 and 6 give "9","6", catalog code 11 gives "11", and tooManyTiles expects "2000"
    // although it is built with none. A config save picks its key by SQLite code: SQLITE_FULL
    // gives coordinator.disk_full, while SQLITE_IOERR gives config_store.save_failed. Anything
    // unrecognised, including a thrown int or a null pointer, falls back to
    // coordinator.unexpected_failure.
    const ErrorCase cases[] = {
        {"empty profile",
         thrown(BerthixAppCoordinatorError(CoordinatorCase::emptyProfile)),
         "coordinator.empty_profile",
         {}},
        {"verification",
         thrown(BerthixAppCoordinatorError(CoordinatorCase::dockVerificationFailed)),
         "coordinator.dock_verification_failed",
         {}},
        {"dock command",
         thrown(BerthixDockStoreError::commandFailed(QStringLiteral("defaults: /Users/x/secret"))),
         "dock_store.command_failed",
         {}},
        {"dock plist", thrown(BerthixDockStoreError::invalidDockPlist()), "dock_store.invalid_plist", {}},
        {"managed state",
         thrown(BerthixDockStoreError::invalidManagedDockState()),
         "dock_store.invalid_managed_state",
         {}},
        {"preference sync",
         thrown(BerthixDockStoreError::preferenceSynchronizationFailed()),
         "dock_store.preference_sync_failed",
         {}},
        {"relaunch", thrown(BerthixDockStoreError::dockRelaunchTimedOut()), "dock_store.relaunch_timed_out", {}},
        {"dock verification",
         thrown(BerthixDockStoreError::verificationFailed()),
         "dock_store.verification_failed",
         {}},
        {"too many tiles",
         thrown(BerthixDockStoreError::tooManyTiles()),
         "dock_store.too_many_tiles",
         {QStringLiteral("2000")}},
        {"missing session",
         thrown(BerthixDockSyncEngineError(DockSyncCase::missingManagementSession)),
         "dock_sync.missing_backup",
         {}},
        {"restored session",
         thrown(BerthixDockSyncEngineError(DockSyncCase::sessionAlreadyRestored)),
         "dock_sync.session_already_restored",
         {}},
        {"config schema",
         thrown(BerthixConfigStoreError::incompatibleDatabaseSchema(9, 6)),
         "config_store.incompatible_schema",
         {QStringLiteral("9"), QStringLiteral("6")}},
        {"blocked",
         thrown(BerthixConfigStoreError::persistenceBlocked(QStringLiteral("disk /Users/x full"))),
         "config_store.persistence_blocked",
         {}},
        {"config invalid", thrown(BerthixConfigStoreError::invalidDatabaseSchema()), "config_store.invalid_schema", {}},
        {"config save refused",
         thrown(BerthixConfigStoreError::saveFailed(SQLITE_IOERR)),
         "config_store.save_failed",
         {}},
        {"config save on a full disk",
         thrown(BerthixConfigStoreError::saveFailed(SQLITE_FULL)),
         "coordinator.disk_full",
         {}},
        {"catalog database",
         thrown(BerthixAppCatalogStoreError::database(11, QStringLiteral("malformed"))),
         "app_catalog.database_error",
         {QStringLiteral("11")}},
        {"catalog schema",
         thrown(BerthixAppCatalogStoreError::incompatibleSchema(4, 2)),
         "app_catalog.incompatible_schema",
         {QStringLiteral("4"), QStringLiteral("2")}},
        {"catalog recovery",
         thrown(BerthixAppCatalogStoreError::recoveryFailed(QStringLiteral("a"), QStringLiteral("b"))),
         "app_catalog.open_failed",
         {}},
        {"catalog invalid",
         thrown(BerthixAppCatalogStoreError::invalidExistingSchema()),
         "app_catalog.invalid_schema",
         {}},
        {"transaction open",
         thrown(TransactionError::transactionAlreadyActive()),
         "style_batch.transaction_active",
         {}},
        {"transaction on a full disk",
         thrown(TransactionError::fileOperationFailed(path, noSpace)),
         "coordinator.disk_full",
         {}},
        {"transaction folder",
         thrown(TransactionError::fileOperationFailed(path, QStringLiteral("the folder cannot be created"))),
         "coordinator.unexpected_failure",
         {}},
        {"transaction encoding",
         thrown(TransactionError::encodingFailed(noSpace)),
         "coordinator.unexpected_failure",
         {}},
        {"icon journal on a full disk",
         thrown(BerthixIconManagementJournalError(JournalKind::fileOperationFailed, path, noSpace)),
         "coordinator.disk_full",
         {}},
        {"icon journal undecodable",
         thrown(BerthixIconManagementJournalError(JournalKind::undecodableJournal, path, noSpace)),
         "coordinator.unexpected_failure",
         {}},
        {"write on a full disk", thrown(HostPlatform::AtomicFileError(path, noSpace)), "coordinator.disk_full", {}},
        {"write refused",
         thrown(HostPlatform::AtomicFileError(path, QStringLiteral("Permission denied"))),
         "coordinator.unexpected_failure",
         {}},
        {"store on a full disk",
         thrown(QZSQLiteDatabaseError(SQLITE_FULL, SQLITE_FULL, QStringLiteral("database or disk is full"),
                                      QStringLiteral("berthix_state"))),
         "coordinator.disk_full",
         {}},
        {"store input/output",
         thrown(QZSQLiteDatabaseError(SQLITE_IOERR, SQLITE_IOERR_WRITE, QStringLiteral("disk I/O error"),
                                      QStringLiteral("berthix_state"))),
         "coordinator.unexpected_failure",
         {}},
        {"cancellation", thrown(PlatformAsync::CancellationError()), "coordinator.unexpected_failure", {}},
        {"outside error", thrown(std::runtime_error("private detail")), "coordinator.unexpected_failure", {}},
        {"not an exception", std::make_exception_ptr(42), "coordinator.unexpected_failure", {}},
        {"no error", nullptr, "coordinator.unexpected_failure", {}},
    };
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.label);
        // fromLatin1 is enough because every key in the table is a plain ASCII literal.
        const BerthixStatus expected = BerthixStatus::localized(QString::fromLatin1(c.key), c.arguments);
        EXPECT_EQ(localizedStatusFor(c.error), expected);
        // Two calls on the same pointer must agree, so the result depends only on the stored
        // exception and not on any earlier call.
        EXPECT_EQ(localizedStatusFor(c.error), localizedStatusFor(c.error));
    }
}

// Catalog failures kept in coordinator state rather than thrown must map to the same keys as the
// thrown catalog store errors. For example, database(11) gives app_catalog.database_error with
// "11", and unknown() falls back to coordinator.unexpected_failure.
TEST(LocalizedStatusFor, CatalogFailuresInTheCoordinatorsState)
{
    struct FailureCase
    {
        const char *label;
        BerthixAppCatalogFailure failure;
        const char *key;
        QStringList arguments;
    };
    const FailureCase cases[] = {
        {"database", BerthixAppCatalogFailure::database(11), "app_catalog.database_error", {QStringLiteral("11")}},
        {"schema",
         BerthixAppCatalogFailure::incompatibleSchema(9, 6),
         "app_catalog.incompatible_schema",
         {QStringLiteral("9"), QStringLiteral("6")}},
        {"invalid", BerthixAppCatalogFailure::invalidSchema(), "app_catalog.invalid_schema", {}},
        {"recovery", BerthixAppCatalogFailure::recoveryFailed(), "app_catalog.open_failed", {}},
        {"unknown", BerthixAppCatalogFailure::unknown(), "coordinator.unexpected_failure", {}},
    };
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(localizedStatusFor(c.failure), BerthixStatus::localized(QString::fromLatin1(c.key), c.arguments));
    }
}

TEST(LocalizedStatusFor, AWriteThatAFullDiskRefusesSaysTheDiskIsFull)
{
    // A 64 KiB file system mounted for this test. When mounting is not possible, the test is
    // skipped instead of failed.
    const BerthixTesting::SmallFileSystem disk(64 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << "mounting a small file system needs privileges";
    // Filling the disk first means each write below meets a real full-disk error from the
    // operating system rather than a built one.
    disk.fill();
    // Two real writers: an 8192-byte atomic file write, and beginning an icon batch transaction in
    // a store whose file lies on the full disk.
    const std::function<void()> writes[] = {
        [&] { HostPlatform::writeFileAtomically(disk.filePath(QStringLiteral("state.plist")), QByteArray(8192, 'n')); },
        [&] {
            BerthixIconBatchTransactionStore(disk.filePath(BerthixIconBatchTransactionStore::fileName()))
                .begin(BerthixIconBatchTransactionRecord());
        },
    };
    for (const std::function<void()> &write : writes) {
        // Stays null if the write returned normally, which makes the assertion below fail with its
        // message.
        std::exception_ptr failure;
        try {
            write();
        } catch (...) {
            failure = std::current_exception();
        }
        ASSERT_TRUE(failure) << "a full disk took the write";
        // The operating system's own error must reach the same disk-full key that the first test's
        // table checks with built errors.
        EXPECT_EQ(localizedStatusFor(failure), BerthixStatus::localized(QStringLiteral("coordinator.disk_full")));
    }
}
