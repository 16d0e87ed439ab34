/*
 * Builds the default adapters the coordinator works through and classifies store errors into
 * failure values. The scanner adapter runs the scanner on the io lane and turns a cancellation
 * into a failure result for each root. The store adapter forwards both calls to one shared store.
 * The state factories here are the ones that carry a payload.
 */
#include "AppCatalogCoordinatorTypes.h"

#include <BerthixCatalog/AppCatalogStore.h>
#include <BerthixCatalog/AppCatalogStoreError.h>
#include <BerthixDomain/Overloaded.h>
#include <PlatformAsync/CancellationError.h>

namespace {

// A coroutine of its own with every argument by value, so that it does not depend on the closure that started it.
QCoro::Task<BerthixAppScanBatch> scanOnLane(BerthixAppScanner scanner, QZAppWorkLane lane, QStringList roots,
                                            std::stop_token token)
{
    // Only cancellation is turned into a result; any other exception from the scan leaves this
    // coroutine.
    try {
        // The job owns copies of the scanner and the roots, so it can run on the lane without
        // referring to this frame.
        auto job = [scanner, roots] { return scanner.scan(roots); };
        QCoro::Task<BerthixAppScanBatch> scan = lane.perform(std::move(job), std::move(token));
        co_return co_await std::move(scan);
    } catch (const PlatformAsync::CancellationError &) {
    }
    // For example, cancelling roots [A,B] yields two failures, each with the message "Scan
    // cancelled".
    BerthixAppScanBatch cancelled;
    for (const QString &root : std::as_const(roots))
        cancelled.rootResults.append(BerthixAppRootScanResult::failure(root, QStringLiteral("Scan cancelled")));
    co_return cancelled;
}

} // namespace

BerthixAppCatalogScannerAdapter BerthixAppCatalogScannerAdapter::make(BerthixAppScanner scanner,
                                                                      QZAppSchedulers schedulers)
{
    // The io lane is taken from the schedulers once, when the adapter is made, and every scan
    // reuses it.
    return {[scanner = std::move(scanner), io = schedulers.io()](QStringList roots, std::stop_token token) {
        return scanOnLane(scanner, io, std::move(roots), std::move(token));
    }};
}

BerthixAppCatalogStoreAdapter BerthixAppCatalogStoreAdapter::make(std::shared_ptr<BerthixAppCatalogStore> store)
{
    // Both closures share ownership of the store, so it lives as long as either one does.
    return {[store](QStringList preferredRoots, std::stop_token token) {
                return store->loadCachedApps(std::move(preferredRoots), std::move(token));
            },
            [store](QList<BerthixAppRootScanResult> scanResults, QStringList preferredRoots,
                    std::optional<QStringList> retainedRoots, std::stop_token token) {
                return store->apply(std::move(scanResults), std::move(preferredRoots), std::move(retainedRoots),
                                    std::move(token));
            }};
}

BerthixAppCatalogFailure BerthixAppCatalogFailure::classify(const std::exception_ptr &error)
{
    // The exception is rethrown so that its type can be matched by the catch clauses below.
    try {
        std::rethrow_exception(error);
    } catch (const BerthixAppCatalogStoreError &storeError) {
        // Each store error case maps to its own kind. std::visit needs an overload for every
        // alternative of errorCase(), so a case without a lambda here does not compile.
        return std::visit(
            BerthixDomain::Overloaded{
                [](const BerthixAppCatalogStoreError::Database &value) { return database(value.code); },
                [](const BerthixAppCatalogStoreError::IncompatibleSchema &value) {
                    return incompatibleSchema(value.found, value.expected);
                },
                [](const BerthixAppCatalogStoreError::RecoveryFailed &) { return recoveryFailed(); },
                [](const BerthixAppCatalogStoreError::InvalidExistingSchema &) { return invalidSchema(); },
            },
            storeError.errorCase());
    } catch (...) {
        // Any exception that is not a store error is classified as unknown.
        return unknown();
    }
}

BerthixAppCatalogCoordinatorState BerthixAppCatalogCoordinatorState::showingFallback(qsizetype appCount)
{
    BerthixAppCatalogCoordinatorState state(Kind::showingFallback);
    state.m_appCount = appCount;
    return state;
}

// The failed roots are stored exactly as given, so their order is up to the caller.
BerthixAppCatalogCoordinatorState BerthixAppCatalogCoordinatorState::ready(qsizetype appCount, QStringList failedRoots)
{
    BerthixAppCatalogCoordinatorState state(Kind::ready);
    state.m_appCount = appCount;
    state.m_failedRoots = std::move(failedRoots);
    return state;
}

BerthixAppCatalogCoordinatorState BerthixAppCatalogCoordinatorState::failed(BerthixAppCatalogFailure failure)
{
    BerthixAppCatalogCoordinatorState state(Kind::failed);
    state.m_failure = failure;
    return state;
}
