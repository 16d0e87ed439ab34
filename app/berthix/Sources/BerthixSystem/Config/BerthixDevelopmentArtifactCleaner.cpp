/*
 * Removes, from the top level of one directory, entries left by earlier builds. An entry qualifies
 * when its bare name equals one of the listed folder, database or log names, or starts with one of
 * two prefixes. clean lists the directory through the FileManager and keeps the matches. It sorts
 * them by full path and removes them one at a time, recording each path only after its removal
 * returned.
 */
#include "BerthixDevelopmentArtifactCleaner.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <array>

namespace {

// Folders and files of earlier builds, matched by exact name, case-sensitively.
const std::array<QString, 4> artifactFolderNames = {
    QStringLiteral("icon-thumbnails"),
    QStringLiteral("logs"),
    QStringLiteral("style_cache"),
    QStringLiteral("styled_icons"),
};
const std::array<QString, 10> artifactDatabaseAndLogNames = {
    QStringLiteral("app-catalog.sqlite3"),
    QStringLiteral("app-catalog.sqlite3-shm"),
    QStringLiteral("app-catalog.sqlite3-wal"),
    QStringLiteral("app_cache.db"),
    QStringLiteral("app_cache.db-shm"),
    QStringLiteral("app_cache.db-wal"),
    QStringLiteral("hue_cache.db"),
    QStringLiteral("hue_cache.db-shm"),
    QStringLiteral("hue_cache.db-wal"),
    QStringLiteral("interaction.log"),
};
// Any suffix qualifies. For example, "config.pre-anything" and
// "berthix-state.development-x.sqlite3" are both removed.
const std::array<QString, 2> artifactNamePrefixes = {
    QStringLiteral("config.pre-"),
    QStringLiteral("berthix-state.development-"),
};

bool isArtifact(const QString &name, const QSet<QString> &exactNames)
{
    return exactNames.contains(name)
           || std::any_of(artifactNamePrefixes.begin(), artifactNamePrefixes.end(),
                          [&name](const QString &prefix) { return name.startsWith(prefix); });
}

} // namespace

BerthixDevelopmentArtifactCleanupResult BerthixDevelopmentArtifactCleaner::clean(
    const QString &directory, const BerthixSystem::FileManager &fileManager)
{
    // Both name arrays are merged into one set on each call, so each entry needs a single lookup.
    QSet<QString> exactNames(artifactFolderNames.begin(), artifactFolderNames.end());
    exactNames.unite(QSet<QString>(artifactDatabaseAndLogNames.begin(), artifactDatabaseAndLogNames.end()));

    QStringList candidates;
    for (const QString &entry : fileManager.contentsOfDirectory(directory)) {
        // Only the last path component is compared. A file and a folder with the same listed name
        // both qualify.
        if (isArtifact(QFileInfo(entry).fileName(), exactNames))
            candidates.append(entry);
    }
    // Sorting makes the removal order, and so the result's order, independent of how the system
    // lists entries.
    std::sort(candidates.begin(), candidates.end());

    BerthixDevelopmentArtifactCleanupResult result;
    for (const QString &candidate : candidates) {
        fileManager.removeItem(candidate);
        result.removedPaths.append(candidate);
    }
    return result;
}
