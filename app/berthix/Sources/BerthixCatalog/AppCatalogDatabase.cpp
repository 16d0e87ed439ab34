#include "AppCatalogDatabase.h"

#include <BaseDatabase/QZSQLiteDatabase.h>
#include <BaseDatabase/QZSQLiteDatabaseFile.h>
#include <BerthixCatalog/AppCatalogRows.h>
#include <BerthixCatalog/AppCatalogSchema.h>
#include <BerthixCatalog/AppCatalogStoreError.h>

namespace BerthixCatalog {

CatalogDatabase::CatalogDatabase(QString path)
    : m_path(std::move(path))
{
}

CatalogDatabase::~CatalogDatabase() = default;

// A second failure is reported with both causes.
template<typename Work>
auto CatalogDatabase::withDatabase(Work &&work) -> decltype(work(std::declval<QZSQLiteDatabase &>()))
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
        m_database = CatalogSchema::openValidatedDatabase(m_path);
        return work(*m_database);
    } catch (...) {
        m_database.reset();
        throw BerthixAppCatalogStoreError::recoveryFailed(CatalogSchema::errorText(original),
                                                          CatalogSchema::errorText(std::current_exception()));
    }
}

std::unique_ptr<QZSQLiteDatabase> CatalogDatabase::openRecovering()
{
    std::exception_ptr original;
    try {
        return CatalogSchema::openValidatedDatabase(m_path);
    } catch (...) {
        original = std::current_exception();
        if (!CatalogSchema::isRecoverable(original))
            throw;
    }
    try {
        isolateAndCloseDatabase();
        return CatalogSchema::openValidatedDatabase(m_path);
    } catch (...) {
        throw BerthixAppCatalogStoreError::recoveryFailed(CatalogSchema::errorText(original),
                                                          CatalogSchema::errorText(std::current_exception()));
    }
}

void CatalogDatabase::isolateAndCloseDatabase()
{
    m_database.reset();
    QZSQLiteDatabaseFile::isolate(m_path, CatalogSchema::logicalName());
}

QList<BerthixDockApp> CatalogDatabase::loadCachedApps(const QStringList &preferredRoots)
{
    return withDatabase([&preferredRoots](QZSQLiteDatabase &database) {
        return database.read(QStringLiteral("load_cache"), [&preferredRoots](SQLite::Database &connection) {
            return CatalogRows::catalogApps(connection, preferredRoots);
        });
    });
}

BerthixAppCatalogUpdate CatalogDatabase::apply(const QList<BerthixAppRootScanResult> &scanResults,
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

BerthixAppCatalogQueryResult CatalogDatabase::searchApps(const QString &query,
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

} // namespace BerthixCatalog
