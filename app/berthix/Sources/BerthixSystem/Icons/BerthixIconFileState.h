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

    bool operator==(const BerthixIconFileState &) const = default;
};
