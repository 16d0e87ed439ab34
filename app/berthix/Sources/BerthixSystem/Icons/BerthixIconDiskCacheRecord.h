#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// The content of one thumbnail cache file: a binary property list holding a dictionary with "version",
// "sourceFingerprint" and "rasterData". A file is trusted only when both its version and its fingerprint match.
struct BerthixIconDiskCacheRecord
{
    static constexpr std::int64_t currentVersion = 1;

    std::int64_t version = currentVersion;
    QString sourceFingerprint;
    QByteArray rasterData;

    bool operator==(const BerthixIconDiskCacheRecord &) const = default;

    // Cache files are ours, but anything may have been left at their names: whatever is not such a dictionary
    // (unreadable, damaged, another form) reads as absent.
    static std::optional<BerthixIconDiskCacheRecord> read(const QString &path);

    // Creates the file's folder and replaces the file atomically. Throws HostPlatform::PropertyListError or
    // HostPlatform::AtomicFileError.
    void write(const QString &path) const;
};
