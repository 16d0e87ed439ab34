/*
 * Turns a path into the catalog's canonical form: a leading tilde or one of the two application
 * folders is first mapped into a host root, then the result is made absolute and its symbolic
 * links are resolved. The one-argument overload builds the process's default host only when the
 * path needs one.
 */
#include "AppCatalogPath.h"

#include <QtCore/QDir>

#include <HostPaths/HostPaths.h>

namespace {

const QString applicationsFolder = QStringLiteral("/Applications");
const QString systemApplicationsFolder = QStringLiteral("/System/Applications");

// Exact match or a prefix followed by '/', so "/ApplicationsOld" is not below "/Applications";
// at() stays in range because a prefix that is not equal is shorter than the path.
bool isAtOrBelow(const QString &path, const QString &folder)
{
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == u'/');
}

// Only the user-facing spellings of the well-known folders need the host root; every other path already names
// a place inside it, so the common case never builds a HostPaths.
bool needsHost(const QString &path)
{
    return path.startsWith(u'~') || isAtOrBelow(path, applicationsFolder)
           || isAtOrBelow(path, systemApplicationsFolder);
}

QString locatedInHost(const QString &path, const HostPaths &host)
{
    if (path.startsWith(u'~'))
        return host.expandingTilde(path);
    if (isAtOrBelow(path, systemApplicationsFolder))
        return host.systemApplicationsDirectory() + path.mid(systemApplicationsFolder.size());
    if (isAtOrBelow(path, applicationsFolder))
        return host.applicationsDirectory() + path.mid(applicationsFolder.size());
    return path;
}

QString resolved(const QString &path)
{
    const QString absolute = QDir::isRelativePath(path) ? QDir::current().absoluteFilePath(path) : path;
    return HostPaths::resolvingSymlinks(absolute);
}

} // namespace

QString BerthixAppCatalogPath::canonical(const QString &path)
{
    if (!needsHost(path))
        return resolved(path);
    return resolved(locatedInHost(path, HostPaths::processDefault()));
}

QString BerthixAppCatalogPath::canonical(const QString &path, const HostPaths &host)
{
    return resolved(locatedInHost(path, host));
}
