#include "AppGridEntry.h"

#include <BaseTime/QZDate.h>

#include <charconv>

namespace {

// Seconds with a fractional part always written, as "1700000000.5" or "0.0".
QString seconds(double value)
{
    char buffer[64];
    const std::to_chars_result written =
        std::to_chars(std::begin(buffer), std::end(buffer), value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, written.ptr - buffer);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

QString BerthixAppGridEntry::identity() const
{
    if (const std::optional<BerthixDockApp> app = item.app())
        return QStringLiteral("app:") + app->bundleID() + QLatin1Char('|') + app->path();
    return QStringLiteral("separator:") + toRaw(*item.separator());
}

QList<BerthixAppGridEntry> BerthixAppGrid::entries(const QList<BerthixDockApp> &apps, bool hasCatalogContent)
{
    if (!hasCatalogContent)
        return {};
    QList<BerthixAppGridEntry> result;
    result.reserve(apps.size() + 2);
    result.append({BerthixDockIconItem::fromSeparator(BerthixDockSeparatorItem::small)});
    result.append({BerthixDockIconItem::fromSeparator(BerthixDockSeparatorItem::large)});
    for (const BerthixDockApp &app : apps)
        result.append({BerthixDockIconItem::fromApp(app)});
    return result;
}

QStringList BerthixAppGrid::renderKey(const QList<BerthixAppGridEntry> &entries, qint64 iconRevision)
{
    QStringList key;
    key.reserve(entries.size() + 1);
    key.append(QStringLiteral("icons:") + QString::number(iconRevision));
    for (const BerthixAppGridEntry &entry : entries) {
        const std::optional<BerthixDockApp> app = entry.item.app();
        if (!app) {
            key.append(entry.identity());
            continue;
        }
        const double lastUsed = app->lastUsed() ? BaseTime::toSecondsSince1970(*app->lastUsed()) : 0.0;
        key.append(
            QStringList{entry.identity(), app->name(), app->iconPath().value_or(QString()), seconds(lastUsed)}.join(
                QLatin1Char('|')));
    }
    return key;
}
