#pragma once

#include <QString>
#include <QStringList>

#include <BerthixSystem/Config/BerthixSystemFileManager.h>

struct BerthixDevelopmentArtifactCleanupResult
{
    // Full paths of the entries that are gone, in the order they were removed (ascending by path).
    QStringList removedPaths;

    bool operator==(const BerthixDevelopmentArtifactCleanupResult &) const = default;
};

// Removes, by name, what earlier development builds left at the top level of the configuration directory.
class BerthixDevelopmentArtifactCleaner final
{
public:
    BerthixDevelopmentArtifactCleaner() = delete;

    // Blocks for its file work. Throws the listing's error (nothing removed) or the first failing removal's error
    // (earlier removals stay done, later candidates are not tried).
    static BerthixDevelopmentArtifactCleanupResult clean(
        const QString &directory,
        const BerthixSystem::FileManager &fileManager = BerthixSystem::FileManager::standard());
};
