#pragma once

#include <QString>

#include <optional>

#include <HostPlatform/FileStamp.h>

// The file a bundle's icon is read from, with the custom-icon flag, the file by its whole stamp: while two states are
// equal, the bundle shows the same picture.
struct BerthixIconFileState
{
    bool customIcon = false;
    // Empty when the bundle names no icon file.
    QString shownFile;
    // None when nothing stands at `shownFile`.
    std::optional<HostPlatform::FileStamp> stamp;
    // The bundle's icon file "Icon\r", flag or not, as the snapshot of the bundle keeps it; none when it is missing.
    std::optional<HostPlatform::FileStamp> iconFile;

    bool operator==(const BerthixIconFileState &) const = default;
};
