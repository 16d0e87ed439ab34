#include "SetAsidePath.h"

#include <QDateTime>
#include <QFileInfo>

namespace HostPlatform {

QString setAsidePath(const QString &path, const QString &reason)
{
    const auto taken = [](const QString &candidate) {
        const QFileInfo info(candidate);
        return info.exists() || info.isSymLink();
    };
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString base = path + QLatin1Char('.') + reason + QLatin1Char('-') + stamp;
    QString candidate = base;
    for (int number = 2; taken(candidate); ++number)
        candidate = base + QLatin1Char('-') + QString::number(number);
    return candidate;
}

} // namespace HostPlatform
