#pragma once

#include <QtCore/QList>

#include <BerthixCatalog/AppCatalogRecord.h>
#include <BerthixDomain/DockApp.h>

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
