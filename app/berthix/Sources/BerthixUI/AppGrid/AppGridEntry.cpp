/*
 * Builds the grid's entries and the render key that decides when the grid rebuilds, plus a test
 * that gives the key's answer without writing it out. Each entry's key part starts with its
 * identity; an application adds its name, icon path and last-used time, so a change in any of them
 * changes the key, while running state and editing never enter it. rendersAlike reads those same
 * application fields straight from the items, so the view can compare a fresh list with the shown
 * one at every update.
 */
#include "AppGridEntry.h"

#include <BaseTime/QZDate.h>

#include <algorithm>
#include <charconv>
#include <variant>

namespace {

// Seconds with a fractional part always written, as "1700000000.5" or "0.0".
QString seconds(double value)
{
    char buffer[64];
    const std::to_chars_result written =
        std::to_chars(std::begin(buffer), std::end(buffer), value, std::chars_format::fixed);
    // to_chars writes no terminator, so the length comes from the end pointer it returns.
    QString text = QString::fromLatin1(buffer, written.ptr - buffer);
    // Fixed format writes a whole number without a point: 1700000000 comes out as "1700000000" and
    // gets ".0" here.
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

QString BerthixAppGridEntry::identity() const
{
    if (const std::optional<BerthixDockApp> app = item.app())
        return QStringLiteral("app:") + app->bundleID() + QLatin1Char('|') + app->path();
    // An item without an application is taken to be a separator.
    return QStringLiteral("separator:") + toRaw(*item.separator());
}

QList<BerthixAppGridEntry> BerthixAppGrid::entries(const QList<BerthixDockApp> &apps, bool hasCatalogContent)
{
    if (!hasCatalogContent)
        return {};
    QList<BerthixAppGridEntry> result;
    // Two more slots for the spacers ahead of the applications.
    result.reserve(apps.size() + 2);
    result.append({BerthixDockIconItem::fromSeparator(BerthixDockSeparatorItem::small)});
    result.append({BerthixDockIconItem::fromSeparator(BerthixDockSeparatorItem::large)});
    for (const BerthixDockApp &app : apps)
        result.append({BerthixDockIconItem::fromApp(app)});
    return result;
}

namespace {

QString iconsPart(qint64 iconRevision)
{
    return QStringLiteral("icons:") + QString::number(iconRevision);
}

QString entryPart(const BerthixAppGridEntry &entry)
{
    const std::optional<BerthixDockApp> app = entry.item.app();
    if (!app)
        return entry.identity();
    // An application never used writes 0.0.
    const double lastUsed = app->lastUsed() ? BaseTime::toSecondsSince1970(*app->lastUsed()) : 0.0;
    return QStringList{entry.identity(), app->name(), app->iconPath().value_or(QString()), seconds(lastUsed)}.join(
        QLatin1Char('|'));
}

} // namespace

QStringList BerthixAppGrid::renderKey(const QList<BerthixAppGridEntry> &entries, qint64 iconRevision)
{
    QStringList key;
    key.reserve(entries.size() + 1);
    // The revision comes first, so a new icon revision changes the key even for an identical list.
    key.append(iconsPart(iconRevision));
    for (const BerthixAppGridEntry &entry : entries)
        key.append(entryPart(entry));
    return key;
}

bool BerthixAppGrid::rendersAlike(const BerthixAppGridEntry &a, const BerthixAppGridEntry &b)
{
    // Read in place: a search compares every entry at every key.
    const auto *first = std::get_if<BerthixDockApp>(&a.item.content());
    const auto *second = std::get_if<BerthixDockApp>(&b.item.content());
    if (!first || !second)
        return !first && !second && a.item.content() == b.item.content();
    // Exactly the fields of the key's part, compared as the key writes them.
    return first->bundleID() == second->bundleID() && first->path() == second->path() && first->name() == second->name()
           && first->iconPath().value_or(QString()) == second->iconPath().value_or(QString())
           && first->lastUsed() == second->lastUsed();
}

bool BerthixAppGrid::rendersAlike(const QList<BerthixAppGridEntry> &a, const QList<BerthixAppGridEntry> &b)
{
    // The four-iterator form also demands equal lengths, so an added or removed entry makes the
    // lists differ.
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                      [](const BerthixAppGridEntry &x, const BerthixAppGridEntry &y) { return rendersAlike(x, y); });
}
