#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

#include <BaseTime/QZDate.h>
#include <BerthixCatalog/AppCatalogRecord.h>

namespace BerthixCatalog {
struct BundleLocation;
}

// What the host's metadata index knows about an application's use.
struct BerthixAppUsageMetadata
{
    std::optional<QZDate> lastUsed;
    std::optional<qint64> useCount;

    bool operator==(const BerthixAppUsageMetadata &) const = default;
};

// Finds the application bundles under the scan folders and reads each into a catalog record. Blocking and
// stateless: every call reads the file system afresh, any number may run at once on any threads, and nothing
// throws: a problem becomes a failed folder, a skipped bundle or a default value.
class BerthixAppScanner
{
public:
    // The metadata index entry of a bundle (by its canonical path), or nothing.
    using MetadataLookup = std::function<std::optional<BerthixAppUsageMetadata>(const QString &bundlePath)>;
    // Opens the metadata index for one scan; the lookup it gives serves that scan only, so nothing is kept between
    // scans. An empty lookup knows nothing.
    using MetadataIndex = std::function<MetadataLookup()>;

    // Reads use metadata from the metadata index of this process's host root.
    BerthixAppScanner();
    explicit BerthixAppScanner(MetadataIndex metadata);

    // One result per distinct canonical folder, in the order given ("~" allowed).
    BerthixAppScanBatch scan(const QStringList &roots) const;
    BerthixAppRootScanResult scanRoot(const QString &root) const;

private:
    BerthixAppRootScanResult scanRoot(const QString &root, const MetadataLookup &metadata) const;
    // The record of the bundle at `bundlePath`, a canonical path, read below its open folder.
    static std::optional<BerthixAppCatalogRecord> appRecord(QString bundlePath,
                                                            const BerthixCatalog::BundleLocation &bundle,
                                                            const QString &scanRoot, const MetadataLookup &metadata);

    MetadataIndex m_metadata;
};
