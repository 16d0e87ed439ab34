#pragma once

#include <QString>

namespace HostPlatform {

// Whether an entry occupies `path`: a file, a folder or a link, a dangling one too.
bool isPathTaken(const QString &path);

// A free path beside `path` to move a file that cannot be read to, so its bytes stay for a look:
// "<path>.<reason>-<UTC time>", with "-2", "-3" … added while that name is taken (a dangling link takes it too).
QString setAsidePath(const QString &path, const QString &reason);

} // namespace HostPlatform
