/*
 * Turns the errors raised by the application's adapters into localized status keys with their
 * arguments for display. The exception-pointer overload rethrows and sends each known error type
 * to its own statusOf() overload; the other overload maps a catalog failure kind directly. Any
 * error not recognized, and any case without a text of its own, becomes the generic
 * unexpected-failure status. A full disk, detected from an SQLite code or from a write error's
 * text, gets its own status.
 */
#include "BerthixErrorStatus.h"

#include <BerthixApplication/BerthixAppCoordinatorError.h>
#include <BerthixApplication/IconManagement/BerthixIconCoordinatorResults.h>
#include <BerthixApplication/IconManagement/BerthixIconManagementSessionError.h>

#include <BaseDatabase/QZSQLiteDatabaseError.h>

#include <BerthixCatalog/AppCatalogCoordinatorTypes.h>
#include <BerthixCatalog/AppCatalogStoreError.h>
#include <BerthixDomain/Overloaded.h>
#include <BerthixSystem/Config/BerthixConfigStoreError.h>
#include <BerthixSystem/Dock/BerthixDockStoreError.h>
#include <BerthixSystem/Dock/DockTiles.h>
#include <BerthixSystem/DockSync/BerthixDockSyncEngineError.h>
#include <BerthixSystem/Icons/BerthixIconBatchTransactionStoreError.h>
#include <HostPlatform/AtomicFile.h>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

// Each switch below names every case without a default, and the library builds with -Werror=switch, so an error
// case added to an adapter cannot go without its own text.

namespace {

// Builds a status from a Latin-1 key and its positional arguments, e.g.
// keyed("coordinator.disk_full") with none.
BerthixStatus keyed(const char *key, QStringList arguments = {})
{
    return BerthixStatus::localized(QString::fromLatin1(key), std::move(arguments));
}

BerthixStatus unexpectedFailure()
{
    return keyed("coordinator.unexpected_failure");
}

BerthixStatus diskFull()
{
    return keyed("coordinator.disk_full");
}

// A failed write keeps only the system's own text of its errno; a full disk is the one such case the user can act on.
BerthixStatus statusOfWriteFailure(const QString &detail)
{
    // Compares the stored detail with the current locale's text for ENOSPC; only an exact match
    // counts, so a detail produced under another locale or with extra text falls back to the
    // unexpected failure.
    return detail == QString::fromLocal8Bit(std::strerror(ENOSPC)) ? diskFull() : unexpectedFailure();
}

BerthixStatus statusOf(const BerthixIconBatchTransactionStoreError &error)
{
    using Error = BerthixIconBatchTransactionStoreError;
    // std::visit over the error's variant; the Overloaded set needs a lambda for each alternative
    // or the call does not compile.
    return std::visit(
        BerthixDomain::Overloaded{
            [](const Error::TransactionAlreadyActive &) { return keyed("style_batch.transaction_active"); },
            [](const Error::FileOperationFailed &failure) { return statusOfWriteFailure(failure.detail); },
            [](const Error::EncodingFailed &) { return unexpectedFailure(); },
            [](const Error::UndecodableJournal &) { return unexpectedFailure(); },
        },
        error.errorCase());
}

BerthixStatus statusOf(const BerthixAppCoordinatorError &error)
{
    switch (error.errorCase()) {
    case BerthixAppCoordinatorError::Case::emptyProfile:
        return keyed("coordinator.empty_profile");
    case BerthixAppCoordinatorError::Case::dockVerificationFailed:
        return keyed("coordinator.dock_verification_failed");
    }
    // Reached only for a value outside the named cases, since every case above returns.
    return unexpectedFailure();
}

BerthixStatus statusOf(const BerthixDockStoreError &error)
{
    using Case = BerthixDockStoreError::Case;
    switch (error.errorCase()) {
    case Case::commandFailed:
        return keyed("dock_store.command_failed");
    case Case::invalidDockPlist:
        return keyed("dock_store.invalid_plist");
    case Case::invalidManagedDockState:
        return keyed("dock_store.invalid_managed_state");
    case Case::preferenceSynchronizationFailed:
        return keyed("dock_store.preference_sync_failed");
    case Case::dockRelaunchTimedOut:
        return keyed("dock_store.relaunch_timed_out");
    case Case::verificationFailed:
        return keyed("dock_store.verification_failed");
    case Case::tooManyTiles:
        // The key gets the Dock's tile limit as its one argument, in decimal.
        return keyed("dock_store.too_many_tiles", {QString::number(BerthixSystem::DockTiles::tileLimit)});
    }
    return unexpectedFailure();
}

BerthixStatus statusOf(const BerthixDockSyncEngineError &error)
{
    using Case = BerthixDockSyncEngineError::Case;
    switch (error.errorCase()) {
    case Case::missingManagementSession:
        return keyed("dock_sync.missing_backup");
    case Case::sessionAlreadyRestored:
        return keyed("dock_sync.session_already_restored");
    }
    return unexpectedFailure();
}

BerthixStatus statusOf(const BerthixConfigStoreError &error)
{
    using Error = BerthixConfigStoreError;
    return std::visit(BerthixDomain::Overloaded{
                          [](const Error::IncompatibleDatabaseSchema &schema) {
                              // Arguments in the order found, then expected schema version.
                              return keyed("config_store.incompatible_schema",
                                           {QString::number(schema.found), QString::number(schema.expected)});
                          },
                          [](const Error::PersistenceBlocked &) { return keyed("config_store.persistence_blocked"); },
                          [](const Error::InvalidDatabaseSchema &) { return keyed("config_store.invalid_schema"); },
                          [](const Error::SaveFailed &failure) {
                              // A save that failed with SQLITE_FULL reports the disk as full; any
                              // other code gets the generic save failure.
                              return failure.code == SQLITE_FULL ? diskFull() : keyed("config_store.save_failed");
                          },
                      },
                      error.errorCase());
}

BerthixStatus statusOf(const BerthixAppCatalogStoreError &error)
{
    using Error = BerthixAppCatalogStoreError;
    return std::visit(BerthixDomain::Overloaded{
                          [](const Error::Database &database) {
                              // The database error's code is shown as the key's argument.
                              return keyed("app_catalog.database_error", {QString::number(database.code)});
                          },
                          [](const Error::IncompatibleSchema &schema) {
                              return keyed("app_catalog.incompatible_schema",
                                           {QString::number(schema.found), QString::number(schema.expected)});
                          },
                          [](const Error::RecoveryFailed &) { return keyed("app_catalog.open_failed"); },
                          [](const Error::InvalidExistingSchema &) { return keyed("app_catalog.invalid_schema"); },
                      },
                      error.errorCase());
}

BerthixStatus statusOf(const BerthixIconManagementSessionError &error)
{
    // The session error has a single case, a conflicting session.
    switch (error.errorCase()) {
    case BerthixIconManagementSessionError::Case::conflictingSession:
        return keyed("icon.session_conflict");
    }
    return unexpectedFailure();
}

} // namespace

BerthixStatus localizedStatusFor(const std::exception_ptr &error)
{
    // A null pointer has no error to inspect and gives the generic failure.
    if (!error)
        return unexpectedFailure();
    try {
        // Rethrowing is how the dynamic type held by the pointer is learned; the first handler
        // whose type matches decides the status.
        std::rethrow_exception(error);
    } catch (const BerthixAppCoordinatorError &known) {
        return statusOf(known);
    } catch (const BerthixDockStoreError &known) {
        return statusOf(known);
    } catch (const BerthixDockSyncEngineError &known) {
        return statusOf(known);
    } catch (const BerthixConfigStoreError &known) {
        return statusOf(known);
    } catch (const BerthixAppCatalogStoreError &known) {
        return statusOf(known);
    } catch (const BerthixIconManagementSessionError &known) {
        return statusOf(known);
    } catch (const BerthixIconSessionRestoreError &known) {
        // The restore error carries the application's name as the key's one argument.
        return keyed("icon.session_restore_failed", {known.appName()});
    } catch (const BerthixIconBatchTransactionStoreError &known) {
        return statusOf(known);
    } catch (const BerthixIconManagementJournalError &known) {
        // Only a failed file operation is checked for a full disk; every other journal error kind
        // is unexpected.
        return known.kind() == BerthixIconManagementJournalError::Kind::fileOperationFailed
                   ? statusOfWriteFailure(known.detail())
                   : unexpectedFailure();
    } catch (const HostPlatform::AtomicFileError &known) {
        return statusOfWriteFailure(known.detail());
    } catch (const QZSQLiteDatabaseError &known) {
        // A raw SQLite error is distinguished only for a full disk.
        return known.code() == SQLITE_FULL ? diskFull() : unexpectedFailure();
    } catch (...) {
        // Any other type, including standard exceptions, is unexpected.
        return unexpectedFailure();
    }
}

// Uses the same keys and argument order as statusOf() for the catalog store error, so both paths
// show the same text.
BerthixStatus localizedStatusFor(const BerthixAppCatalogFailure &failure)
{
    using Kind = BerthixAppCatalogFailure::Kind;
    switch (failure.kind()) {
    case Kind::database:
        return keyed("app_catalog.database_error", {QString::number(failure.code())});
    case Kind::incompatibleSchema:
        return keyed("app_catalog.incompatible_schema",
                     {QString::number(failure.found()), QString::number(failure.expected())});
    case Kind::invalidSchema:
        return keyed("app_catalog.invalid_schema");
    case Kind::recoveryFailed:
        return keyed("app_catalog.open_failed");
    // An unknown kind, like the fallback after the switch for a value outside the enum, gives the
    // generic failure.
    case Kind::unknown:
        return unexpectedFailure();
    }
    return unexpectedFailure();
}
