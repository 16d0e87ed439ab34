/*
 * Exercises the loader's sharing of requests, invalidation and cancellation, memory-only use,
 * refresh after an icon changes, and its choice of render source. Renders are held back through
 * InlineLanes so a test can act while a load is paused at its cpu step, and driveUntil turns the
 * event loop until the load reaches that step. Results are judged by the render count, the PNG's
 * size and centre colour, and what lies in the cache folder.
 */
#include <BerthixSystem/Icons/BerthixAsyncIconLoader.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <BerthixSystem/Icons/BerthixIconDiskCacheRecord.h>
#include <BerthixSystem/Icons/IconImages.h>
#include <TestSupport/HostilePictures.h>
#include <TestSupport/RunTask.h>

#include "AsyncIconLoaderFixture.h"

using namespace IconTesting;

namespace {

TEST_F(AsyncIconLoaderTest, ConcurrentRequestsShareOneRenderAndLaterOnesAreAnsweredFromMemory)
{
    const BerthixDockApp maps = redOverrideApp();
    const auto loader = makeLoader(cacheDirectory());
    // Holding makes both requests arrive while the first load is still paused at its render.
    lanes.holdRenders();

    const auto first = request(*loader, maps);
    const auto second = request(*loader, maps);
    // One held render means the second request joined the first load instead of starting another.
    driveUntil([&] { return lanes.heldRenders() == 1; });
    lanes.releaseRenders();
    const Picture firstPicture = valueOf(first);
    const Picture secondPicture = valueOf(second);

    EXPECT_EQ(lanes.renders(), 1);
    ASSERT_TRUE(firstPicture);
    EXPECT_EQ(firstPicture, secondPicture);
    const QImage image = decodedPng(firstPicture);
    // 128 by 128 with alpha and centred on red, so the override was drawn, not the bundle's blue
    // icon.
    EXPECT_EQ(image.size(), QSize(128, 128));
    EXPECT_TRUE(image.hasAlphaChannel());
    EXPECT_EQ(centreColour(image), QColor(Qt::red));

    // Memory answers without reading or writing the disk cache.
    ASSERT_TRUE(QFile::remove(cacheFileOf(maps)));
    EXPECT_EQ(fetch(*loader, maps), firstPicture);
    EXPECT_EQ(lanes.renders(), 1);
    EXPECT_FALSE(QFileInfo::exists(cacheFileOf(maps)));
}

TEST_F(AsyncIconLoaderTest, InvalidateDuringALoadLeavesItsWaiterWithNothingAndWritesNothing)
{
    const BerthixDockApp maps = redOverrideApp();
    // A stray file in the cache folder shows that invalidate removes the whole folder, not only
    // entries it knows.
    temp.createFile(QStringLiteral("config/icon-thumbnails/left-over.iconcache"), "old");
    const auto loader = makeLoader(cacheDirectory());
    lanes.holdRenders();

    const auto waiting = request(*loader, maps);
    driveUntil([&] { return lanes.heldRenders() == 1; });
    // The folder is gone while the load still waits on its held render.
    BerthixTesting::runTask(loader->invalidate());
    EXPECT_FALSE(QFileInfo::exists(cacheDirectory()));
    lanes.releaseRenders();

    // The released render completes, yet its waiter gets nothing and the folder does not reappear.
    EXPECT_EQ(valueOf(waiting), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(cacheDirectory())) << "the cancelled load wrote its picture after all";

    const Picture fresh = fetch(*loader, maps);
    EXPECT_TRUE(fresh);
    // Two renders: the cancelled one plus the new load.
    EXPECT_EQ(lanes.renders(), 2) << "a request after the invalidation starts a load of its own";
    EXPECT_TRUE(QFileInfo::exists(cacheFileOf(maps)));
}

TEST_F(AsyncIconLoaderTest, APictureFinishedJustBeforeInvalidateReachesNoWaiterAndIsNotKept)
{
    const BerthixDockApp maps = redOverrideApp();
    const auto loader = makeLoader(cacheDirectory());

    const auto starter = request(*loader, maps);
    const auto joiner = request(*loader, maps);
    // The load has written its file and ended; its waiters resume only at a later turn.
    driveUntil([&] { return QFileInfo::exists(cacheFileOf(maps)); });
    // Invalidate runs between the file write and the waiters' wake-up.
    BerthixTesting::runTask(loader->invalidate());

    EXPECT_EQ(valueOf(starter), std::nullopt);
    EXPECT_EQ(valueOf(joiner), std::nullopt);
    EXPECT_TRUE(fetch(*loader, maps));
    // A second render shows the finished picture was not kept in memory either.
    EXPECT_EQ(lanes.renders(), 2) << "the picture of the invalidated load was kept in memory";
}

TEST_F(AsyncIconLoaderTest, OnlyInvalidateCancelsALoadNotItsCallers)
{
    const BerthixDockApp maps = redOverrideApp();
    const auto loader = makeLoader(cacheDirectory());

    std::stop_source before;
    before.request_stop();
    // A token stopped before the call returns nothing and starts no load.
    EXPECT_EQ(fetch(*loader, maps, before.get_token()), std::nullopt);
    EXPECT_EQ(lanes.renders(), 0) << "a caller cancelled before its lookup starts no load";

    lanes.holdRenders();
    std::stop_source during;
    const auto waiting = request(*loader, maps, during.get_token());
    driveUntil([&] { return lanes.heldRenders() == 1; });
    // Stopping the caller's token after the load is under way does not stop the load; the picture
    // is still delivered and written.
    during.request_stop();
    lanes.releaseRenders();
    EXPECT_TRUE(valueOf(waiting)) << "a caller already waiting on a load waits for its picture";
    EXPECT_TRUE(QFileInfo::exists(cacheFileOf(maps)));
}

struct LoadCancellationCase
{
    const char *name;
    // Takes the owning pointer by reference so a row can reset it.
    std::function<void(std::unique_ptr<BerthixAsyncIconLoader> &)> cancel;
    bool keepsCacheDirectory;
};

TEST_F(AsyncIconLoaderTest, ALoadCancelledWhileItsRenderWaitsDecodesNothingOfTheIcon)
{
    // The bundle's own icon holds 64 pictures that each fail: a render decodes all of them unless it stops.
    const QString bundle = createBundle(QStringLiteral("Hostile"), QStringLiteral("com.example.hostile"), Qt::blue);
    QFile icon(bundle + QStringLiteral("/Contents/Resources/AppIcon.icns"));
    ASSERT_TRUE(icon.open(QIODevice::WriteOnly | QIODevice::Truncate));
    icon.write(BerthixTesting::appleIconImageOver(BerthixTesting::truncatedPng(16), 64));
    icon.close();
    const BerthixDockApp hostile = app(QStringLiteral("com.example.hostile"), bundle);

    const LoadCancellationCase cases[] = {
        {"invalidated", [](auto &loader) { BerthixTesting::runTask(loader->invalidate()); }, false},
        {"loads cancelled, as a quit begins", [](auto &loader) { loader->cancelLoads(); }, true},
        {"loader released, as a quit ends", [](auto &loader) { loader.reset(); }, true},
    };
    for (const LoadCancellationCase &row : cases) {
        SCOPED_TRACE(row.name);
        // Recreated for each row because invalidate deletes the folder; keepsCacheDirectory says
        // whether this file should survive.
        const QString keptPicture = temp.createFile(QStringLiteral("config/icon-thumbnails/kept.iconcache"), "kept");
        std::unique_ptr<BerthixAsyncIconLoader> loader = makeLoader(cacheDirectory());
        lanes.holdRenders();
        const auto waiting = request(*loader, hostile);
        driveUntil([&] { return lanes.heldRenders() == 1; });
        // Cancels while the render is still held, before any decoding.
        row.cancel(loader);

        int decodes = 0;
        {
            // The observation is scoped to the release, so only decodes done by the held render
            // are counted.
            const BerthixSystem::IconImages::DecodeObservation observation([&decodes] { ++decodes; });
            lanes.releaseRenders();
        }
        // Zero decodes shows the render stopped before touching any of the 64 pictures.
        EXPECT_EQ(decodes, 0);
        EXPECT_EQ(valueOf(waiting), std::nullopt);
        // Only invalidate deletes the folder; cancelling loads or destroying the loader leaves its
        // files.
        EXPECT_EQ(QFileInfo::exists(keptPicture), row.keepsCacheDirectory);
    }
}

TEST_F(AsyncIconLoaderTest, WithoutACacheDirectoryPicturesLiveInMemoryOnly)
{
    const BerthixDockApp maps = redOverrideApp();
    const auto loader = makeLoader(std::nullopt);
    // Snapshot of the temporary folder, compared at the end to show nothing is written.
    const QStringList before = QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const Picture picture = fetch(*loader, maps);
    EXPECT_TRUE(picture);
    EXPECT_EQ(fetch(*loader, maps), picture);
    EXPECT_EQ(lanes.renders(), 1);

    BerthixTesting::runTask(loader->invalidate());
    EXPECT_EQ(fetch(*loader, maps), picture);
    // The same bytes come back, but only through a fresh render.
    EXPECT_EQ(lanes.renders(), 2) << "invalidate() empties the memory table";
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

TEST_F(AsyncIconLoaderTest, AChangedIconMissesMemoryAndReplacesTheApplicationsOneFile)
{
    const BerthixDockApp maps = redOverrideApp();
    const auto loader = makeLoader(cacheDirectory());
    // A fixed earlier time makes sure the later time below differs.
    setModified(*maps.iconPath(), QDateTime::fromSecsSinceEpoch(1'700'000'000));
    fetch(*loader, maps);
    const std::optional<BerthixIconDiskCacheRecord> earlier = BerthixIconDiskCacheRecord::read(cacheFileOf(maps));

    QFile icon(*maps.iconPath());
    ASSERT_TRUE(icon.open(QIODevice::WriteOnly));
    icon.write(encoded(solidImage(Qt::green), "png"));
    icon.close();
    // New content and a time 100 seconds later change the fingerprint, so the memory lookup misses
    // and a second render runs.
    setModified(*maps.iconPath(), QDateTime::fromSecsSinceEpoch(1'700'000'100));
    const Picture changed = fetch(*loader, maps);

    EXPECT_EQ(lanes.renders(), 2);
    EXPECT_EQ(centreColour(decodedPng(changed)), QColor(Qt::green));
    const std::optional<BerthixIconDiskCacheRecord> later = BerthixIconDiskCacheRecord::read(cacheFileOf(maps));
    ASSERT_TRUE(earlier && later);
    EXPECT_NE(later->sourceFingerprint, earlier->sourceFingerprint);
    EXPECT_EQ(later->rasterData, changed);
    // Still one file, because the identity and so the file name did not change and the old
    // contents were overwritten.
    EXPECT_EQ(QDir(cacheDirectory()).entryList(QDir::Files).size(), 1);
}

// One render-source row: where the icon file goes, what it holds, whether the bundle exists, and
// the colour expected at the centre.
struct RenderSourceCase
{
    const char *name;
    // Relative to the bundle when it starts with "Contents", else to the temporary folder.
    std::optional<const char *> iconPath;
    std::optional<QColor> iconColour; // the icon file's colour; absent writes text that is no image
    bool bundleExists;
    std::optional<QColor> shown; // absent: the placeholder symbol
};

class AsyncIconLoaderSourceTest
    : public AsyncIconLoaderTest
    , public ::testing::WithParamInterface<RenderSourceCase>
{
};

TEST_P(AsyncIconLoaderSourceTest, TheOverrideIsShownWhenItLoadsElseTheDefaultIcon)
{
    const RenderSourceCase &row = GetParam();
    // A missing bundle is just a path under gone/ that is never created.
    const QString bundle = row.bundleExists
                               ? createBundle(QStringLiteral("Maps"), QStringLiteral("com.example.maps"), Qt::blue)
                               : temp.filePath(QStringLiteral("gone/Maps.app"));
    std::optional<QString> iconPath;
    if (row.iconPath) {
        const QString relative = QString::fromUtf8(*row.iconPath);
        const QString path =
            relative.startsWith(QStringLiteral("Contents")) ? bundle + u'/' + relative : temp.filePath(relative);
        // Creates parent folders such as icons/ before the file is written.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(row.iconColour ? encoded(solidImage(*row.iconColour), "png") : QByteArray("plain text"));
        iconPath = path;
    }
    const auto loader = makeLoader(cacheDirectory());

    const QImage image = decodedPng(fetch(*loader, app(QStringLiteral("com.example.maps"), bundle, iconPath)));

    // Every row yields 128 by 128, the placeholder included.
    ASSERT_EQ(image.size(), QSize(128, 128));
    if (row.shown) {
        EXPECT_EQ(centreColour(image), *row.shown);
    }
}

// The override is shown only when it decodes and lies outside the bundle; an override under
// Contents, one that is not an image, or none at all falls back to the bundle's blue icon; with no
// bundle only the placeholder's size is checked.
INSTANTIATE_TEST_SUITE_P(
    Sources, AsyncIconLoaderSourceTest,
    ::testing::Values(RenderSourceCase{"override", "icons/red.png", QColor(Qt::red), true, QColor(Qt::red)},
                      RenderSourceCase{"overrideNotAnImage", "icons/notes.png", std::nullopt, true, QColor(Qt::blue)},
                      RenderSourceCase{"iconInOwnResources", "Contents/Resources/Other.png", QColor(Qt::red), true,
                                       QColor(Qt::blue)},
                      RenderSourceCase{"noIconPath", std::nullopt, std::nullopt, true, QColor(Qt::blue)},
                      RenderSourceCase{"bundleMissing", std::nullopt, std::nullopt, false, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
