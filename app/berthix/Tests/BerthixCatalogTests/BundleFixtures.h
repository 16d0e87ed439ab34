#pragma once

#include <QtCore/QString>

#include <optional>

#include <HostPlatform/PropertyList.h>
#include <TestSupport/TemporaryDirectory.h>

namespace BerthixCatalogTesting {

// The information property list of a small application.
HostPlatform::PropertyList::Dictionary appInfo(const QString &bundleID, const QString &version = QStringLiteral("1.0"));

// Builds "<relative>/Contents/Info.plist" (binary form) under the directory, and "Contents/Resources/<iconFile>"
// when one is given; returns the bundle's absolute path.
QString makeBundle(const BerthixTesting::TemporaryDirectory &directory, const QString &relative,
                   const HostPlatform::PropertyList::Dictionary &info,
                   const std::optional<QString> &iconFile = std::nullopt);

void writeInfo(const QString &bundlePath, const HostPlatform::PropertyList::Dictionary &info);

// Moves the file's modification time by whole seconds, so that a change is visible whatever the clock's grain.
void touchLater(const QString &path, int seconds);

} // namespace BerthixCatalogTesting
