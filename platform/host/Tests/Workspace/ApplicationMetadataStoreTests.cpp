/*
 * Tests the store that keeps each application's use count and last-use date in an index file under
 * the test's host paths. Lookups resolve the path, so links and dotted spellings reach the same
 * entry. A snapshot freezes the index as it was read. A damaged index makes reads and writes throw
 * and is left untouched on disk.
 */
#include <HostPlatform/Workspace/ApplicationMetadataStore.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <HostPlatform/Workspace/StandInLocations.h>
#include <HostPlatform/Workspace/WorkspaceError.h>
#include <TestSupport/TemporaryDirectory.h>

using namespace HostPlatform;

namespace {

class ApplicationMetadataStoreTest : public BerthixTesting::TemporaryDirectoryTest
{
protected:
    // Members initialise in declaration order, so paths must stay above store, which takes it at
    // construction.
    HostPaths paths{temp.path(), QStringLiteral("tester")};
    ApplicationMetadataStore store{paths};
    QString bundle = temp.createDirectory(QStringLiteral("Applications/Mail.app"));
};

TEST_F(ApplicationMetadataStoreTest, UsesCountUpAndKeepTheLastDateWithMicroseconds)
{
    EXPECT_EQ(store.metadata(bundle), std::nullopt);
    const QZDate first = BaseTime::fromSecondsSince1970(1700000000.25);
    // This is 1.500001 seconds after first, so equality fails if the stored date drops either the
    // microseconds or the quarter second.
    const QZDate second = first + std::chrono::microseconds(1500001);
    store.recordUse(bundle, first);
    store.recordUse(bundle, second);
    EXPECT_EQ(store.metadata(bundle), (ApplicationMetadata{second, 2}));
}

TEST_F(ApplicationMetadataStoreTest, AnySpellingOfThePathFindsTheSameItem)
{
    const QString link = temp.filePath(QStringLiteral("Mail link.app"));
    ASSERT_TRUE(QFile::link(bundle, link));
    store.recordUse(link, BaseTime::now());
    // The use is recorded through a link and looked up through a dotted path; both resolve to the
    // same folder.
    EXPECT_EQ(store.metadata(temp.filePath(QStringLiteral("Applications/./Mail.app")))->useCount, 1);
}

TEST_F(ApplicationMetadataStoreTest, ASnapshotKeepsTheIndexAsItWasRead)
{
    store.recordUse(bundle, BaseTime::fromSecondsSince1970(10));
    const ApplicationMetadataSnapshot snapshot = store.snapshot();
    store.recordUse(bundle, BaseTime::fromSecondsSince1970(20));
    EXPECT_EQ(snapshot.metadata(temp.filePath(QStringLiteral("Applications/./Mail.app"))),
              (ApplicationMetadata{BaseTime::fromSecondsSince1970(10), 1}));
    // metadataOfResolvedPath expects a path that is already resolved, hence the explicit
    // resolvingSymlinks call.
    EXPECT_EQ(snapshot.metadataOfResolvedPath(HostPaths::resolvingSymlinks(bundle))->useCount, 1);
    EXPECT_EQ(store.metadata(bundle)->useCount, 2);
}

TEST_F(ApplicationMetadataStoreTest, SeededItemsMayLackEitherAttribute)
{
    store.setMetadata(bundle, ApplicationMetadata{std::nullopt, 7});
    EXPECT_EQ(store.metadata(bundle), (ApplicationMetadata{std::nullopt, 7}));
    store.recordUse(bundle, BaseTime::fromSecondsSince1970(10));
    // The seeded count of 7 plus one use gives 8, and the missing date does not stop recordUse.
    EXPECT_EQ(store.metadata(bundle)->useCount, 8);
}

TEST_F(ApplicationMetadataStoreTest, ADamagedIndexIsReportedAndNeverOverwritten)
{
    const QString file = StandInLocations::metadataStoreFile(paths);
    // The damaged file goes to the store's own location, given relative to the temporary root.
    temp.createFile(QDir(temp.path()).relativeFilePath(file), "{not json");
    EXPECT_THROW(store.metadata(bundle), WorkspaceError);
    try {
        store.recordUse(bundle, BaseTime::now());
        FAIL() << "a damaged index was written";
    } catch (const WorkspaceError &error) {
        EXPECT_EQ(error.kind(), WorkspaceError::Kind::storeUnreadable);
    }
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    EXPECT_EQ(damaged.readAll(), QByteArray("{not json"));
}

} // namespace
