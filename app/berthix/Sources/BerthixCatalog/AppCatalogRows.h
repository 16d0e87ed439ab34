#pragma once

#include <QtCore/QList>
#include <QtCore/QStringList>

#include <optional>

#include <BerthixCatalog/AppCatalogResults.h>

namespace SQLite {
class Database;
}

// The rows of the table "app_installations", read and written inside the store's transactions.
namespace BerthixCatalog::CatalogRows {

// The whole catalog: each bundle from the best-ranked folder that holds it, one application per path and per
// bundle identifier, in name order.
QList<BerthixDockApp> catalogApps(SQLite::Database &connection, const QStringList &preferredRoots);

// Writes the difference between the stored rows and the successful scan results; see BerthixAppCatalogStore.
BerthixAppCatalogDiff reconcile(SQLite::Database &connection, const QList<BerthixAppRootScanResult> &scanResults,
                                const std::optional<QStringList> &retainedRoots);

} // namespace BerthixCatalog::CatalogRows
