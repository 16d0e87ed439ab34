/*
 * Wraps either a strip icon or a Dock accessory in one variant and answers the strip's questions
 * the same way for both, forwarding to the icon's item or to the accessory. Icon-only answers such
 * as app, layoutItem and draftIndex are empty for accessories, and accessories are never editable
 * or reorderable. The qHash overloads mix in every field that the defaulted equality compares, so
 * equal items hash alike.
 */
#include "DockStripItem.h"

size_t qHash(const BerthixDockStripIcon &icon, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, icon.item);
    seed = combine(seed, icon.identity);
    // The presence bit separates an absent draft index from any present one before the value
    // itself is mixed in.
    seed = combine(seed, icon.draftIndex.has_value() ? 1 : 0);
    if (icon.draftIndex)
        seed = combine(seed, *icon.draftIndex);
    return combine(seed, static_cast<int>(icon.editBehavior));
}

BerthixDockStripItem BerthixDockStripItem::icon(BerthixDockStripIcon icon)
{
    return BerthixDockStripItem(Payload(std::move(icon)));
}

BerthixDockStripItem BerthixDockStripItem::accessory(BerthixDockPreviewAccessory accessory)
{
    return BerthixDockStripItem(Payload(std::move(accessory)));
}

const QString &BerthixDockStripItem::identity() const
{
    if (const auto *icon = iconPayload())
        return icon->identity;
    // The constructor is private and both factories fill one alternative, so when the icon pointer
    // is null the accessory pointer is set.
    return accessoryPayload()->identity();
}

double BerthixDockStripItem::baseDockWidth() const
{
    if (const auto *icon = iconPayload())
        return icon->item.baseDockWidth();
    return accessoryPayload()->baseDockWidth();
}

std::optional<BerthixDockApp> BerthixDockStripItem::app() const
{
    if (const auto *icon = iconPayload())
        return icon->item.app();
    return std::nullopt;
}

std::optional<BerthixDockLayoutItem> BerthixDockStripItem::layoutItem() const
{
    if (const auto *icon = iconPayload())
        return icon->item.layoutItem();
    return std::nullopt;
}

std::optional<qsizetype> BerthixDockStripItem::draftIndex() const
{
    if (const auto *icon = iconPayload())
        return icon->draftIndex;
    return std::nullopt;
}

bool BerthixDockStripItem::isLayoutEditable() const
{
    const auto *icon = iconPayload();
    // Only editable icons count; pinnable and locked icons and all accessories are not layout
    // editable, while canStartReorder admits every behavior except locked.
    return icon && icon->editBehavior == BerthixDockItemEditBehavior::editable;
}

bool BerthixDockStripItem::canStartReorder() const
{
    const auto *icon = iconPayload();
    return icon && icon->editBehavior != BerthixDockItemEditBehavior::locked;
}

size_t qHash(const BerthixDockStripItem &item, size_t seed)
{
    QtPrivate::QHashCombine combine;
    // The variant's index goes in first, so an icon and an accessory whose contents hash alike
    // still differ.
    seed = combine(seed, item.m_payload.index());
    if (const auto *icon = item.iconPayload())
        return combine(seed, *icon);
    return combine(seed, *item.accessoryPayload());
}
