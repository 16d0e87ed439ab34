/*
 * Reads and writes the rows of app_installations, one row per canonical scan folder and bundle
 * path. catalogApps loads every row and orders the rows by preferred-folder rank, then folder,
 * then path. It keeps the first row for each path and each bundle identifier, and sorts the
 * survivors by name and path. reconcile groups the successful scan results by canonical folder and
 * compares each group with that folder's stored rows. It then deletes, inserts or updates through
 * a RowWriter and counts each write in the diff. Failed folders are skipped by that pass; only the
 * optional retained list can remove them.
 */
#include "AppCatalogRows.h"

#include <QtCore/QMap>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <limits>

#include <BaseDatabase/QZSQLiteValues.h>
#include <BerthixCatalog/AppCatalogPath.h>
#include <BerthixCatalog/AppNameOrder.h>
#include <BerthixDomain/CanonicalText.h>

using BaseDatabase::bindValue;
using BerthixDomain::TextMap;
using BerthixDomain::TextSet;

namespace BerthixCatalog::CatalogRows {

namespace {

// Shared by the full load and the per-folder load; rowsToRecords reads the columns by name, so
// their order here does not matter.
constexpr const char *selectColumns =
    "SELECT scan_root, canonical_path, bundle_id, name, icon_path, last_used, use_count, fingerprint\n"
    "FROM app_installations";

QList<BerthixAppCatalogRecord> rowsToRecords(SQLite::Statement &statement)
{
    QList<BerthixAppCatalogRecord> records;
    while (statement.executeStep()) {
        // last_used holds seconds since 1970 as a real; NULL means the application has no last-use
        // date.
        const std::optional<double> lastUsed = BaseDatabase::optionalReal(statement.getColumn("last_used"));
        const BerthixDockApp app(
            BaseDatabase::text(statement.getColumn("bundle_id")),
            BaseDatabase::text(statement.getColumn("canonical_path")), BaseDatabase::text(statement.getColumn("name")),
            BaseDatabase::optionalText(statement.getColumn("icon_path")),
            lastUsed ? std::optional<QZDate>(BaseTime::fromSecondsSince1970(*lastUsed)) : std::nullopt,
            BaseDatabase::integer(statement.getColumn("use_count")), std::nullopt);
        // The public record constructor canonicalises the stored paths again, which does
        // file-system work for every row read.
        records.append(BerthixAppCatalogRecord(app, BaseDatabase::text(statement.getColumn("scan_root")),
                                               BaseDatabase::text(statement.getColumn("fingerprint"))));
    }
    return records;
}

QList<BerthixAppCatalogRecord> recordsForRoot(SQLite::Database &connection, const QString &root)
{
    SQLite::Statement statement(connection, std::string(selectColumns) + " WHERE scan_root = ?");
    bindValue(statement, 1, root);
    return rowsToRecords(statement);
}

// Binds all eight named parameters. The insert and the update use the same names, and the update
// takes :scanRoot and :path for its WHERE clause.
void bindRecord(SQLite::Statement &statement, const BerthixAppCatalogRecord &record)
{
    const BerthixDockApp &app = record.app();
    bindValue(statement, ":scanRoot", record.scanRoot());
    bindValue(statement, ":path", app.path());
    bindValue(statement, ":bundleID", app.bundleID());
    bindValue(statement, ":name", app.name());
    bindValue(statement, ":iconPath", app.iconPath());
    bindValue(statement, ":lastUsed",
              app.lastUsed() ? std::optional<double>(BaseTime::toSecondsSince1970(*app.lastUsed())) : std::nullopt);
    bindValue(statement, ":useCount", std::int64_t(app.useCount()));
    bindValue(statement, ":fingerprint", record.fingerprint());
}

// The fresh records of every successful folder under its canonical path; a later result for the same folder
// replaces an earlier one, and within a folder a later record for the same bundle path wins.
QMap<QString, TextMap<BerthixAppCatalogRecord>> freshRecordsByRoot(const QList<BerthixAppRootScanResult> &results)
{
    // A QMap, so folders are reconciled in the key order of their canonical paths.
    QMap<QString, TextMap<BerthixAppCatalogRecord>> collected;
    for (const BerthixAppRootScanResult &result : results) {
        const std::optional<QList<BerthixAppCatalogRecord>> records = result.records();
        if (!records)
            continue;
        const QString root = BerthixAppCatalogPath::canonical(result.root());
        TextMap<BerthixAppCatalogRecord> byPath;
        for (const BerthixAppCatalogRecord &record : *records) {
            // Rebuilt with the result's canonical folder, which replaces the scan root the record
            // carried; the record's own paths are canonicalised as well.
            const BerthixAppCatalogRecord normalized(record.app(), root, record.fingerprint());
            byPath.insert(normalized.app().path(), normalized);
        }
        // Replaces an earlier success for the same canonical folder. Failures were skipped above,
        // so a later failure for that folder never erases the success.
        collected.insert(root, std::move(byPath));
    }
    return collected;
}

// Prepares the delete, insert and update statements once per reconcile and reuses them for every
// row of every folder.
class RowWriter
{
public:
    explicit RowWriter(SQLite::Database &connection)
        : m_delete(connection, "DELETE FROM app_installations WHERE scan_root = ? AND canonical_path = ?")
        , m_insert(connection,
                   "INSERT INTO app_installations\n"
                   "    (scan_root, canonical_path, bundle_id, name, icon_path, last_used, use_count, fingerprint)\n"
                   "VALUES (:scanRoot, :path, :bundleID, :name, :iconPath, :lastUsed, :useCount, :fingerprint)")
        , m_update(connection, "UPDATE app_installations SET\n"
                               "    bundle_id = :bundleID,\n"
                               "    name = :name,\n"
                               "    icon_path = :iconPath,\n"
                               "    last_used = :lastUsed,\n"
                               "    use_count = :useCount,\n"
                               "    fingerprint = :fingerprint\n"
                               "WHERE scan_root = :scanRoot AND canonical_path = :path")
    {
    }

    void remove(const QString &root, const QString &path)
    {
        run(m_delete, [&] {
            bindValue(m_delete, 1, root);
            bindValue(m_delete, 2, path);
        });
    }
    void insert(const BerthixAppCatalogRecord &record)
    {
        run(m_insert, [&] { bindRecord(m_insert, record); });
    }
    void update(const BerthixAppCatalogRecord &record)
    {
        run(m_update, [&] { bindRecord(m_update, record); });
    }

private:
    // Resetting lets a statement that already ran execute again. Clearing the bindings sets every
    // parameter back to NULL before this row's values are bound.
    template<typename Bind>
    static void run(SQLite::Statement &statement, Bind &&bind)
    {
        statement.reset();
        statement.clearBindings();
        bind();
        statement.exec();
    }

    SQLite::Statement m_delete;
    SQLite::Statement m_insert;
    SQLite::Statement m_update;
};

// Deletes every row whose folder is not in retainedRoots and returns how many rows were removed.
// The list is canonicalised first, and stored folders are compared as stored.
qsizetype removeUnretainedRoots(SQLite::Database &connection, const QStringList &retainedRoots)
{
    TextSet retained;
    for (const QString &root : retainedRoots)
        retained.insert(BerthixAppCatalogPath::canonical(root));
    QStringList dropped;
    SQLite::Statement roots(connection, "SELECT DISTINCT scan_root FROM app_installations");
    // All folders are read before the first delete, so the deletions do not interleave with
    // stepping over the same table.
    while (roots.executeStep()) {
        const QString root = BaseDatabase::text(roots.getColumn(0));
        if (!retained.contains(root))
            dropped.append(root);
    }
    qsizetype deleted = 0;
    SQLite::Statement remove(connection, "DELETE FROM app_installations WHERE scan_root = ?");
    for (const QString &root : std::as_const(dropped)) {
        remove.reset();
        bindValue(remove, 1, root);
        // exec returns the number of rows the delete changed.
        deleted += remove.exec();
    }
    return deleted;
}

} // namespace

QList<BerthixDockApp> catalogApps(SQLite::Database &connection, const QStringList &preferredRoots)
{
    SQLite::Statement statement(connection, selectColumns);
    QList<BerthixAppCatalogRecord> records = rowsToRecords(statement);

    // Each canonical folder ranks by its first position in preferredRoots, e.g. ["~/Apps",
    // "/Applications", "~/Apps"] gives ranks 0 and 1; later duplicates are ignored.
    TextMap<qsizetype> rankOfRoot;
    for (const QString &root : preferredRoots) {
        const QString canonicalRoot = BerthixAppCatalogPath::canonical(root);
        if (!rankOfRoot.contains(canonicalRoot))
            rankOfRoot.insert(canonicalRoot, rankOfRoot.size());
    }
    const NameOrder order;
    const auto rank = [&rankOfRoot](const BerthixAppCatalogRecord &record) {
        // Folders that are not listed rank after every listed one.
        return rankOfRoot.value(record.scanRoot(), std::numeric_limits<qsizetype>::max());
    };
    std::stable_sort(records.begin(), records.end(),
                     [&](const BerthixAppCatalogRecord &lhs, const BerthixAppCatalogRecord &rhs) {
                         if (rank(lhs) != rank(rhs))
                             return rank(lhs) < rank(rhs);
                         if (const int roots = order.compare(lhs.scanRoot(), rhs.scanRoot()); roots != 0)
                             return roots < 0;
                         return order.less(lhs.app().path(), rhs.app().path());
                     });

    QList<BerthixDockApp> apps;
    TextSet seenPaths;
    TextSet seenBundleIDs;
    // A path already taken by a better-ranked row is skipped. A new path is marked seen before the
    // identifier check, so a row dropped for a duplicate identifier still claims its path. For
    // example, if a rank-0 row holds identifier M, a rank-1 row at another path with M is dropped.
    for (const BerthixAppCatalogRecord &record : std::as_const(records)) {
        if (seenPaths.contains(record.app().path()))
            continue;
        seenPaths.insert(record.app().path());
        if (seenBundleIDs.contains(record.app().bundleID()))
            continue;
        seenBundleIDs.insert(record.app().bundleID());
        apps.append(record.app());
    }
    // The final order is by name, then by path for names that NameOrder ranks equal.
    std::stable_sort(apps.begin(), apps.end(), [&order](const BerthixDockApp &lhs, const BerthixDockApp &rhs) {
        if (const int names = order.compare(lhs.name(), rhs.name()); names != 0)
            return names < 0;
        return order.less(lhs.path(), rhs.path());
    });
    return apps;
}

BerthixAppCatalogDiff reconcile(SQLite::Database &connection, const QList<BerthixAppRootScanResult> &scanResults,
                                const std::optional<QStringList> &retainedRoots)
{
    BerthixAppCatalogDiff diff;
    const QMap<QString, TextMap<BerthixAppCatalogRecord>> collected = freshRecordsByRoot(scanResults);
    // With no successful result there is nothing to compare, so no statements are prepared.
    if (!collected.isEmpty()) {
        RowWriter writer(connection);
        for (auto folder = collected.cbegin(); folder != collected.cend(); ++folder) {
            const TextMap<BerthixAppCatalogRecord> &fresh = folder.value();
            TextMap<BerthixAppCatalogRecord> stored;
            for (const BerthixAppCatalogRecord &record : recordsForRoot(connection, folder.key()))
                stored.insert(record.app().path(), record);

            for (auto row = stored.cbegin(); row != stored.cend(); ++row) {
                if (!fresh.contains(row.key())) {
                    writer.remove(folder.key(), row.value().app().path());
                    ++diff.deleted;
                }
            }
            QList<BerthixDomain::CanonicalText> freshPaths = fresh.keys();
            std::sort(freshPaths.begin(), freshPaths.end());
            for (const BerthixDomain::CanonicalText &path : std::as_const(freshPaths)) {
                const BerthixAppCatalogRecord &record = *fresh.constFind(path);
                const auto existing = stored.constFind(path);
                if (existing == stored.cend()) {
                    writer.insert(record);
                    ++diff.inserted;
                } else if (!(existing.value() == record)) {
                    writer.update(record);
                    ++diff.updated;
                }
            }
        }
    }
    // Without a retained list, no folder is removed wholesale. With one, the folders just
    // reconciled are added to it so their fresh rows survive. For example, retained
    // ["/Applications"] plus a success for "~/Apps" keeps both folders and deletes every other
    // folder's rows.
    if (retainedRoots) {
        QStringList kept = *retainedRoots;
        kept.append(collected.keys());
        diff.deleted += removeUnretainedRoots(connection, kept);
    }
    return diff;
}

} // namespace BerthixCatalog::CatalogRows
