/*
 * Gets the dock's icon images. The blocking work (reading a file, decoding, PNG encoding) runs on
 * Qt's global thread pool through runOffMainThread(), and each public coroutine awaits the
 * resulting QFuture. Decoding caps pixel memory and may scale down while reading. File reads
 * refuse non-regular files, symlinks and files over 32 MB. Generic and file icons come from the
 * icon theme, and a drawn rounded square stands in when the theme has none.
 */
#include "DockImageProvider.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QFuture>
#include <QtCore/QMimeDatabase>
#include <QtCore/QPromise>
#include <QtCore/QThreadPool>
#include <QtGui/QIcon>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>

#include <QCoro/QCoroFuture>

#include <memory>

namespace {

// Megabytes of pixel memory one decoded icon may take; a 1024-point icon at twice the density needs 16.
constexpr int decodeAllocationLimitMB = 64;
// An icon file larger than this is not an icon.
constexpr qint64 iconFileSizeLimit = 32 * 1024 * 1024;
// Side, in pixels, at which theme icons are rendered.
constexpr int themeIconSide = 128;

// A default (invalid) fitting size means the image is returned at its natural size.
std::optional<QImage> decodeNow(const QByteArray &data, QSize fitting = {})
{
    if (data.isEmpty())
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A larger image fails to decode and yields no image.
    reader.setAllocationLimit(decodeAllocationLimitMB);
    const QSize natural = reader.size();
    // Some formats can scale while decoding, which saves memory. That is used only when both sizes
    // are known and the format's reader supports it.
    const bool scalesWhileReading =
        fitting.isValid() && natural.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize);
    if (scalesWhileReading && (natural.width() > fitting.width() || natural.height() > fitting.height()))
        reader.setScaledSize(natural.scaled(fitting, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // A reader that could not scale while reading is scaled down here, so the result never exceeds
    // the fitting size.
    if (fitting.isValid() && (image.width() > fitting.width() || image.height() > fitting.height()))
        image = image.scaled(fitting, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

std::optional<QByteArray> readRegularFile(const QString &path)
{
    const QFileInfo info(path);
    // A symlink is refused even when its target is a regular file.
    if (!info.isFile() || info.isSymLink() || info.size() > iconFileSizeLimit)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read one byte past the cap: a file that grew after the check is still refused.
    QByteArray data = file.read(iconFileSizeLimit + 1);
    if (data.size() > iconFileSizeLimit)
        return std::nullopt;
    return data;
}

template<typename Result, typename Job>
QFuture<Result> runOffMainThread(Job job)
{
    // The promise is shared because the pool's job holds it and keeps it alive until finish().
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    // The job runs on a pool thread. The future becomes ready once its result is added and the
    // promise finished.
    QThreadPool::globalInstance()->start([promise, job = std::move(job)]() mutable {
        promise->addResult(job());
        promise->finish();
    });
    return future;
}

QImage themeIcon(const QString &name, const QString &fallbackName)
{
    QIcon icon = QIcon::fromTheme(name);
    // The fallback name is tried only when the first name finds no theme icon.
    if (icon.isNull())
        icon = QIcon::fromTheme(fallbackName);
    if (!icon.isNull())
        return icon.pixmap(themeIconSide, themeIconSide).toImage();
    // Without any theme a neutral rounded square still marks where the icon goes.
    QImage image(themeIconSide, themeIconSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(150, 150, 160));
    // The square is inset 10 pixels on every side, with corners of radius 24.
    painter.drawRoundedRect(QRectF(image.rect()).adjusted(10, 10, -10, -10), 24, 24);
    return image;
}

} // namespace

QCoro::Task<std::optional<QImage>> BerthixDockIconImages::decode(QByteArray data, QSize fitting)
{
    QFuture<std::optional<QImage>> future =
        runOffMainThread<std::optional<QImage>>([data = std::move(data), fitting] { return decodeNow(data, fitting); });
    // Awaiting the future resumes the coroutine once the pool's job has finished, so result() does
    // not block.
    co_await future;
    co_return future.result();
}

QCoro::Task<std::optional<QByteArray>> BerthixDockIconImages::encodePng(QImage image)
{
    QFuture<std::optional<QByteArray>> future =
        runOffMainThread<std::optional<QByteArray>>([image = std::move(image)]() -> std::optional<QByteArray> {
            if (image.isNull())
                return std::nullopt;
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            if (!image.save(&buffer, "PNG"))
                return std::nullopt;
            return bytes;
        });
    co_await future;
    co_return future.result();
}

QCoro::Task<std::optional<QImage>> BerthixDockIconImages::readIconFile(QString path)
{
    QFuture<std::optional<QImage>> future =
        runOffMainThread<std::optional<QImage>>([path = std::move(path)]() -> std::optional<QImage> {
            const std::optional<QByteArray> data = readRegularFile(path);
            if (!data)
                return std::nullopt;
            return decodeNow(*data);
        });
    co_await future;
    co_return future.result();
}

QImage BerthixDockIconImages::genericApplicationIcon()
{
    // Every tile starts with it, so it is drawn once.
    static const QImage icon =
        themeIcon(QStringLiteral("application-x-executable"), QStringLiteral("applications-other"));
    return icon;
}

QImage BerthixDockIconImages::genericFolderIcon()
{
    // Made once, on first use, and shared by every later call.
    static const QImage icon = themeIcon(QStringLiteral("folder"), QStringLiteral("inode-directory"));
    return icon;
}

QImage BerthixDockIconImages::fileIcon(const QString &path)
{
    const QFileInfo info(path);
    // A directory whose name ends in ".app" is treated as an application, not as a folder.
    if (info.isDir() && !path.endsWith(QLatin1String(".app")))
        return genericFolderIcon();
    if (path.endsWith(QLatin1String(".app")))
        return genericApplicationIcon();
    // Matching by extension alone never reads the file's contents.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return themeIcon(type.iconName(), type.genericIconName());
}
