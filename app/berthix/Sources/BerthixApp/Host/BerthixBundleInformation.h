#pragma once

#include <BaseInject/QZAppEnvironment.h>

#include <QByteArray>
#include <QString>

#include <optional>

// What the application's own information property list says, read as the bundle's information dictionary is.
namespace BerthixBundleInformation {

// The text under the key; none for a list that cannot be read, a missing key or a value that is not a text.
std::optional<QString> infoText(const QByteArray &informationPropertyList, const QString &key);
// "CFBundleShortVersionString" and "CFBundleVersion".
QZBundleVersion bundleVersion(const QByteArray &informationPropertyList);

} // namespace BerthixBundleInformation
