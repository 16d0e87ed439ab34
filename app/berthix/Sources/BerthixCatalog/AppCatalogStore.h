#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <optional>

#include <BerthixCatalog/AppCatalogRecord.h>
#include <BerthixCatalog/AppCatalogStoreError.h>
#include <BerthixDomain/DockApp.h>

class QZSQLiteDatabase;
namespace SQLite {
class Database;
}

// Rows inserted, updated and deleted by one apply.
struct BerthixAppCatalogDiff
{
    qsizetype inserted = 0;
    qsizetype updated = 0;
    qsizetype deleted = 0;

    bool hasChanges() const { return inserted > 0 || updated > 0 || deleted > 0; }
    bool operator==(const BerthixAppCatalogDiff &) const = default;
};

struct BerthixAppCatalogUpdate
{
    BerthixAppCatalogDiff diff;
    // The whole catalog after the apply: one application per path and per bundle identifier, in name order.
    QList<BerthixDockApp> apps;

    bool operator==(const BerthixAppCatalogUpdate &) const = default;
};

struct BerthixAppCatalogQueryResult
{
    QList<BerthixDockApp> apps; // the matches, in catalog order
    qsizetype totalCount = 0; // the whole catalog, before filtering

    bool operator==(const BerthixAppCatalogQueryResult &) const = default;
};

// The catalog database "app-catalog.sqlite3": the applications found under each scan folder, kept so that the
// next start can show them before any scan. The file is a cache that can be rebuilt: a damaged, foreign or newer
// file is moved aside (with its logs) and replaced by an empty one.
//
// The "...Sync" bodies block and share the one open handle; they run one at a time on the store's serial lane.
class BerthixAppCatalogStore
{
public:
    static constexpr std::int32_t schemaVersion = 2;

    explicit BerthixAppCatalogStore(QString databaseURL);
    ~BerthixAppCatalogStore();
    BerthixAppCatalogStore(const BerthixAppCatalogStore &) = delete;
    BerthixAppCatalogStore &operator=(const BerthixAppCatalogStore &) = delete;

    const QString &databaseURL() const { return m_databaseURL; }

    // The stored catalog; `preferredRoots` decides, most preferred first, which copy of a bundle found under
    // several folders is kept.
    QList<BerthixDockApp> loadCachedAppsSync(const QStringList &preferredRoots);
    // Replaces the rows of every successfully scanned folder by its fresh records, writing only what differs, in
    // one transaction. Failed folders and folders not in the results keep their rows, except that with
    // `retainedRoots` the rows of every folder outside that list are deleted too (a full reconcile's clean-up
    // of folders that are no longer scanned).
    BerthixAppCatalogUpdate applySync(const QList<BerthixAppRootScanResult> &scanResults,
                                      const QStringList &preferredRoots,
                                      const std::optional<QStringList> &retainedRoots = std::nullopt);
    // The applications whose name contains the trimmed query, ignoring case; an empty query matches all.
    BerthixAppCatalogQueryResult searchAppsSync(const QString &query, const QStringList &preferredRoots);

private:
    template<typename Work>
    auto withDatabase(Work &&work) -> decltype(work(std::declval<QZSQLiteDatabase &>()));
    std::unique_ptr<QZSQLiteDatabase> openRecovering();
    void isolateAndCloseDatabase();

    QString m_databaseURL;
    std::unique_ptr<QZSQLiteDatabase> m_database;
};
