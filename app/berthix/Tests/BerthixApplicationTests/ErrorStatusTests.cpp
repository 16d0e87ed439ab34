#include <BerthixApplication/BerthixAppCoordinatorError.h>
#include <BerthixApplication/Reporting/BerthixErrorStatus.h>

#include <BerthixCatalog/AppCatalogCoordinatorTypes.h>
#include <BerthixCatalog/AppCatalogStoreError.h>
#include <BerthixSystem/Config/BerthixConfigStoreError.h>
#include <BerthixSystem/Dock/BerthixDockStoreError.h>
#include <BerthixSystem/DockSync/BerthixDockSyncEngineError.h>

#include <PlatformAsync/CancellationError.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct ErrorCase
{
    const char *label;
    std::exception_ptr error;
    const char *key;
    QStringList arguments;
};

template<typename Error>
std::exception_ptr thrown(Error error)
{
    return std::make_exception_ptr(std::move(error));
}

using CoordinatorCase = BerthixAppCoordinatorError::Case;
using DockSyncCase = BerthixDockSyncEngineError::Case;

} // namespace

TEST(LocalizedStatusFor, EveryErrorCaseOfTheAdaptersHasItsKeyAndNeverItsText)
{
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
        {"cancellation", thrown(PlatformAsync::CancellationError()), "coordinator.unexpected_failure", {}},
        {"outside error", thrown(std::runtime_error("private detail")), "coordinator.unexpected_failure", {}},
        {"not an exception", std::make_exception_ptr(42), "coordinator.unexpected_failure", {}},
        {"no error", nullptr, "coordinator.unexpected_failure", {}},
    };
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.label);
        const BerthixStatus expected = BerthixStatus::localized(QString::fromLatin1(c.key), c.arguments);
        EXPECT_EQ(localizedStatusFor(c.error), expected);
        EXPECT_EQ(localizedStatusFor(c.error), localizedStatusFor(c.error));
    }
}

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
