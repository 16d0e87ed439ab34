#include "BerthixAsyncIconLoader.h"

#include <QFile>

#include <filesystem>
#include <system_error>

#include <BerthixSystem/Icons/BerthixIconDiskCacheRecord.h>
#include <BerthixSystem/Icons/BerthixIconResolver.h>
#include <BerthixSystem/Icons/IconImages.h>
#include <BerthixSystem/Icons/IconThumbnailRenderer.h>
#include <HostPlatform/OwnFileModes.h>
#include <HostPlatform/SuppliedFile.h>

namespace {

using Picture = std::optional<QByteArray>;

Picture cachedPicture(const QString &path, const QString &sourceFingerprint)
{
    std::optional<BerthixIconDiskCacheRecord> record = BerthixIconDiskCacheRecord::read(path);
    if (!record || record->version != BerthixIconDiskCacheRecord::currentVersion
        || record->sourceFingerprint != sourceFingerprint)
        return std::nullopt;
    return std::move(record->rasterData);
}

Picture fileBytes(const QString &path)
{
    try {
        return HostPlatform::SuppliedFile::read(path, HostPlatform::SuppliedFileLimits::image).bytes;
    } catch (const HostPlatform::SuppliedFileError &) {
        return std::nullopt;
    }
}

} // namespace

BerthixAsyncIconLoader::BerthixAsyncIconLoader(const QZAppSchedulers &schedulers, std::optional<QString> cacheDirectory)
    : m_ioLane(schedulers.io())
    , m_cpuLane(schedulers.cpu())
    , m_cacheDirectory(std::move(cacheDirectory))
    , m_cache(std::make_shared<BerthixIconDataCache>())
{
    // The thumbnails are made as they are needed, and a start that needs none would leave their folder as it found it.
    if (m_cacheDirectory)
        HostPlatform::narrowToUmask(*m_cacheDirectory);
}

QCoro::Task<Picture> BerthixAsyncIconLoader::data(BerthixDockApp app, std::stop_token token)
{
    return answer(std::move(app), m_ioLane, m_cpuLane, m_cacheDirectory, m_cache, std::move(token));
}

QCoro::Task<void> BerthixAsyncIconLoader::invalidate()
{
    m_cache->removeAll();
    if (!m_cacheDirectory)
        co_return;
    // Nothing of the loader is touched past this point, so it may go away while the removal runs.
    QCoro::Task<void> removal = removeDirectory(m_ioLane, *m_cacheDirectory);
    co_await std::move(removal);
}

void BerthixAsyncIconLoader::cancelLoads()
{
    m_cache->removeAll();
}

QCoro::Task<Picture> BerthixAsyncIconLoader::answer(BerthixDockApp app, QZAppWorkLane ioLane, QZAppWorkLane cpuLane,
                                                    std::optional<QString> cacheDirectory,
                                                    std::shared_ptr<BerthixIconDataCache> cache, std::stop_token token)
{
    BerthixIconCacheDescriptor descriptor;
    try {
        auto describe = [app, cacheDirectory] { return BerthixIconCacheDescriptor::make(app, cacheDirectory); };
        QCoro::Task<BerthixIconCacheDescriptor> described = ioLane.perform(std::move(describe), token);
        descriptor = co_await std::move(described);
    } catch (...) {
        // Only the caller's cancellation gets here: the step itself cannot fail.
        co_return std::nullopt;
    }

    const QString key = descriptor.memoryKey;
    BerthixIconDataCache::Load run = [descriptor, app, ioLane, cpuLane](std::stop_token loadToken) {
        return load(descriptor, app, ioLane, cpuLane, std::move(loadToken));
    };
    QCoro::Task<Picture> shared = cache->value(key, std::move(run));
    // The table files the result whoever waits; holding the cache on would keep the loader's going, at a quit, from
    // cancelling the load.
    cache.reset();
    co_return co_await std::move(shared);
}

QCoro::Task<Picture> BerthixAsyncIconLoader::load(BerthixIconCacheDescriptor descriptor, BerthixDockApp app,
                                                  QZAppWorkLane ioLane, QZAppWorkLane cpuLane, std::stop_token token)
{
    if (descriptor.fileURL) {
        Picture cached;
        try {
            auto readCache = [path = *descriptor.fileURL, fingerprint = descriptor.sourceFingerprint] {
                return cachedPicture(path, fingerprint);
            };
            QCoro::Task<Picture> reading = ioLane.perform(std::move(readCache), token);
            cached = co_await std::move(reading);
        } catch (...) {
            // A cancelled read is a miss like any other; the cancellation check below ends the load.
        }
        if (cached)
            co_return cached;
    }

    Picture sourceData;
    if (const std::optional<QString> overridePath = BerthixIconResolver::fileBackedOverridePath(app)) {
        try {
            auto readSource = [path = *overridePath] { return fileBytes(path); };
            QCoro::Task<Picture> reading = ioLane.perform(std::move(readSource), token);
            sourceData = co_await std::move(reading);
        } catch (...) {
            // Rendered from the default icon instead.
        }
    }
    if (token.stop_requested())
        co_return std::nullopt;

    Picture picture;
    try {
        // A job runs to its end once it has started: a cancelled load stops decoding at the next picture of a file.
        auto render = [sourceData, app, token] {
            const BerthixSystem::IconImages::StopScope stopping(token);
            return BerthixSystem::IconThumbnailRenderer::rasterData(sourceData, app);
        };
        QCoro::Task<Picture> rendering = cpuLane.perform(std::move(render), token);
        picture = co_await std::move(rendering);
    } catch (...) {
        co_return std::nullopt;
    }
    // A load cancelled while it rendered writes nothing: the cache it would fill has been invalidated.
    if (!picture || token.stop_requested())
        co_return std::nullopt;

    if (descriptor.fileURL) {
        try {
            BerthixIconDiskCacheRecord record{BerthixIconDiskCacheRecord::currentVersion, descriptor.sourceFingerprint,
                                              *picture};
            auto store = [path = *descriptor.fileURL, record = std::move(record)] { record.write(path); };
            QCoro::Task<void> storing = ioLane.perform(std::move(store), token);
            co_await std::move(storing);
        } catch (...) {
            // An unwritten cache file costs a render at the next launch, nothing more.
        }
    }
    co_return picture;
}

QCoro::Task<void> BerthixAsyncIconLoader::removeDirectory(QZAppWorkLane ioLane, QString directory)
{
    try {
        auto remove = [directory] {
            std::error_code ignored;
            std::filesystem::remove_all(QFile::encodeName(directory).toStdString(), ignored);
        };
        QCoro::Task<void> removal = ioLane.perform(std::move(remove), {});
        co_await std::move(removal);
    } catch (...) {
        // A directory left behind holds files whose fingerprints still decide whether they are used.
    }
}
