#include "AppUsageMetadata.h"

namespace BerthixCatalog {

BerthixAppScanner::MetadataLookup hostMetadataLookup()
{
    return [](const QString &) { return std::optional<BerthixAppUsageMetadata>(); };
}

} // namespace BerthixCatalog
