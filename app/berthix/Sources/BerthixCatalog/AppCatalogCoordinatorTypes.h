/*
 * Defines the values passed between the coordinator, its collaborators and its owner. The two
 * adapters hold the scan, load and apply operations as std::function members that the coordinator
 * calls. A failure value records how a store error was classified. The state value is what the
 * owner receives as progress. The failure and the state can be built only through their static
 * factories and compare by value.
 */
#pragma once

#include <QtCore/QList>
#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include <BaseConcurrencyAPI/QZAppSchedulers.h>
#include <BerthixCatalog/AppCatalogResults.h>
#include <BerthixCatalog/AppScanner.h>

class BerthixAppCatalogStore;

// How the coordinator scans: on a work lane, never on the calling thread. Does not throw: a cancelled scan answers
// every folder with the failure "Scan cancelled".
struct BerthixAppCatalogScannerAdapter
{
    // Receives the roots to scan and the token that cancels the scan.
    std::function<QCoro::Task<BerthixAppScanBatch>(QStringList roots, std::stop_token token)> scan;

    // Runs the scanner on the shared io lane.
    static BerthixAppCatalogScannerAdapter make(BerthixAppScanner scanner, QZAppSchedulers schedulers);
};

// How the coordinator reaches the catalog store; the store's errors pass through unchanged.
struct BerthixAppCatalogStoreAdapter
{
    std::function<QCoro::Task<QList<BerthixDockApp>>(QStringList preferredRoots, std::stop_token token)> loadCachedApps;
    // The coordinator passes retained roots only for a full reconciliation and passes none for a
    // partial one.
    std::function<QCoro::Task<BerthixAppCatalogUpdate>(QList<BerthixAppRootScanResult> scanResults,
                                                       QStringList preferredRoots,
                                                       std::optional<QStringList> retainedRoots, std::stop_token token)>
        apply;

    // Keeps the store alive for as long as the adapter lives.
    static BerthixAppCatalogStoreAdapter make(std::shared_ptr<BerthixAppCatalogStore> store);
};

// The coordinator's reading of a store error.
class BerthixAppCatalogFailure
{
public:
    enum class Kind { database, incompatibleSchema, invalidSchema, recoveryFailed, unknown };

    // Fields that do not apply to a kind stay 0, so because == compares every field, two failures
    // of the same kind without data always compare equal.
    static BerthixAppCatalogFailure database(std::int32_t code) { return {Kind::database, code, 0, 0}; }
    static BerthixAppCatalogFailure incompatibleSchema(std::int32_t found, std::int32_t expected)
    {
        return {Kind::incompatibleSchema, 0, found, expected};
    }
    static BerthixAppCatalogFailure invalidSchema() { return {Kind::invalidSchema, 0, 0, 0}; }
    static BerthixAppCatalogFailure recoveryFailed() { return {Kind::recoveryFailed, 0, 0, 0}; }
    static BerthixAppCatalogFailure unknown() { return {Kind::unknown, 0, 0, 0}; }
    static BerthixAppCatalogFailure classify(const std::exception_ptr &error);

    Kind kind() const { return m_kind; }
    std::int32_t code() const { return m_code; }
    std::int32_t found() const { return m_found; }
    std::int32_t expected() const { return m_expected; }

    bool operator==(const BerthixAppCatalogFailure &) const = default;

private:
    // The constructor is private, so a failure can be made only through the factories and always
    // has consistent fields.
    BerthixAppCatalogFailure(Kind kind, std::int32_t code, std::int32_t found, std::int32_t expected)
        : m_kind(kind)
        , m_code(code)
        , m_found(found)
        , m_expected(expected)
    {
    }

    Kind m_kind;
    std::int32_t m_code;
    std::int32_t m_found;
    std::int32_t m_expected;
};

// What the coordinator's owner is told about the catalog's progress.
class BerthixAppCatalogCoordinatorState
{
public:
    enum class Kind { idle, loadingCache, showingFallback, reconciling, ready, failed, stopped };

    static BerthixAppCatalogCoordinatorState idle() { return BerthixAppCatalogCoordinatorState(Kind::idle); }
    static BerthixAppCatalogCoordinatorState loadingCache()
    {
        return BerthixAppCatalogCoordinatorState(Kind::loadingCache);
    }
    static BerthixAppCatalogCoordinatorState showingFallback(qsizetype appCount);
    static BerthixAppCatalogCoordinatorState reconciling()
    {
        return BerthixAppCatalogCoordinatorState(Kind::reconciling);
    }
    // `failedRoots` in ascending order.
    static BerthixAppCatalogCoordinatorState ready(qsizetype appCount, QStringList failedRoots);
    static BerthixAppCatalogCoordinatorState failed(BerthixAppCatalogFailure failure);
    static BerthixAppCatalogCoordinatorState stopped() { return BerthixAppCatalogCoordinatorState(Kind::stopped); }

    Kind kind() const { return m_kind; }
    // The count is non-zero only in states made by showingFallback or ready; every other state
    // leaves it at 0.
    qsizetype appCount() const { return m_appCount; }
    const QStringList &failedRoots() const { return m_failedRoots; }
    // A failure is present only in states made by failed().
    const std::optional<BerthixAppCatalogFailure> &failure() const { return m_failure; }

    bool operator==(const BerthixAppCatalogCoordinatorState &) const = default;

private:
    // The constructor is private, so payload fields can be set only by the factories in the .cpp
    // file.
    explicit BerthixAppCatalogCoordinatorState(Kind kind)
        : m_kind(kind)
    {
    }

    Kind m_kind;
    qsizetype m_appCount = 0;
    QStringList m_failedRoots;
    std::optional<BerthixAppCatalogFailure> m_failure;
};
