/*
 * Fetches account pictures and keeps them in one cache for the whole process. load() hands over to
 * a static coroutine. That coroutine refuses a disallowed address or a stopped token before
 * sending anything. It then sends a GET carrying the timeout and byte cap, treats a backend error
 * as no picture, and rejects statuses outside 2xx and oversized bodies. Last, it decodes under a
 * memory limit. The cache is a QCache whose costs are kilobytes of decoded pixels.
 */
#include "ModUserAvatarLoader.h"

#include <QBuffer>
#include <QCache>
#include <QImageReader>

#include <BaseNetwork/LoopbackAddress.h>
#include <BaseNetwork/QZCMSBackendError.h>
#include <BaseNetwork/QZHTTPClient.h>

namespace {

// A picture takes at most this many megabytes once decoded.
constexpr int decodingLimitMegabytes = 32;
// The cache's bound, in kilobytes of decoded pictures.
constexpr qsizetype cacheKilobytes = 32 * 1024;

// Decodes from memory. The reader's allocation limit is in megabytes, so a picture needing more
// than 32 MB decoded yields a null image, which becomes no picture.
std::optional<QImage> decoded(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(decodingLimitMegabytes);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

QCache<QUrl, QImage> &cache()
{
    // Created on first use. Its capacity of 32 × 1024 cost units, with each insert costed in
    // kilobytes, bounds it to about 32 MB of pixels.
    static QCache<QUrl, QImage> shared(cacheKilobytes);
    return shared;
}

} // namespace

ModUserAvatarLoader::ModUserAvatarLoader(std::shared_ptr<QZHTTPClient> httpClient)
    : m_httpClient(std::move(httpClient))
{
}

bool ModUserAvatarLoader::isAllowed(const QUrl &url)
{
    // An address without a host, such as a relative path, is refused before the scheme is even
    // read.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    // Lowercased so that "HTTPS" or "Http" compare equal to the accepted schemes.
    const QString scheme = url.scheme().toLower();
    return scheme == QStringLiteral("https")
           || (scheme == QStringLiteral("http") && BaseNetwork::isLoopbackHost(url.host()));
}

QCoro::Task<std::optional<QImage>> ModUserAvatarLoader::load(QUrl url, std::stop_token token) const
{
    // The static coroutine takes its own copy of the client pointer and URL, so the suspended
    // fetch does not refer back to this loader.
    return loadWith(m_httpClient, std::move(url), std::move(token));
}

QCoro::Task<std::optional<QImage>> ModUserAvatarLoader::loadWith(std::shared_ptr<QZHTTPClient> httpClient, QUrl url,
                                                                 std::stop_token token)
{
    if (!isAllowed(url) || token.stop_requested())
        co_return std::nullopt;
    QZHTTPRequest request{QByteArrayLiteral("GET"), url, {}, {}, timeout, maximumBytes};
    std::optional<QZHTTPResponse> response;
    try {
        // The send and the await sit inside the try, so a backend error raised by either is
        // caught. Other exception types still propagate to the caller.
        QCoro::Task<QZHTTPResponse> fetching = httpClient->send(std::move(request), token);
        response = co_await std::move(fetching);
    } catch (const QZCMSBackendError &) {
        // A picture that cannot be had leaves the initial in place.
    }
    // The body size is checked again after the response arrives. A token stopped while the
    // response was awaited discards even a good response.
    if (!response || token.stop_requested() || response->status < 200 || response->status > 299
        || response->body.size() > maximumBytes)
        co_return std::nullopt;
    co_return decoded(response->body);
}

namespace ModUserAvatarCache {

std::optional<QImage> image(const QUrl &url)
{
    // The kept image is copied out, so the caller's picture survives a later eviction.
    if (const QImage *kept = cache().object(url))
        return *kept;
    return std::nullopt;
}

void insert(const QUrl &url, const QImage &image)
{
    // The cost is kilobytes rounded down, but at least 1. A 256×256 picture at 4 bytes per pixel
    // is 262144 bytes, costing 256. QCache owns the new QImage and drops it at once if its cost
    // exceeds the whole capacity.
    cache().insert(url, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
}

void clear()
{
    cache().clear();
}

} // namespace ModUserAvatarCache
