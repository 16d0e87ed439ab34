#pragma once

#include <HostPaths/HostPaths.h>

#include <BerthixCatalog/AppScanner.h>

namespace BerthixCatalog {

// The metadata index of the host root, where launches through the workspace record last-used dates and use counts;
// each scan reads it once. An index that cannot be read counts as knowing nothing.
BerthixAppScanner::MetadataIndex hostMetadataIndex(const HostPaths &host = HostPaths::processDefault());

} // namespace BerthixCatalog
