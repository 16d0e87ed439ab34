/*
 * Tests for the cleaner that deletes development leftovers from a directory. It matches fixed
 * names and two name prefixes exactly and case-sensitively, only at the top level. It removes
 * folders together with their contents and reports the paths it removed in sorted order. Removal
 * goes through a `BerthixSystem::FileManager`, so a test can substitute one that fails on a chosen
 * path and check that the cleaner stops at the first failure without undoing earlier removals.
 */
#include <BerthixSystem/Config/BerthixDevelopmentArtifactCleaner.h>

#include <QDir>
#include <QFileInfo>

#include <TestSupport/TemporaryDirectory.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using BerthixDevelopmentArtifactCleanerTest = BerthixTesting::TemporaryDirectoryTest;

// Fails the removal of one path, as a vanished or locked entry would, and records every removal it is asked for.
class FailingFileManager final : public BerthixSystem::FileManager
{
public:
    explicit FailingFileManager(QString failingPath)
        : m_failingPath(std::move(failingPath))
    {
    }

    // `const` because the cleaner takes the manager by const reference; this is why `attempted` is
    // `mutable`. The path is recorded before the possible throw, so the failing attempt is listed
    // too.
    void removeItem(const QString &path) const override
    {
        attempted.append(path);
        if (path == m_failingPath)
            throw std::filesystem::filesystem_error("cannot remove",
                                                    std::make_error_code(std::errc::device_or_resource_busy));
        // Any path other than the failing one is removed for real by the base implementation.
        FileManager::removeItem(path);
    }

    mutable QStringList attempted;

private:
    QString m_failingPath;
};

} // namespace

TEST_F(BerthixDevelopmentArtifactCleanerTest, RemovesExactlyTheListedNamesAndPrefixesAtTheTopLevel)
{
    const QStringList removed = {
        // first list
        QStringLiteral("icon-thumbnails"),
        QStringLiteral("logs"),
        QStringLiteral("style_cache"),
        QStringLiteral("styled_icons"),
        // second list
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
        // prefixes, with nothing after them too
        QStringLiteral("config.pre-"),
        QStringLiteral("config.pre-2024-01-01.json"),
        QStringLiteral("berthix-state.development-1.sqlite3"),
    };
    // Each of these differs from a listed name or prefix by case, by a suffix, by a leading
    // character, or by sitting in a subfolder, and each must survive.
    const QStringList kept = {
        QStringLiteral("berthix-state.sqlite3"),
        QStringLiteral("config.json"),
        QStringLiteral("Logs"),
        QStringLiteral("logs2"),
        QStringLiteral("interaction.log.1"),
        QStringLiteral("Style_Cache"),
        QStringLiteral("xconfig.pre-1"),
        QStringLiteral("Config.pre-1"),
        QStringLiteral(".hidden"),
        QStringLiteral("sub/style_cache"),
        QStringLiteral("sub/config.pre-1"),
    };
    // These two are created first as non-empty folders, so their removal has to take whole trees,
    // and the loop below skips them as already present.
    temp.createFile(QStringLiteral("logs/today.log"), "log");
    temp.createFile(QStringLiteral("style_cache/renderer-v4/a.png"), "png");
    for (const QString &name : removed + kept) {
        if (!QFileInfo::exists(temp.filePath(name)))
            temp.createFile(name, "x");
    }

    const auto result = BerthixDevelopmentArtifactCleaner::clean(temp.path());

    QStringList expected;
    for (const QString &name : removed)
        expected.append(temp.filePath(name));
    // The cleaner's result is compared as a sorted list of full paths.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(result.removedPaths, expected);
    for (const QString &name : removed)
        EXPECT_FALSE(QFileInfo::exists(temp.filePath(name))) << name.toStdString();
    for (const QString &name : kept)
        EXPECT_TRUE(QFileInfo::exists(temp.filePath(name))) << name.toStdString();
}

TEST_F(BerthixDevelopmentArtifactCleanerTest, NothingToRemoveGivesAnEmptyResult)
{
    // Called on an empty directory and again beside `config.json`, both give a default-constructed
    // result, and the file stays.
    EXPECT_EQ(BerthixDevelopmentArtifactCleaner::clean(temp.path()), BerthixDevelopmentArtifactCleanupResult{});
    temp.createFile(QStringLiteral("config.json"), "{}");
    EXPECT_EQ(BerthixDevelopmentArtifactCleaner::clean(temp.path()), BerthixDevelopmentArtifactCleanupResult{});
    EXPECT_TRUE(QFileInfo::exists(temp.filePath(QStringLiteral("config.json"))));
}

TEST_F(BerthixDevelopmentArtifactCleanerTest, AMissingDirectoryThrows)
{
    // A directory that does not exist is an error, not an empty result.
    EXPECT_THROW(BerthixDevelopmentArtifactCleaner::clean(temp.filePath(QStringLiteral("missing"))),
                 std::filesystem::filesystem_error);
}

TEST_F(BerthixDevelopmentArtifactCleanerTest, StopsAtTheFirstFailingRemovalKeepingEarlierOnesDone)
{
    for (const QString &name : {QStringLiteral("app_cache.db"), QStringLiteral("hue_cache.db"), QStringLiteral("logs")})
        temp.createFile(name, "x");
    const FailingFileManager fileManager(temp.filePath(QStringLiteral("hue_cache.db")));

    EXPECT_THROW(BerthixDevelopmentArtifactCleaner::clean(temp.path(), fileManager), std::filesystem::filesystem_error);

    // Removal reaches the two databases before `logs`. The throw on the second stops it, so `logs`
    // is never attempted and the first removal stays done.
    EXPECT_EQ(fileManager.attempted, QStringList({temp.filePath(QStringLiteral("app_cache.db")),
                                                  temp.filePath(QStringLiteral("hue_cache.db"))}));
    EXPECT_FALSE(QFileInfo::exists(temp.filePath(QStringLiteral("app_cache.db"))));
    EXPECT_TRUE(QFileInfo::exists(temp.filePath(QStringLiteral("hue_cache.db"))));
    EXPECT_TRUE(QFileInfo::exists(temp.filePath(QStringLiteral("logs"))));
}

TEST_F(BerthixDevelopmentArtifactCleanerTest, AnEntryThatVanishedBeforeItsRemovalIsAFailure)
{
    // The standard manager reports a path that is already gone as a failure instead of treating it
    // as removed.
    EXPECT_THROW(BerthixSystem::FileManager::standard().removeItem(temp.filePath(QStringLiteral("gone"))),
                 std::filesystem::filesystem_error);
}
