#pragma once

#include <QtCore/QString>

class HostPaths;

// The one form in which the catalog stores and compares folder and bundle paths: a leading "~" expanded to the
// home folder of the host root, the macOS application folders ("/Applications", "/System/Applications") mapped
// into the host root, made absolute against the current directory, standardised, and with every symbolic link
// resolved. Idempotent; comparisons of canonical paths are plain text comparisons.
class BerthixAppCatalogPath
{
public:
    BerthixAppCatalogPath() = delete;

    // Locations are mapped into the host root of this process.
    static QString canonical(const QString &path);
    static QString canonical(const QString &path, const HostPaths &host);
};
