/*
 * Maps fixed macOS locations into one host root for one user. The constructor checks the root and
 * user name and keeps the root in canonical form, resolving links in the part that exists. Every
 * accessor then only builds a string, with inRoot (the root followed by the macOS path) or inHome
 * (the home folder followed by a relative path), and touches no disk. User names and preference
 * domains share isSingleComponent, so neither can add a folder level or climb one. processDefault
 * takes the root from the environment and the user from the password database or USER.
 */
#include "HostPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace {

bool isSingleComponent(const QString &name)
{
    // Example: "a/b", "." and ".." fail, while "..x" and "..." pass, since only whole names and
    // slashes are checked.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// The root is compared by prefix with resolved paths, so its own links are resolved too. It may not exist yet:
// resolve the longest part that exists and keep the rest as written.
QString canonicalRoot(const QString &root)
{
    // A relative root is made absolute against the current directory and cleaned first, so
    // "/a/./b/../c" becomes "/a/c".
    QString existing = QDir::cleanPath(QDir(root).absolutePath());
    QStringList missing;
    // Example: for "/t/x/not/there" with only "/t/x" on disk, missing ends as ["not", "there"] and
    // existing as "/t/x". The walk stops at "/".
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/")) {
        missing.prepend(QFileInfo(existing).fileName());
        existing = QFileInfo(existing).path();
    }
    QString resolved = QFileInfo(existing).canonicalFilePath();
    // canonicalFilePath gives an empty string when it cannot resolve; the cleaned path is kept
    // then.
    if (resolved.isEmpty())
        resolved = existing;
    for (const QString &part : std::as_const(missing))
        resolved = QDir::cleanPath(resolved + QLatin1Char('/') + part);
    return resolved;
}

} // namespace

HostPaths HostPaths::processDefault()
{
    return HostPaths(defaultRoot(), currentUserName());
}

QString HostPaths::defaultRoot()
{
    const QString explicitRoot = qEnvironmentVariable("BERTHIX_HOST_ROOT");
    // An empty value counts as unset.
    if (!explicitRoot.isEmpty())
        return explicitRoot;
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // The XDG rules ignore a relative value.
    if (dataHome.isEmpty() || QDir::isRelativePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    // Example: XDG_DATA_HOME=/srv/data gives "/srv/data/berthix/host".
    return dataHome + QStringLiteral("/berthix/host");
}

QString HostPaths::currentUserName()
{
    // Uses the effective user id. A missing entry, an empty name or one that is not a single
    // component falls through to USER.
    if (const passwd *entry = ::getpwuid(::geteuid()); entry && entry->pw_name && *entry->pw_name) {
        const QString name = QString::fromLocal8Bit(entry->pw_name);
        if (isSingleComponent(name))
            return name;
    }
    const QString fromEnvironment = qEnvironmentVariable("USER");
    // The last fallback is a valid component itself, so the result always passes the constructor's
    // check.
    return isSingleComponent(fromEnvironment) ? fromEnvironment : QStringLiteral("user");
}

HostPaths::HostPaths(const QString &root, const QString &userName)
    : m_userName(userName)
{
    // Both checks run before canonicalRoot, so a rejected call does not touch the disk.
    if (root.isEmpty())
        throw std::invalid_argument("host root must not be empty");
    if (!isSingleComponent(userName))
        throw std::invalid_argument("user name must be a single path component");
    m_root = canonicalRoot(root);
}

QString HostPaths::inRoot(const QString &macPath) const
{
    // Avoids a doubled slash: with root "/", "/Applications" stays "/Applications".
    return m_root == QLatin1String("/") ? macPath : m_root + macPath;
}

QString HostPaths::inHome(const QString &relative) const
{
    // A relative path starting with "/" would give a doubled slash here.
    return homeDirectory() + QLatin1Char('/') + relative;
}

QString HostPaths::homeDirectory() const
{
    // The trailing slash lets the name follow directly: root "/srv/host" and user "ada" give
    // "/srv/host/Users/ada".
    return inRoot(QStringLiteral("/Users/")) + m_userName;
}

QString HostPaths::applicationsDirectory() const
{
    return inRoot(QStringLiteral("/Applications"));
}

QString HostPaths::systemApplicationsDirectory() const
{
    return inRoot(QStringLiteral("/System/Applications"));
}

QString HostPaths::userApplicationsDirectory() const
{
    return inHome(QStringLiteral("Applications"));
}

QString HostPaths::systemPrefix() const
{
    return inRoot(QStringLiteral("/System/"));
}

QString HostPaths::finderBundle() const
{
    return inRoot(QStringLiteral("/System/Library/CoreServices/Finder.app"));
}

QString HostPaths::dockBundle() const
{
    return inRoot(QStringLiteral("/System/Library/CoreServices/Dock.app"));
}

QString HostPaths::dockExecutable() const
{
    // Built on dockBundle, so a change to the bundle path moves the executable too.
    return dockBundle() + QStringLiteral("/Contents/MacOS/Dock");
}

QString HostPaths::trashDirectory() const
{
    return inHome(QStringLiteral(".Trash"));
}

QString HostPaths::downloadsDirectory() const
{
    return inHome(QStringLiteral("Downloads"));
}

QString HostPaths::preferencesDirectory() const
{
    return inHome(QStringLiteral("Library/Preferences"));
}

QString HostPaths::preferencesFile(const QString &domain) const
{
    // Checked before the path is built, so "../x" throws instead of naming a file outside
    // Preferences.
    if (!isValidDomainName(domain))
        throw std::invalid_argument("not a preference domain name");
    return preferencesDirectory() + QLatin1Char('/') + domain + QStringLiteral(".plist");
}

QString HostPaths::stateDirectory() const
{
    return inHome(QStringLiteral("Library/Application Support/Berthix"));
}

QString HostPaths::defaultsTool() const
{
    return inRoot(QStringLiteral("/usr/bin/defaults"));
}

QString HostPaths::launchctlTool() const
{
    return inRoot(QStringLiteral("/bin/launchctl"));
}

QString HostPaths::pgrepTool() const
{
    return inRoot(QStringLiteral("/usr/bin/pgrep"));
}

QString HostPaths::lsregisterTool() const
{
    return inRoot(QStringLiteral(
        "/System/Library/Frameworks/CoreServices.framework/Frameworks/LaunchServices.framework/Support/lsregister"));
}

QString HostPaths::openTool() const
{
    return inRoot(QStringLiteral("/usr/bin/open"));
}

QString HostPaths::runDirectory() const
{
    return inRoot(QStringLiteral("/var/run"));
}

QString HostPaths::logDirectory() const
{
    return inRoot(QStringLiteral("/var/log"));
}

QString HostPaths::controlDirectory() const
{
    return inRoot(QStringLiteral("/var/control"));
}

QString HostPaths::expandingTilde(const QString &path) const
{
    // Only "~" alone or a "~/" start is expanded; "~bob/x" and a tilde later in the path are
    // returned as they are.
    if (path == QLatin1String("~"))
        return homeDirectory();
    if (path.startsWith(QLatin1String("~/")))
        return homeDirectory() + path.mid(1);
    return path;
}

QString HostPaths::resolvingSymlinks(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for a missing path; the fallback only cleans it, making a
    // relative path absolute against the current directory.
    return canonical.isEmpty() ? QDir::cleanPath(QDir(path).absolutePath()) : canonical;
}

bool HostPaths::isValidDomainName(const QString &domain)
{
    return isSingleComponent(domain);
}
