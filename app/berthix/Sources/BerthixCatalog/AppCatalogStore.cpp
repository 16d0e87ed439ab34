#include "AppCatalogStore.h"

#include <BaseDatabase/QZSQLiteDatabase.h>
#include <BaseDatabase/QZSQLiteDatabaseFile.h>
#include <BerthixCatalog/AppCatalogRows.h>
#include <BerthixCatalog/AppCatalogSchema.h>
#include <BerthixCatalog/AppNameOrder.h>

using namespace BerthixCatalog;

BerthixAppCatalogStore::BerthixAppCatalogStore(QString databaseURL)
    : m_databaseURL(std::move(databaseURL))
{
}

BerthixAppCatalogStore::~BerthixAppCatalogStore() = default;

// Every operation opens the file on first use and retries its work once on a fresh file when the file turns out
// to be unusable; a second failure is reported with both causes.
template<typename Work>
auto BerthixAppCatalogStore::withDatabase(Work &&work) -> decltype(work(std::declval<QZSQLiteDatabase &>()))
{
    if (!m_database)
        m_database = openRecovering();
    std::exception_ptr original;
    try {
        return work(*m_database);
    } catch (...) {
        original = std::current_exception();
        if (!CatalogSchema::isRecoverable(original))
            throw;
    }
    try {
        isolateAndCloseDatabase();
        m_database = CatalogSchema::openValidatedDatabase(m_databaseURL);
        return work(*m_database);
    } catch (...) {
        m_database.reset();
        throw BerthixAppCatalogStoreError::recoveryFailed(CatalogSchema::errorText(original),
                                                          CatalogSchema::errorText(std::current_exception()));
    }
}

std::unique_ptr<QZSQLiteDatabase> BerthixAppCatalogStore::openRecovering()
{
    std::exception_ptr original;
    try {
        return CatalogSchema::openValidatedDatabase(m_databaseURL);
    } catch (...) {
        original = std::current_exception();
        if (!CatalogSchema::isRecoverable(original))
            throw;
    }
    try {
        isolateAndCloseDatabase();
        return CatalogSchema::openValidatedDatabase(m_databaseURL);
    } catch (...) {
        throw BerthixAppCatalogStoreError::recoveryFailed(CatalogSchema::errorText(original),
                                                          CatalogSchema::errorText(std::current_exception()));
    }
}

void BerthixAppCatalogStore::isolateAndCloseDatabase()
{
    m_database.reset();
    QZSQLiteDatabaseFile::isolate(m_databaseURL, CatalogSchema::logicalName());
}

QList<BerthixDockApp> BerthixAppCatalogStore::loadCachedAppsSync(const QStringList &preferredRoots)
{
    return withDatabase([&preferredRoots](QZSQLiteDatabase &database) {
        return database.read(QStringLiteral("load_cache"), [&preferredRoots](SQLite::Database &connection) {
            return CatalogRows::catalogApps(connection, preferredRoots);
        });
    });
}

BerthixAppCatalogUpdate BerthixAppCatalogStore::applySync(const QList<BerthixAppRootScanResult> &scanResults,
                                                          const QStringList &preferredRoots,
                                                          const std::optional<QStringList> &retainedRoots)
{
    return withDatabase([&](QZSQLiteDatabase &database) {
        const BerthixAppCatalogDiff diff =
            database.write(QStringLiteral("reconcile"), [&](SQLite::Database &connection) {
                return CatalogRows::reconcile(connection, scanResults, retainedRoots);
            });
        QList<BerthixDockApp> apps =
            database.read(QStringLiteral("load_preferred"), [&preferredRoots](SQLite::Database &connection) {
                return CatalogRows::catalogApps(connection, preferredRoots);
            });
        return BerthixAppCatalogUpdate{diff, std::move(apps)};
    });
}

BerthixAppCatalogQueryResult BerthixAppCatalogStore::searchAppsSync(const QString &query,
                                                                     const QStringList &preferredRoots)
{
    const QList<BerthixDockApp> catalog = withDatabase([&preferredRoots](QZSQLiteDatabase &database) {
        return database.read(QStringLiteral("load_all"), [&preferredRoots](SQLite::Database &connection) {
            return CatalogRows::catalogApps(connection, preferredRoots);
        });
    });
    const QString trimmed = query.trimmed();
    BerthixAppCatalogQueryResult result{{}, catalog.size()};
    for (const BerthixDockApp &app : catalog) {
        if (trimmed.isEmpty() || app.name().contains(trimmed, Qt::CaseInsensitive))
            result.apps.append(app);
    }
    return result;
}
