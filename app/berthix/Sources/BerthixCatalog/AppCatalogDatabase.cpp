/*
 * Runs the catalog's load, reconcile and search operations on one lazily opened database, retrying
 * once when the file proves unusable. withDatabase opens the file through
 * CatalogSchema::openValidatedDatabase on first use and hands the connection to the work.
 * recovering wraps both steps, and when CatalogSchema::isRecoverable accepts a failure it closes
 * the connection, sets the file aside and runs the retry. m_database is the only state shared
 * between calls: it is reset whenever a file is set aside or a retry fails, so the next call opens
 * again.
 */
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

namespace {

QList<BerthixDockApp> readApps(QZSQLiteDatabase &database, const QString &transaction,
                               const QStringList &preferredRoots)
{
    return database.read(transaction, [&preferredRoots](SQLite::Database &connection) {
        return CatalogRows::catalogApps(connection, preferredRoots);
    });
}

} // namespace

// A second failure is reported with both causes.
template<typename Attempt, typename Retry>
auto CatalogDatabase::recovering(Attempt &&attempt, Retry &&retry) -> decltype(attempt())
{
    std::exception_ptr original;
    try {
        return attempt();
    } catch (...) {
        // Kept so that a failed retry can report both this error and its own.
        original = std::current_exception();
        // Errors that a fresh file cannot mend propagate unchanged, and no retry runs.
        if (!CatalogSchema::isRecoverable(original))
            throw;
    }
    try {
        isolateAndCloseDatabase();
        return retry();
    } catch (...) {
        // A retry may have opened a new connection before failing; dropping it makes the next call
        // open again instead of reusing it. A failure while setting the file aside also lands
        // here.
        m_database.reset();
        throw BerthixAppCatalogStoreError::recoveryFailed(CatalogSchema::errorText(original),
                                                          CatalogSchema::errorText(std::current_exception()));
    }
}

template<typename Work>
auto CatalogDatabase::withDatabase(Work &&work) -> decltype(work(std::declval<QZSQLiteDatabase &>()))
{
    const auto open = [this] { return CatalogSchema::openValidatedDatabase(m_path); };
    // On first use the open is both the attempt and the retry, so a damaged or incompatible file
    // is set aside and replaced once.
    if (!m_database)
        m_database = recovering(open, open);
    return recovering([&] { return work(*m_database); },
                      [&] {
                          // The failed attempt's isolation reset m_database, so the retry must
                          // reopen before running the work again.
                          m_database = open();
                          return work(*m_database);
                      });
}

void CatalogDatabase::isolateAndCloseDatabase()
{
    m_database.reset();
    QZSQLiteDatabaseFile::isolate(m_path, CatalogSchema::logicalName());
}

QList<BerthixDockApp> CatalogDatabase::loadCachedApps(const QStringList &preferredRoots)
{
    return withDatabase([&preferredRoots](QZSQLiteDatabase &database) {
        return readApps(database, QStringLiteral("load_cache"), preferredRoots);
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
        // The catalog is read in its own transaction after the reconcile write has returned, so it
        // reflects the rows just written.
        return BerthixAppCatalogUpdate{diff, readApps(database, QStringLiteral("load_preferred"), preferredRoots)};
    });
}

BerthixAppCatalogQueryResult CatalogDatabase::searchApps(const QString &query, const QStringList &preferredRoots)
{
    const QList<BerthixDockApp> catalog = withDatabase([&preferredRoots](QZSQLiteDatabase &database) {
        return readApps(database, QStringLiteral("load_all"), preferredRoots);
    });
    // An empty or all-blank query matches every application; otherwise the match is a
    // case-insensitive substring of the name, e.g. " mail " matches "Mail" and "Webmail".
    const QString trimmed = query.trimmed();
    BerthixAppCatalogQueryResult result{{}, catalog.size()};
    for (const BerthixDockApp &app : catalog) {
        if (trimmed.isEmpty() || app.name().contains(trimmed, Qt::CaseInsensitive))
            result.apps.append(app);
    }
    return result;
}

} // namespace BerthixCatalog
