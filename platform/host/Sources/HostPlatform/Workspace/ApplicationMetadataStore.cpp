/*
 * Keeps per-application launch metadata in a JSON index file, each item keyed by its path with
 * links resolved. Reads take a snapshot of the whole file and decode single items from it. Writes
 * go through WorkspaceFiles::update, which hands the current index to a lambda and stores what the
 * lambda returns. recordUse builds on the existing item, while setMetadata replaces the item
 * whole.
 */
#include "ApplicationMetadataStore.h"

#include <QJsonObject>

#include <HostPlatform/Workspace/StandInLocations.h>
#include <HostPlatform/Workspace/WorkspaceFiles.h>

namespace HostPlatform {

namespace {

const QString lastUsedDateKey = QStringLiteral("kMDItemLastUsedDate");
const QString useCountKey = QStringLiteral("kMDItemUseCount");

QString itemKey(const QString &path)
{
    // Resolving links gives every spelling of a path one key; metadataOfResolvedPath skips this
    // step for callers that have already resolved the path.
    return HostPaths::resolvingSymlinks(path);
}

// Dates are stored as seconds since 1970 with microseconds; use counts as whole numbers.
QJsonObject encodeMetadata(const ApplicationMetadata &metadata)
{
    // An absent attribute is left out of the item, so setting empty metadata stores an empty
    // object.
    QJsonObject item;
    if (metadata.lastUsedDate) {
        item.insert(lastUsedDateKey, BaseTime::toSecondsSince1970(*metadata.lastUsedDate));
    }
    if (metadata.useCount) {
        item.insert(useCountKey, *metadata.useCount);
    }
    return item;
}

ApplicationMetadata decodeMetadata(const QJsonObject &item)
{
    ApplicationMetadata metadata;
    // A value that is not a JSON number is dropped, so a damaged item decodes with that attribute
    // absent instead of failing.
    if (item.value(lastUsedDateKey).isDouble()) {
        metadata.lastUsedDate = BaseTime::fromSecondsSince1970(item.value(lastUsedDateKey).toDouble());
    }
    if (item.value(useCountKey).isDouble()) {
        metadata.useCount = item.value(useCountKey).toInteger();
    }
    return metadata;
}

} // namespace

ApplicationMetadataStore::ApplicationMetadataStore(HostPaths paths)
    : m_paths(std::move(paths))
{
}

ApplicationMetadataSnapshot::ApplicationMetadataSnapshot(QJsonObject items)
    : m_items(std::move(items))
{
}

std::optional<ApplicationMetadata> ApplicationMetadataSnapshot::metadata(const QString &path) const
{
    return metadataOfResolvedPath(itemKey(path));
}

std::optional<ApplicationMetadata> ApplicationMetadataSnapshot::metadataOfResolvedPath(
    const QString &resolvedPath) const
{
    const QJsonValue item = m_items.value(resolvedPath);
    // A value under the key that is not an object is treated as no item.
    if (!item.isObject()) {
        return std::nullopt;
    }
    return decodeMetadata(item.toObject());
}

std::optional<ApplicationMetadata> ApplicationMetadataStore::metadata(const QString &path) const
{
    return snapshot().metadata(path);
}

ApplicationMetadataSnapshot ApplicationMetadataStore::snapshot() const
{
    return ApplicationMetadataSnapshot(WorkspaceFiles::read(StandInLocations::metadataStoreFile(m_paths)));
}

void ApplicationMetadataStore::recordUse(const QString &path, QZDate when)
{
    const QString key = itemKey(path);
    WorkspaceFiles::update(StandInLocations::metadataStoreFile(m_paths), [&](QJsonObject index) {
        // A missing or non-object item decodes to empty metadata, so the first launch stores a use
        // count of 1.
        ApplicationMetadata metadata = decodeMetadata(index.value(key).toObject());
        metadata.lastUsedDate = when;
        metadata.useCount = metadata.useCount.value_or(0) + 1;
        index.insert(key, encodeMetadata(metadata));
        return index;
    });
}

void ApplicationMetadataStore::setMetadata(const QString &path, const ApplicationMetadata &metadata)
{
    const QString key = itemKey(path);
    WorkspaceFiles::update(StandInLocations::metadataStoreFile(m_paths), [&](QJsonObject index) {
        index.insert(key, encodeMetadata(metadata));
        return index;
    });
}

} // namespace HostPlatform
