#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>

#include <BaseConcurrencyAPI/QZAppSchedulers.h>
#include <BerthixCatalog/AppCatalogResults.h>
#include <BerthixCatalog/AppCatalogStoreError.h>

namespace BerthixCatalog {
class CatalogDatabase;
}

// The catalog database "app-catalog.sqlite3": the applications found under each scan folder, kept so that the
// next start can show them before any scan. The file is a cache that can be rebuilt: a damaged, foreign or newer
// file is moved aside (with its logs) and replaced by an empty one; BerthixAppCatalogStoreError::recoveryFailed
// says that this did not help. Every operation runs on the store's own serial lane "catalog-database", in the order
// called; a job already on the lane runs to its end even when its caller is cancelled (a reconcile stays committed).
class BerthixAppCatalogStore
{
public:
    static constexpr std::int32_t schemaVersion = 2;

    // Opens nothing yet.
    BerthixAppCatalogStore(QString databaseURL, const QZAppSchedulers &schedulers);

    const QString &databaseURL() const { return m_databaseURL; }

    // The stored catalog; `preferredRoots` decides, most preferred first, which copy of a bundle found under
    // several folders is kept.
    QCoro::Task<QList<BerthixDockApp>> loadCachedApps(QStringList preferredRoots, std::stop_token token = {}) const;
    // Replaces the rows of every successfully scanned folder by its fresh records, writing only what differs, in
    // one transaction. Failed folders and folders not in the results keep their rows, except that with
    // `retainedRoots` the rows of every folder outside that list are deleted too (a full reconcile's clean-up of
    // folders that are no longer scanned).
    QCoro::Task<BerthixAppCatalogUpdate> apply(QList<BerthixAppRootScanResult> scanResults, QStringList preferredRoots,
                                               std::optional<QStringList> retainedRoots = std::nullopt,
                                               std::stop_token token = {}) const;
    // The applications whose name contains the trimmed query, ignoring case; an empty query matches all.
    QCoro::Task<BerthixAppCatalogQueryResult> searchApps(QString query, QStringList preferredRoots,
                                                         std::stop_token token = {}) const;

private:
    QString m_databaseURL;
    QZAppWorkLane m_databaseLane;
    // Shared with the jobs on the lane, which may outlive the store.
    std::shared_ptr<BerthixCatalog::CatalogDatabase> m_database;
};
