#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <optional>

#include <BaseTime/QZDate.h>

#include <BerthixDomain/CanonicalText.h>
#include <BerthixDomain/DockApp.h>
#include <BerthixDomain/DockLayoutItem.h>
#include <BerthixDomain/PreviewComposition.h>
#include <BerthixDomain/RuntimeProgressStates.h>
#include <BerthixDomain/Status.h>

// One card of the profile list.
struct BerthixProfilePreviewSnapshot
{
    QString name;
    QList<BerthixDockLayoutItem> configuredItems;
    std::optional<QZDate> createdAt;

    bool operator==(const BerthixProfilePreviewSnapshot &other) const;
};

// The slices below are what each region of the main window draws. A region keeps the slice it showed last and
// redraws only when the new one differs, so a slice carries exactly the fields its region reads.

struct BerthixToolbarSnapshot
{
    bool isEditingLayout;
    bool hideNonRunning;
    BerthixDockSyncState dockSyncState;
    bool canUndoProfileDeletion;
    QString gridSortMode;
    std::optional<QString> activeStyle;
    QString searchQuery;
    qsizetype installedAppTotalCount;
    qsizetype visibleInstalledAppCount;

    bool operator==(const BerthixToolbarSnapshot &other) const;
};

struct BerthixProfileSnapshot
{
    bool isEditingLayout;
    qint64 iconRevision;
    QList<BerthixProfilePreviewSnapshot> previews;

    bool operator==(const BerthixProfileSnapshot &) const = default;
};

struct BerthixDockSnapshot
{
    bool isEditingLayout;
    qint64 iconRevision;
    QList<BerthixDockLayoutItem> configuredItems;
    QList<BerthixDockPreviewItemSnapshot> dockPreviewItems;
    QList<BerthixHiddenDockItemSnapshot> hiddenDockItems;
    BerthixDomain::TextSet runningBundleIDs;
    BerthixDomain::TextSet customIconBundleIDs;

    bool operator==(const BerthixDockSnapshot &) const = default;
};

struct BerthixGridSnapshot
{
    bool isEditingLayout;
    qint64 iconRevision;
    QList<BerthixDockApp> apps;
    // The catalog holds applications, even when the search shows none of them.
    bool hasCatalogContent;
    // No scan has handed over its applications yet: an empty catalog is one not read, not one without applications.
    bool isCatalogLoading;
    BerthixDomain::TextSet pinnedBundleIDs;
    BerthixDomain::TextSet runningBundleIDs;

    bool operator==(const BerthixGridSnapshot &) const = default;
};

// The icon-style fields; no region of the main window reads it.
struct BerthixStyleSnapshot
{
    std::optional<QString> activeStyle;
    qint64 iconRevision;
    BerthixDomain::TextSet customIconBundleIDs;

    bool operator==(const BerthixStyleSnapshot &other) const;
};

// Everything the main window shows, derived from the app state after every change.
struct BerthixMainSnapshot
{
    bool isEditingLayout;
    // The active profile's saved switch, also while a draft is open.
    bool hideNonRunning;
    BerthixDockSyncState dockSyncState;
    bool canUndoProfileDeletion;
    // Raw value of the grid's sort mode.
    QString gridSortMode;
    // Raw value of the active icon style; absent when none is.
    std::optional<QString> activeStyle;
    qint64 iconRevision;
    BerthixStatus status;
    // The tiles the Dock editor works on: the draft while editing, else the tiles of the Dock preview.
    QList<BerthixDockLayoutItem> configuredItems;
    // The active profile's saved tiles, whether or not a draft is open.
    QList<BerthixDockLayoutItem> savedConfiguredItems;
    QList<BerthixDockPreviewItemSnapshot> dockPreviewItems;
    // Draft tiles the preview hides; empty outside an editing session.
    QList<BerthixHiddenDockItemSnapshot> hiddenDockItems;
    // In the configuration's profile order.
    QList<BerthixProfilePreviewSnapshot> profilePreviews;
    // The applications of the draft's tiles while editing, else of the active profile's tiles.
    QList<BerthixDockApp> configuredApps;
    // What the grid shows: searched and sorted.
    QList<BerthixDockApp> installedApps;
    // Before the search.
    qsizetype installedAppTotalCount;
    // No applications yet because no scan has handed them over, nor failed, so far.
    bool isCatalogLoading = false;
    QString searchQuery;
    QStringList scanPaths;
    BerthixDomain::TextSet runningBundleIDs;
    BerthixDomain::TextSet customIconBundleIDs;
    // Moves with every status told, also one equal to the last: what tells the window a status is new.
    std::uint64_t statusCount = 0;
    // The last statuses told, the newest last (the runtime state's): those the window has not told yet are new.
    QList<BerthixStatus> recentStatuses = {};

    BerthixToolbarSnapshot toolbarSlice() const;
    BerthixProfileSnapshot profileSlice() const;
    BerthixDockSnapshot dockSlice() const;
    BerthixGridSnapshot gridSlice() const;
    BerthixStyleSnapshot styleSlice() const;

    bool operator==(const BerthixMainSnapshot &other) const;
};
