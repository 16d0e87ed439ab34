#include "AppUsageMetadata.h"

#include <HostPlatform/Workspace/ApplicationMetadataStore.h>
#include <HostPlatform/Workspace/WorkspaceError.h>

namespace BerthixCatalog {

BerthixAppScanner::MetadataLookup hostMetadataLookup(const HostPaths &host)
{
    return [store = HostPlatform::ApplicationMetadataStore(host)](const QString &bundlePath) {
        std::optional<BerthixAppUsageMetadata> usage;
        try {
            if (const std::optional<HostPlatform::ApplicationMetadata> item = store.metadata(bundlePath))
                usage = BerthixAppUsageMetadata{item->lastUsedDate, item->useCount};
        } catch (const HostPlatform::WorkspaceError &) {
            // The scan goes on with the bundles' modification times.
        }
        return usage;
    };
}

} // namespace BerthixCatalog
