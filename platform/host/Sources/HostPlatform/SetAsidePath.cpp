/*
 * Picks a free name beside a file being set aside, stamped with the current UTC time to the
 * second.
 */
#include "SetAsidePath.h"

#include <QDateTime>
#include <QFileInfo>

namespace HostPlatform {

bool isPathTaken(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links, so isSymLink is also checked to count a dangling link as taken.
    return info.exists() || info.isSymLink();
}

QString setAsidePath(const QString &path, const QString &reason)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString base = path + QLatin1Char('.') + reason + QLatin1Char('-') + stamp;
    QString candidate = base;
    // Numbering starts at 2, so the names run base, base-2, base-3 and so on.
    for (int number = 2; isPathTaken(candidate); ++number)
        candidate = base + QLatin1Char('-') + QString::number(number);
    return candidate;
}

} // namespace HostPlatform
