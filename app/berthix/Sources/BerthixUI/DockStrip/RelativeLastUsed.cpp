/*
 * Turns an optional last-use moment into a short label by counting calendar days from its local
 * date to `today`; no moment gives the "unknown" text.
 */
#include "RelativeLastUsed.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>

#include <BerthixUI/Localization/BerthixL10n.h>

QString BerthixRelativeLastUsed::text(const std::optional<QZDate> &lastUsed, QDate today)
{
    if (!lastUsed)
        return BerthixL10n::text(BerthixL10n::Key::relativeDateUnknown);
    const QDate day = BaseTime::toQDateTime(*lastUsed).toLocalTime().date();
    const qint64 days = day.daysTo(today);
    // A day after `today`, as from a clock set ahead, also reads as today.
    if (days <= 0)
        return BerthixL10n::text(BerthixL10n::Key::relativeDateToday);
    if (days == 1)
        return BerthixL10n::text(BerthixL10n::Key::relativeDateYesterday);
    if (days <= 6)
        return BerthixL10n::format(BerthixL10n::Key::relativeDateDaysAgo, {QString::number(days)});
    // Seven to 55 days give whole weeks rounded down, so 13 days gives 1 and 55 gives 7; from 56
    // days on, the date itself is shown.
    if (days <= 55)
        return BerthixL10n::format(BerthixL10n::Key::relativeDateWeeksAgo, {QString::number(days / 7)});
    // In the application's language, like the words around it, not the desktop's.
    return QLocale(BerthixL10n::localizationIdentifier()).toString(day, QLocale::ShortFormat);
}
