/*
 * Runs each catalog operation as a job on the store's serial lane, so database work happens one
 * job at a time, in the order the calls were made. Each method moves its arguments into a lambda
 * that also copies the shared database pointer. The job therefore owns everything it needs, even
 * if it runs after the store is gone. The stop token goes to the lane, not into the job.
 */
#include "AppCatalogStore.h"

#include <BerthixCatalog/AppCatalogDatabase.h>

using BerthixCatalog::CatalogDatabase;

// m_database reads the member m_databaseURL, not the moved-from parameter. This works only because
// m_databaseURL is declared before m_database.
BerthixAppCatalogStore::BerthixAppCatalogStore(QString databaseURL, const QZAppSchedulers &schedulers)
    : m_databaseURL(std::move(databaseURL))
    , m_databaseLane(schedulers.makeSerial(QStringLiteral("catalog-database")))
    , m_database(std::make_shared<CatalogDatabase>(m_databaseURL))
{
}

QCoro::Task<QList<BerthixDockApp>> BerthixAppCatalogStore::loadCachedApps(QStringList preferredRoots,
                                                                          std::stop_token token) const
{
    // The job receives a copy of the shared pointer, so the CatalogDatabase stays alive until this
    // job finishes.
    return m_databaseLane.perform(
        [database = m_database, preferredRoots = std::move(preferredRoots)] {
            return database->loadCachedApps(preferredRoots);
        },
        std::move(token));
}

QCoro::Task<BerthixAppCatalogUpdate> BerthixAppCatalogStore::apply(QList<BerthixAppRootScanResult> scanResults,
                                                                   QStringList preferredRoots,
                                                                   std::optional<QStringList> retainedRoots,
                                                                   std::stop_token token) const
{
    // retainedRoots is carried in unchanged. Passing nullopt leaves the rows of folders that are
    // not in scanResults untouched.
    return m_databaseLane.perform(
        [database = m_database, scanResults = std::move(scanResults), preferredRoots = std::move(preferredRoots),
         retainedRoots = std::move(retainedRoots)] {
            return database->apply(scanResults, preferredRoots, retainedRoots);
        },
        std::move(token));
}

QCoro::Task<BerthixAppCatalogQueryResult> BerthixAppCatalogStore::searchApps(QString query, QStringList preferredRoots,
                                                                             std::stop_token token) const
{
    return m_databaseLane.perform(
        [database = m_database, query = std::move(query), preferredRoots = std::move(preferredRoots)] {
            return database->searchApps(query, preferredRoots);
        },
        std::move(token));
}
