#pragma once

#include <QCoro/QCoroTask>
#include <QImage>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>

class QZHTTPClient;

// Fetches account pictures named by the backend, guarded as outside input: https only (plain http to this machine
// only), a time limit, a cap on the bytes and on the memory the decoded picture may take, and no redirects. Failures
// of any kind give no picture.
class ModUserAvatarLoader
{
public:
    static constexpr qint64 maximumBytes = 2 * 1024 * 1024;
    static constexpr std::chrono::milliseconds timeout{15000};

    explicit ModUserAvatarLoader(std::shared_ptr<QZHTTPClient> httpClient);

    // Whether a picture at this address may be fetched at all.
    static bool isAllowed(const QUrl &url);
    // The decoded picture; nothing for an address not allowed (nothing is sent), a failure, a status outside 2xx,
    // too large a body or picture, undecodable data, or a stopped token.
    QCoro::Task<std::optional<QImage>> load(QUrl url, std::stop_token token) const;

private:
    static QCoro::Task<std::optional<QImage>> loadWith(std::shared_ptr<QZHTTPClient> httpClient, QUrl url,
                                                       std::stop_token token);

    std::shared_ptr<QZHTTPClient> m_httpClient;
};

// The pictures fetched in this process, shared by every identity bar: bounded by the memory of the pictures it
// keeps, the least recently used going first. Main thread only.
namespace ModUserAvatarCache {

std::optional<QImage> image(const QUrl &url);
void insert(const QUrl &url, const QImage &image);
// Forgets every picture.
void clear();

} // namespace ModUserAvatarCache
