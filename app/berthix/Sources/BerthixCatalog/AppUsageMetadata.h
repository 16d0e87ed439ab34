#pragma once

#include <BerthixCatalog/AppScanner.h>

namespace BerthixCatalog {

// Reads a bundle's last-used date and use count from the metadata index of this process's host root.
BerthixAppScanner::MetadataLookup hostMetadataLookup();

} // namespace BerthixCatalog
