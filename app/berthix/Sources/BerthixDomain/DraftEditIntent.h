#pragma once

#include <QtCore/QList>

#include <variant>

#include <BerthixDomain/DockLayoutEditor.h>
#include <BerthixDomain/DockLayoutItem.h>

// One gesture on the draft of the dock strip. Indices are 0-based positions in the draft.
class BerthixDraftEditIntent
{
public:
    struct Add
    {
        BerthixDockLayoutItem item;
        bool operator==(const Add &) const = default;
    };
    struct Insert
    {
        BerthixDockLayoutItem item;
        qsizetype position;
        bool operator==(const Insert &) const = default;
    };
    struct Pin
    {
        BerthixDockLayoutItem item;
        qsizetype position;
        bool operator==(const Pin &) const = default;
    };
    struct Remove
    {
        qsizetype index;
        bool operator==(const Remove &) const = default;
    };
    // One place left or right.
    struct Move
    {
        qsizetype index;
        BerthixMoveDirection direction;
        bool operator==(const Move &) const = default;
    };
    struct MoveToIndex
    {
        qsizetype from;
        qsizetype to;
        bool operator==(const MoveToIndex &) const = default;
    };
    // The whole draft at once, as sorting produces it.
    struct Replace
    {
        QList<BerthixDockLayoutItem> items;
        bool operator==(const Replace &) const = default;
    };
    using Case = std::variant<Add, Insert, Pin, Remove, Move, MoveToIndex, Replace>;

    static BerthixDraftEditIntent add(BerthixDockLayoutItem item);
    static BerthixDraftEditIntent insert(BerthixDockLayoutItem item, qsizetype position);
    static BerthixDraftEditIntent pin(BerthixDockLayoutItem item, qsizetype position);
    static BerthixDraftEditIntent remove(qsizetype index);
    static BerthixDraftEditIntent move(qsizetype index, BerthixMoveDirection direction);
    static BerthixDraftEditIntent moveToIndex(qsizetype from, qsizetype to);
    static BerthixDraftEditIntent replace(QList<BerthixDockLayoutItem> items);

    const Case &value() const { return m_value; }

    // Carries the edit out on the editor's list. Domain-internal: the application layer sends the intent to the
    // runtime state instead.
    BerthixDockLayoutEditResult apply(BerthixDockLayoutEditor &editor) const;

    bool operator==(const BerthixDraftEditIntent &) const = default;

private:
    explicit BerthixDraftEditIntent(Case value);

    Case m_value;
};
