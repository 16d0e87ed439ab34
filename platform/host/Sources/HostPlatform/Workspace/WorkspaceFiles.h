#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>

namespace HostPlatform::WorkspaceFiles {

// The workspace's own small stores (running applications, metadata, launch services) are JSON objects, shared by
// the stand-in programs and the product's processes. A missing file reads as an empty object; a damaged one throws
// WorkspaceError(storeUnreadable) and is left as it is.
QJsonObject read(const QString &path);

// Read-modify-write under an exclusive lock on the companion "<file>.lock", replacing the file atomically; a damaged
// file is never overwritten. Throws WorkspaceError.
void update(const QString &path, const std::function<QJsonObject(QJsonObject)> &change);

} // namespace HostPlatform::WorkspaceFiles
