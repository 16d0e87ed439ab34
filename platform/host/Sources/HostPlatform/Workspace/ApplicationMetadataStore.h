#pragma once

#include <QJsonObject>
#include <QString>

#include <BaseTime/QZDate.h>
#include <HostPaths/HostPaths.h>

#include <optional>

namespace HostPlatform {

// The two attributes the metadata index keeps for an application ("kMDItemLastUsedDate", "kMDItemUseCount").
struct ApplicationMetadata
{
    std::optional<QZDate> lastUsedDate;
    std::optional<qint64> useCount;

    bool operator==(const ApplicationMetadata &) const = default;
};

// The metadata index as it was when read: readers of many items read the file once.
class ApplicationMetadataSnapshot
{
public:
    // Absent when the index holds no item for the path.
    std::optional<ApplicationMetadata> metadata(const QString &path) const;
    // The same for a path that is already absolute with its symbolic links resolved, without resolving it again.
    std::optional<ApplicationMetadata> metadataOfResolvedPath(const QString &resolvedPath) const;

private:
    friend class ApplicationMetadataStore;
    explicit ApplicationMetadataSnapshot(QJsonObject items);

    QJsonObject m_items;
};

// The metadata index of the host root: a file shared by the stand-in `open` (which records every launch) and the
// product's readers. Items are keyed by their path with symbolic links resolved, so any spelling of a path finds
// the same item. Throws WorkspaceError.
class ApplicationMetadataStore
{
public:
    explicit ApplicationMetadataStore(HostPaths paths);

    // Absent when the index holds no item for the path.
    std::optional<ApplicationMetadata> metadata(const QString &path) const;
    ApplicationMetadataSnapshot snapshot() const;

    // A launch: the last-used date becomes `when` and the use count grows by one.
    void recordUse(const QString &path, QZDate when);

    // Replaces the item's attributes (demo roots and tests seed the index with it).
    void setMetadata(const QString &path, const ApplicationMetadata &metadata);

private:
    HostPaths m_paths;
};

} // namespace HostPlatform
