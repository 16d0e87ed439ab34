#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>
#include <utility>

#include <BerthixCatalog/AppCatalogResults.h>

class QZSQLiteDatabase;

namespace BerthixCatalog {

// The open catalog database behind BerthixAppCatalogStore, with the store's operations as blocking calls. Every call
// opens the file on first use and retries its work once on a fresh file when the file turns out to be unusable.
// Not thread-safe: the store runs the calls one at a time on its serial lane.
class CatalogDatabase
{
public:
    explicit CatalogDatabase(QString path);
    ~CatalogDatabase();
    CatalogDatabase(const CatalogDatabase &) = delete;
    CatalogDatabase &operator=(const CatalogDatabase &) = delete;

    QList<BerthixDockApp> loadCachedApps(const QStringList &preferredRoots);
    BerthixAppCatalogUpdate apply(const QList<BerthixAppRootScanResult> &scanResults, const QStringList &preferredRoots,
                                  const std::optional<QStringList> &retainedRoots);
    BerthixAppCatalogQueryResult searchApps(const QString &query, const QStringList &preferredRoots);

private:
    // Runs `attempt`; when it fails in a way that a fresh file mends, sets the file aside and runs `retry` once.
    template<typename Attempt, typename Retry>
    auto recovering(Attempt &&attempt, Retry &&retry) -> decltype(attempt());
    template<typename Work>
    auto withDatabase(Work &&work) -> decltype(work(std::declval<QZSQLiteDatabase &>()));
    void isolateAndCloseDatabase();

    QString m_path;
    std::unique_ptr<QZSQLiteDatabase> m_database;
};

} // namespace BerthixCatalog
