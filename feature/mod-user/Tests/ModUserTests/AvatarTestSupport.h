/*
 * Fixture shared by the avatar tests: each test gets its own temporary backend, a loader over a
 * real HTTP client, and an avatar cache emptied before and after it. picture writes a filled
 * square into the backend's avatar folder and returns the address the backend serves it from, so
 * tests load real files over HTTP.
 */
#pragma once

#include <QDir>
#include <QImage>
#include <QUrl>

#include <BaseNetwork/QZURLSessionHTTPClient.h>
#include <ModUser/ModUserAvatarLoader.h>

#include <BackendStandIn/TemporaryBackend.h>

#include <gtest/gtest.h>

namespace ModUserTesting {

// Account pictures served by a stand-in backend of the test's own.
class AvatarTest : public ::testing::Test
{
protected:
    AvatarTest()
    {
        // The cache is reached through static calls, so it is cleared at both ends; a picture
        // cached by an earlier test would otherwise show without any fetch.
        ModUserAvatarCache::clear();
        QDir().mkpath(directory());
    }
    ~AvatarTest() override { ModUserAvatarCache::clear(); }

    QString directory() const { return backend.paths().root() + QStringLiteral("/var/avatars"); }
    QUrl picture(const QString &name, const QColor &color, int side = 32)
    {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(color);
        image.save(directory() + QLatin1Char('/') + name);
        return url(name);
    }
    QUrl url(const QString &name) const
    {
        // For example, the name a.png under base URL B gives B/v1/avatars/a.png.
        return QUrl(QStringLiteral("%1/v1/avatars/%2").arg(backend.environment().backend().baseURL.toString(), name));
    }
    // Counts every request the backend has seen, not only avatar requests.
    qsizetype avatarRequests() { return backend.server().seenRequests().size(); }

    BackendStandIn::TemporaryBackend backend;
    ModUserAvatarLoader loader{std::make_shared<QZURLSessionHTTPClient>()};
};

} // namespace ModUserTesting
