#include "AppUsageMetadata.h"

#include <HostPlatform/Workspace/ApplicationMetadataStore.h>
#include <HostPlatform/Workspace/WorkspaceError.h>

namespace BerthixCatalog {

BerthixAppScanner::MetadataIndex hostMetadataIndex(const HostPaths &host)
{
    return [store = HostPlatform::ApplicationMetadataStore(host)]() -> BerthixAppScanner::MetadataLookup {
        try {
            // The scanner asks by canonical path, which is the index's own key form.
            return [snapshot = store.snapshot()](const QString &bundlePath) {
                std::optional<BerthixAppUsageMetadata> usage;
                if (const std::optional<HostPlatform::ApplicationMetadata> item =
                        snapshot.metadataOfResolvedPath(bundlePath))
                    usage = BerthixAppUsageMetadata{item->lastUsedDate, item->useCount};
                return usage;
            };
        } catch (const HostPlatform::WorkspaceError &) {
            // The scan goes on with the bundles' modification times.
            return {};
        }
    };
}

} // namespace BerthixCatalog
