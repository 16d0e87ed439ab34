#pragma once

#include <HostPaths/HostPaths.h>

#include <BerthixCatalog/AppScanner.h>

namespace BerthixCatalog {

// Reads a bundle's last-used date and use count from the metadata index of the host root, where launches through
// the workspace record them. An index that cannot be read counts as knowing nothing.
BerthixAppScanner::MetadataLookup hostMetadataLookup(const HostPaths &host = HostPaths::processDefault());

} // namespace BerthixCatalog
