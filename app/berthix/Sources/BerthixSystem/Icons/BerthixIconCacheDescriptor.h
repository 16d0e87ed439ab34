#pragma once

#include <QString>

#include <optional>

class BerthixDockApp;

// Where one request for an application's thumbnail is looked up: the memory key, the fingerprint a cache file must
// carry to be trusted, and the application's cache file. The fingerprint follows the icon source's path,
// modification time and size, so a changed icon misses every cache without anyone having to forget it.
struct BerthixIconCacheDescriptor
{
    QString memoryKey;
    QString sourceFingerprint;
    // Absent when the disk cache is off.
    std::optional<QString> fileURL;

    bool operator==(const BerthixIconCacheDescriptor &) const = default;

    // Reads the icon source's file attributes, so it runs on a work lane. An unreadable source counts as modified at
    // 0.0 with size 0.
    static BerthixIconCacheDescriptor make(const BerthixDockApp &app, const std::optional<QString> &cacheDirectory);

    // The application's one cache file name: it depends on who the application is, never on the state of its icon,
    // so a changed icon overwrites the file instead of adding one.
    static QString fileName(const QString &identity);
};
