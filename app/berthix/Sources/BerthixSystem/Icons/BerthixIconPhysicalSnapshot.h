#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <HostPlatform/PropertyList.h>

// The icon state of one bundle at one moment, kept so that the state can be put back exactly.
struct BerthixIconPhysicalSnapshot
{
    // The Finder custom-icon flag was set.
    bool hadCustomIcon = false;
    // The icon the workspace showed for the bundle, custom or not, as a PNG image (straight alpha, 8 bits per
    // channel: nothing lost). Snapshots written by earlier versions hold a TIFF image; both are read back.
    std::optional<QByteArray> iconData;
    // The icon fingerprint of `iconData`; absent exactly when `iconData` is.
    std::optional<QString> fingerprint;
    // The bundle's icon file was a link saying this (as written, a relative link relative): a change replaces the
    // link and never writes what it leads to, so putting the state back means putting the link back.
    std::optional<QString> iconFileLink;
    // The bundle's icon file was a regular file holding these bytes, shown or not as the flag says (the file may be
    // the user's own, left without the flag): a change replaces it, so putting the state back means putting these
    // bytes back.
    std::optional<QByteArray> iconFile;

    // Keyed by the field names; "iconData" and "iconFile" (data items), "fingerprint" and "iconFileLink" only when
    // present.
    HostPlatform::PropertyList toPropertyList() const;
    // "hadCustomIcon" is required. Throws BerthixDomain::DecodingError.
    static BerthixIconPhysicalSnapshot fromPropertyList(const HostPlatform::PropertyList &value);

    bool operator==(const BerthixIconPhysicalSnapshot &) const = default;
};
