/*
 * Path forms built on QDir::cleanPath, which works on the text alone without touching the file
 * system.
 */
#include "StandardizedPath.h"

#include <QDir>

namespace BerthixSystem {

QString standardizedPath(const QString &path)
{
    return QDir::cleanPath(path);
}

bool isPathInside(const QString &path, const QString &directory)
{
    QString prefix = standardizedPath(directory);
    // After cleaning only the root keeps its slash, so it is not doubled.
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    return standardizedPath(path).startsWith(prefix);
}

} // namespace BerthixSystem
