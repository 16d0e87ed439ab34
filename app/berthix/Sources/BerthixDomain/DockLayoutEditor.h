#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include <BerthixDomain/DockApp.h>
#include <BerthixDomain/DockLayoutItem.h>

enum class BerthixMoveDirection { left, right };

constexpr int offset(BerthixMoveDirection direction)
{
    return direction == BerthixMoveDirection::left ? -1 : 1;
}

// What an edit did; the status line words it with the tile's title.
class BerthixDockLayoutEditCode
{
public:
    enum class Kind { added, inserted, pinned, removed, duplicate, reordered };

    static BerthixDockLayoutEditCode added(QString title);
    static BerthixDockLayoutEditCode inserted(QString title);
    static BerthixDockLayoutEditCode pinned(QString title);
    static BerthixDockLayoutEditCode removed(QString title);
    static BerthixDockLayoutEditCode duplicate(QString title);
    static BerthixDockLayoutEditCode reordered();

    Kind kind() const { return m_kind; }
    // Empty for `reordered`, the one code without a title.
    const QString &title() const { return m_title; }

    bool operator==(const BerthixDockLayoutEditCode &other) const;

private:
    BerthixDockLayoutEditCode(Kind kind, QString title);

    Kind m_kind;
    QString m_title;
};

// The outcome of one edit: the list changed, a duplicate was refused, or nothing was to be done.
class BerthixDockLayoutEditResult
{
public:
    enum class Kind { changed, duplicate, ignored };

    static BerthixDockLayoutEditResult changed(BerthixDockLayoutEditCode code);
    static BerthixDockLayoutEditResult duplicate(BerthixDockLayoutEditCode code);
    static BerthixDockLayoutEditResult ignored();

    Kind kind() const { return m_kind; }
    // Absent for `ignored`.
    const std::optional<BerthixDockLayoutEditCode> &code() const { return m_code; }

    bool operator==(const BerthixDockLayoutEditResult &other) const = default;

private:
    BerthixDockLayoutEditResult(Kind kind, std::optional<BerthixDockLayoutEditCode> code);

    Kind m_kind;
    std::optional<BerthixDockLayoutEditCode> m_code;
};

// Changes a layout tile by tile. It lives for one edit: built over a copy of the draft, one operation runs and
// its user takes `items` back.
class BerthixDockLayoutEditor
{
public:
    QList<BerthixDockLayoutItem> items;

    BerthixDockLayoutEditResult add(const BerthixDockLayoutItem &item);
    BerthixDockLayoutEditResult insert(const BerthixDockLayoutItem &item, qsizetype position);
    BerthixDockLayoutEditResult pin(const BerthixDockLayoutItem &item, qsizetype position);
    // `destination` is a gap of the list before the move: 0 before the first tile, items.size() after the last.
    BerthixDockLayoutEditResult move(qsizetype source, qsizetype destination);

    // Completes a profile's tiles from the installed applications; what cannot be completed is dropped.
    static QList<BerthixDockLayoutItem> resolvedItems(const QList<BerthixDockLayoutItem> &profileItems,
                                                      const QList<BerthixDockApp> &installedApps);
    // The application records of the complete tiles, in list order, repeats kept.
    static QList<BerthixDockApp> apps(const QList<BerthixDockLayoutItem> &items);

private:
    std::optional<BerthixDockLayoutEditResult> refusedAsDuplicate(const BerthixDockLayoutItem &item) const;
    BerthixDockLayoutEditResult insertAt(const BerthixDockLayoutItem &item, qsizetype position,
                                         BerthixDockLayoutEditCode code);
};
