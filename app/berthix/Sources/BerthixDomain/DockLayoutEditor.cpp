/*
 * Applies a single change to a copy of a layout and reports what happened as a result kind plus an
 * edit code that carries the tile's title. Add, insert and pin all run the same duplicate check
 * before touching the list, so a refused edit leaves the list unchanged. Move works in gaps of the
 * list as it stood before the move and corrects for the removal itself. Two static helpers turn a
 * stored profile into complete tiles using the installed applications, and complete tiles into
 * application records.
 */
#include "DockLayoutEditor.h"

#include <algorithm>

#include <BerthixDomain/CanonicalText.h>

BerthixDockLayoutEditCode::BerthixDockLayoutEditCode(Kind kind, QString title)
    : m_kind(kind)
    , m_title(std::move(title))
{
}

BerthixDockLayoutEditCode BerthixDockLayoutEditCode::added(QString title)
{
    return {Kind::added, std::move(title)};
}

BerthixDockLayoutEditCode BerthixDockLayoutEditCode::inserted(QString title)
{
    return {Kind::inserted, std::move(title)};
}

BerthixDockLayoutEditCode BerthixDockLayoutEditCode::pinned(QString title)
{
    return {Kind::pinned, std::move(title)};
}

BerthixDockLayoutEditCode BerthixDockLayoutEditCode::removed(QString title)
{
    return {Kind::removed, std::move(title)};
}

BerthixDockLayoutEditCode BerthixDockLayoutEditCode::duplicate(QString title)
{
    return {Kind::duplicate, std::move(title)};
}

BerthixDockLayoutEditCode BerthixDockLayoutEditCode::reordered()
{
    // An empty title keeps reordered the one code that names no tile; equality still compares
    // titles, so two reordered codes are always equal.
    return {Kind::reordered, QString()};
}

bool BerthixDockLayoutEditCode::operator==(const BerthixDockLayoutEditCode &other) const
{
    // The kind must match as well as the title, so "added X" and "pinned X" are different codes.
    return m_kind == other.m_kind && BerthixDomain::textEquals(m_title, other.m_title);
}

BerthixDockLayoutEditResult::BerthixDockLayoutEditResult(Kind kind, std::optional<BerthixDockLayoutEditCode> code)
    : m_kind(kind)
    , m_code(std::move(code))
{
}

BerthixDockLayoutEditResult BerthixDockLayoutEditResult::changed(BerthixDockLayoutEditCode code)
{
    return {Kind::changed, std::move(code)};
}

BerthixDockLayoutEditResult BerthixDockLayoutEditResult::duplicate(BerthixDockLayoutEditCode code)
{
    return {Kind::duplicate, std::move(code)};
}

BerthixDockLayoutEditResult BerthixDockLayoutEditResult::ignored()
{
    return {Kind::ignored, std::nullopt};
}

std::optional<BerthixDockLayoutEditResult> BerthixDockLayoutEditor::refusedAsDuplicate(
    const BerthixDockLayoutItem &item) const
{
    // Separators and incomplete tiles stand for no application, so they never collide with anything.
    const std::optional<BerthixDockApp> app = item.asDockApp();
    if (!app)
        return std::nullopt;
    // Existing tiles are compared as application records too, so separators and incomplete tiles
    // already in the list never trigger a refusal. The comparison is by bundle identifier only: a
    // second record with a different path but the same identifier is refused.
    const bool present = std::any_of(items.cbegin(), items.cend(), [&](const BerthixDockLayoutItem &existing) {
        const std::optional<BerthixDockApp> existingApp = existing.asDockApp();
        return existingApp && BerthixDomain::textEquals(existingApp->bundleID(), app->bundleID());
    });
    if (!present)
        return std::nullopt;
    // The refusal is worded with the record's name, whereas the successful codes use sortTitle.
    return BerthixDockLayoutEditResult::duplicate(BerthixDockLayoutEditCode::duplicate(app->name()));
}

BerthixDockLayoutEditResult BerthixDockLayoutEditor::add(const BerthixDockLayoutItem &item)
{
    if (std::optional<BerthixDockLayoutEditResult> refused = refusedAsDuplicate(item))
        return *refused;
    // Add always appends at the end; use insert or pin to place a tile.
    items.append(item);
    return BerthixDockLayoutEditResult::changed(BerthixDockLayoutEditCode::added(item.sortTitle()));
}

BerthixDockLayoutEditResult BerthixDockLayoutEditor::insert(const BerthixDockLayoutItem &item, qsizetype position)
{
    // Insert and pin differ only in the code they report; both go through insertAt.
    return insertAt(item, position, BerthixDockLayoutEditCode::inserted(item.sortTitle()));
}

BerthixDockLayoutEditResult BerthixDockLayoutEditor::pin(const BerthixDockLayoutItem &item, qsizetype position)
{
    return insertAt(item, position, BerthixDockLayoutEditCode::pinned(item.sortTitle()));
}

BerthixDockLayoutEditResult BerthixDockLayoutEditor::insertAt(const BerthixDockLayoutItem &item, qsizetype position,
                                                              BerthixDockLayoutEditCode code)
{
    if (std::optional<BerthixDockLayoutEditResult> refused = refusedAsDuplicate(item))
        return *refused;
    // An out-of-range position is clamped, not refused: in a four-tile list, position -3 inserts
    // at 0 and position 99 appends at 4.
    items.insert(std::clamp<qsizetype>(position, 0, items.size()), item);
    return BerthixDockLayoutEditResult::changed(std::move(code));
}

BerthixDockLayoutEditResult BerthixDockLayoutEditor::move(qsizetype source, qsizetype destination)
{
    // A source outside the list is ignored rather than clamped, because there is no tile there to
    // move.
    if (source < 0 || source >= items.size())
        return BerthixDockLayoutEditResult::ignored();
    qsizetype target = std::clamp<qsizetype>(destination, 0, items.size());
    // The gaps directly before and after the tile leave it where it is.
    if (target == source || target == source + 1)
        return BerthixDockLayoutEditResult::ignored();
    const BerthixDockLayoutItem moved = items.takeAt(source);
    // The gaps were counted before the removal, which shifts every later gap one place left.
    if (target > source)
        target = std::clamp<qsizetype>(target - 1, 0, items.size());
    items.insert(target, moved);
    return BerthixDockLayoutEditResult::changed(BerthixDockLayoutEditCode::reordered());
}

QList<BerthixDockLayoutItem> BerthixDockLayoutEditor::resolvedItems(const QList<BerthixDockLayoutItem> &profileItems,
                                                                    const QList<BerthixDockApp> &installedApps)
{
    QList<BerthixDockLayoutItem> resolved;
    resolved.reserve(profileItems.size());
    for (const BerthixDockLayoutItem &item : profileItems) {
        // Separators pass through as stored, even when their type text is unknown.
        if (item.isSeparator()) {
            resolved.append(item);
            continue;
        }
        // A non-separator tile with no bundle identifier cannot be matched to anything and is
        // dropped.
        if (!item.bundleID())
            continue;
        // A complete tile stands as stored, even when its application is no longer installed.
        if (item.appPath() && item.displayName()) {
            resolved.append(item);
            continue;
        }
        // When an identifier is installed more than once, the first installed record wins. The
        // rebuilt tile comes from that record, so it gains the record's icon path and the "app"
        // item type.
        const auto installed =
            std::find_if(installedApps.cbegin(), installedApps.cend(), [&](const BerthixDockApp &app) {
                return BerthixDomain::textEquals(app.bundleID(), *item.bundleID());
            });
        if (installed != installedApps.cend())
            resolved.append(BerthixDockLayoutItem::fromApp(*installed));
    }
    return resolved;
}

QList<BerthixDockApp> BerthixDockLayoutEditor::apps(const QList<BerthixDockLayoutItem> &items)
{
    QList<BerthixDockApp> records;
    records.reserve(items.size());
    for (const BerthixDockLayoutItem &item : items) {
        // Separators and incomplete tiles give no record and are skipped, so the result can be
        // shorter than the input.
        if (std::optional<BerthixDockApp> app = item.asDockApp())
            records.append(std::move(*app));
    }
    return records;
}
