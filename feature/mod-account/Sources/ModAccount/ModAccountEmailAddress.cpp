#include "ModAccountEmailAddress.h"

#include <QRegularExpression>
#include <QStringList>

namespace ModAccountEmailAddress {

namespace {

bool matches(const QString &pattern, const QString &text)
{
    return QRegularExpression(pattern).match(text).hasMatch();
}

bool isPlausibleLabel(const QString &label)
{
    return !label.isEmpty() && label.size() < 64 && !label.startsWith(QLatin1Char('-'))
           && !label.endsWith(QLatin1Char('-')) && matches(QStringLiteral("^[a-z0-9-]+$"), label);
}

} // namespace

bool isPlausible(const QString &text)
{
    const QString address = text.trimmed().toLower();
    if (address.isEmpty() || address.size() > 200)
        return false;
    for (const QChar character : address) {
        if (character.unicode() > 127)
            return false;
    }
    const QStringList parts = address.split(QLatin1Char('@'));
    if (parts.size() != 2)
        return false;
    const QString &local = parts.at(0);
    if (local.size() > 64 || local.startsWith(QLatin1Char('.')) || local.endsWith(QLatin1Char('.'))
        || local.contains(QStringLiteral("..")) || !matches(QStringLiteral("^[a-z0-9.!#$%&'*+/=?^_`{|}~-]+$"), local))
        return false;
    const QStringList labels = parts.at(1).split(QLatin1Char('.'));
    if (labels.size() < 2)
        return false;
    for (const QString &label : labels) {
        if (!isPlausibleLabel(label))
            return false;
    }
    return matches(QStringLiteral("^(?:[a-z]{2,63}|xn--[a-z0-9-]{2,59})$"), labels.last());
}

} // namespace ModAccountEmailAddress
