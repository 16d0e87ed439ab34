#pragma once

#include <QString>

// The one place that knows where the macOS locations the system uses live. Every well-known location ("/Applications",
// "~/Library/Preferences", "/usr/bin/defaults", ...) is mapped into one host root directory; the home folder is
// <root>/Users/<user>. Paths the product stores and passes around are ordinary absolute paths inside the root, so
// only these locations are mapped. All answers are absolute, clean paths without a trailing slash (except
// systemPrefix(), which keeps its slash so a prefix test cannot match "/SystemX").
class HostPaths
{
public:
    // The root and user of this process: the root from BERTHIX_HOST_ROOT, else $XDG_DATA_HOME/berthix/host
    // (XDG_DATA_HOME defaulting to ~/.local/share); the user is the effective user's login name.
    static HostPaths processDefault();
    static QString defaultRoot();
    static QString currentUserName();

    // An explicit root and user (tests, the root generator). The root may not exist yet. Throws std::invalid_argument
    // for an empty root or a user name that is not a single path component.
    HostPaths(const QString &root, const QString &userName);

    QString root() const { return m_root; }
    QString userName() const { return m_userName; }
    QString homeDirectory() const;

    QString applicationsDirectory() const;
    QString systemApplicationsDirectory() const;
    QString userApplicationsDirectory() const;
    // "/System/" in the root: an application whose resolved path starts with it belongs to the system.
    QString systemPrefix() const;
    QString finderBundle() const;
    QString dockBundle() const;
    QString dockExecutable() const;
    QString trashDirectory() const;
    QString downloadsDirectory() const;
    QString preferencesDirectory() const;
    // "~/Library/Preferences/<domain>.plist". Throws std::invalid_argument unless isValidDomainName(domain).
    QString preferencesFile(const QString &domain) const;
    // The application's own state folder under "~/Library/Application Support".
    QString stateDirectory() const;

    QString defaultsTool() const;
    QString launchctlTool() const;
    QString pgrepTool() const;
    QString lsregisterTool() const;
    QString openTool() const;

    // The stand-in's own folders: what the stand-in processes show, their call logs, and fault-injection files.
    QString runDirectory() const;
    QString logDirectory() const;
    QString controlDirectory() const;

    // "~" and "~/..." become the home folder of this root; every other path is returned unchanged.
    QString expandingTilde(const QString &path) const;

    // The path with "." and ".." standardised and every symbolic link resolved. A path that does not exist is
    // returned standardised, with no link resolved.
    static QString resolvingSymlinks(const QString &path);

    // A domain name is one file-name component: not empty, no "/", no NUL, not "." or "..".
    static bool isValidDomainName(const QString &domain);

    bool operator==(const HostPaths &) const = default;

private:
    QString inRoot(const QString &macPath) const;
    QString inHome(const QString &relative) const;

    QString m_root;
    QString m_userName;
};
