/*
 * Builds draft-edit intents through static factories that each wrap one case of the variant, and
 * carries an intent out against an editor's item list. apply dispatches on the held case. Add,
 * Insert, Pin and MoveToIndex are handed to the editor's own methods, while Remove, Move and
 * Replace change the editor's list directly here. Each of these three returns ignored when the
 * list stays as it was and changed with a code otherwise, so a caller can tell a gesture that did
 * nothing from one that edited the draft.
 */
#include "DraftEditIntent.h"

#include <BerthixDomain/Overloaded.h>

namespace {

// True only for a valid 0-based position: -1 and items.size() both give false, and an empty list
// rejects every index.
bool isIndexOf(qsizetype index, const QList<BerthixDockLayoutItem> &items)
{
    return index >= 0 && index < items.size();
}

} // namespace

// Private, so an intent can only be built through the named factories below.
BerthixDraftEditIntent::BerthixDraftEditIntent(Case value)
    : m_value(std::move(value))
{
}

BerthixDraftEditIntent BerthixDraftEditIntent::add(BerthixDockLayoutItem item)
{
    return BerthixDraftEditIntent(Add{std::move(item)});
}

BerthixDraftEditIntent BerthixDraftEditIntent::insert(BerthixDockLayoutItem item, qsizetype position)
{
    return BerthixDraftEditIntent(Insert{std::move(item), position});
}

BerthixDraftEditIntent BerthixDraftEditIntent::pin(BerthixDockLayoutItem item, qsizetype position)
{
    return BerthixDraftEditIntent(Pin{std::move(item), position});
}

BerthixDraftEditIntent BerthixDraftEditIntent::remove(qsizetype index)
{
    return BerthixDraftEditIntent(Remove{index});
}

BerthixDraftEditIntent BerthixDraftEditIntent::move(qsizetype index, BerthixMoveDirection direction)
{
    return BerthixDraftEditIntent(Move{index, direction});
}

BerthixDraftEditIntent BerthixDraftEditIntent::moveToIndex(qsizetype from, qsizetype to)
{
    return BerthixDraftEditIntent(MoveToIndex{from, to});
}

BerthixDraftEditIntent BerthixDraftEditIntent::replace(QList<BerthixDockLayoutItem> items)
{
    return BerthixDraftEditIntent(Replace{std::move(items)});
}

BerthixDockLayoutEditResult BerthixDraftEditIntent::apply(BerthixDockLayoutEditor &editor) const
{
    // A reference into the editor, so Remove, Move and Replace change the editor's own list in
    // place and the caller sees the edit in editor.items.
    QList<BerthixDockLayoutItem> &items = editor.items;
    return std::visit(
        BerthixDomain::Overloaded{
            [&](const Add &edit) { return editor.add(edit.item); },
            [&](const Insert &edit) { return editor.insert(edit.item, edit.position); },
            [&](const Pin &edit) { return editor.pin(edit.item, edit.position); },
            [&](const MoveToIndex &edit) { return editor.move(edit.from, edit.to); },
            [&](const Remove &edit) {
                // An index outside the list, such as 3 in a three-item list, leaves the list
                // untouched.
                if (!isIndexOf(edit.index, items))
                    return BerthixDockLayoutEditResult::ignored();
                // takeAt both removes the item and returns it, so its sort title can name the
                // removal in the result code.
                const BerthixDockLayoutItem removed = items.takeAt(edit.index);
                return BerthixDockLayoutEditResult::changed(BerthixDockLayoutEditCode::removed(removed.sortTitle()));
            },
            [&](const Move &edit) {
                // Moving the first item further left or the last further right gives a neighbour
                // outside the list, which the check below turns into ignored.
                const qsizetype neighbour = edit.index + offset(edit.direction);
                if (!isIndexOf(edit.index, items) || !isIndexOf(neighbour, items))
                    return BerthixDockLayoutEditResult::ignored();
                // Swapping the adjacent pair leaves every other item where it was.
                items.swapItemsAt(edit.index, neighbour);
                return BerthixDockLayoutEditResult::changed(BerthixDockLayoutEditCode::reordered());
            },
            [&](const Replace &edit) {
                // A sort that yields the order already in the draft reports ignored rather than a
                // change.
                if (edit.items == items)
                    return BerthixDockLayoutEditResult::ignored();
                // The whole list is overwritten, and the result is reported as a reorder.
                items = edit.items;
                return BerthixDockLayoutEditResult::changed(BerthixDockLayoutEditCode::reordered());
            },
        },
        m_value);
}
