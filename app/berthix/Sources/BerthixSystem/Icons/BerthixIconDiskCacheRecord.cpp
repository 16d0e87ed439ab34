/*
 * Reads and writes one thumbnail cache file as a binary property list dictionary with three
 * entries. read() turns every failure along the way (open, read, decode, a root that is not a
 * dictionary, a missing or wrongly typed entry) into absent instead of an exception. write() makes
 * the folder first, then hands the encoded bytes to the atomic writer and lets its errors and the
 * codec's reach the caller.
 */
#include "BerthixIconDiskCacheRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <HostPlatform/AtomicFile.h>
#include <HostPlatform/PropertyListCodec.h>

using HostPlatform::PropertyList;

namespace {

const QString versionKey = QStringLiteral("version");
const QString sourceFingerprintKey = QStringLiteral("sourceFingerprint");
const QString rasterKey = QStringLiteral("rasterData");

// Looks the key up and converts it with the given PropertyList accessor; a missing key and a value
// of another type both come back absent.
template<typename Value>
std::optional<Value> field(const PropertyList::Dictionary &dictionary, const QString &key,
                           std::optional<Value> (PropertyList::*as)() const)
{
    const PropertyList *value = dictionary.value(key);
    return value ? (value->*as)() : std::nullopt;
}

} // namespace

std::optional<BerthixIconDiskCacheRecord> BerthixIconDiskCacheRecord::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll() does not report a read error by itself, so the device error is checked before any
    // bytes are decoded.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;

    PropertyList decoded;
    try {
        decoded = HostPlatform::PropertyListCodec::decode(bytes);
    } catch (const HostPlatform::PropertyListError &) {
        return std::nullopt;
    }
    const PropertyList::Dictionary *dictionary = decoded.asDictionary();
    if (!dictionary)
        return std::nullopt;
    const std::optional<std::int64_t> version = field(*dictionary, versionKey, &PropertyList::asInteger);
    std::optional<QString> fingerprint = field(*dictionary, sourceFingerprintKey, &PropertyList::asText);
    std::optional<QByteArray> raster = field(*dictionary, rasterKey, &PropertyList::asData);
    // All three entries are required; the version is returned as stored and is not compared with
    // currentVersion here.
    if (!version || !fingerprint || !raster)
        return std::nullopt;
    return BerthixIconDiskCacheRecord{*version, std::move(*fingerprint), std::move(*raster)};
}

void BerthixIconDiskCacheRecord::write(const QString &path) const
{
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also returns true when the folder already exists, so only a real failure to create it
    // throws.
    if (!QDir().mkpath(folder))
        throw HostPlatform::AtomicFileError(folder, QStringLiteral("the folder cannot be created"));
    PropertyList::Dictionary dictionary;
    dictionary.set(versionKey, PropertyList::integer(version));
    dictionary.set(sourceFingerprintKey, PropertyList::text(sourceFingerprint));
    dictionary.set(rasterKey, PropertyList::data(rasterData));
    HostPlatform::writeFileAtomically(
        path, HostPlatform::PropertyListCodec::encode(dictionary, HostPlatform::PropertyListFormat::Binary));
}
