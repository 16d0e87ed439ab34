#include "RelativeLastUsed.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>

#include "../DockEditorTexts.h"

QString BerthixRelativeLastUsed::text(const std::optional<QZDate> &lastUsed, QDate today)
{
    if (!lastUsed)
        return BerthixUI::dockEditorText(QStringLiteral("relative_date.unknown"));
    const QDate day = BaseTime::toQDateTime(*lastUsed).toLocalTime().date();
    const qint64 days = day.daysTo(today);
    if (days <= 0)
        return BerthixUI::dockEditorText(QStringLiteral("relative_date.today"));
    if (days == 1)
        return BerthixUI::dockEditorText(QStringLiteral("relative_date.yesterday"));
    if (days <= 6)
        return BerthixUI::dockEditorFormat(QStringLiteral("relative_date.days_ago"), QString::number(days));
    if (days <= 55)
        return BerthixUI::dockEditorFormat(QStringLiteral("relative_date.weeks_ago"), QString::number(days / 7));
    return QLocale().toString(day, QLocale::ShortFormat);
}
