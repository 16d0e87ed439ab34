#pragma once

#include <QtCore/QHashFunctions>
#include <QtCore/QString>

#include <optional>
#include <variant>

#include <BerthixDomain/DockIconItem.h>
#include <BerthixDomain/DockPreviewAccessory.h>

// One application or separator tile of a strip.
struct BerthixDockStripIcon
{
    BerthixDockIconItem item;
    // The strip matches rendered tiles to new items by it.
    QString identity;
    // None for a tile outside the draft being edited.
    std::optional<qsizetype> draftIndex;
    BerthixDockItemEditBehavior editBehavior = BerthixDockItemEditBehavior::editable;

    bool operator==(const BerthixDockStripIcon &) const = default;
};

size_t qHash(const BerthixDockStripIcon &icon, size_t seed = 0);

// One slot of a strip, in display order: a tile of the layout or one of the Dock's own accessories.
class BerthixDockStripItem
{
public:
    static BerthixDockStripItem icon(BerthixDockStripIcon icon);
    static BerthixDockStripItem accessory(BerthixDockPreviewAccessory accessory);

    // None for an accessory.
    const BerthixDockStripIcon *iconPayload() const { return std::get_if<BerthixDockStripIcon>(&m_payload); }
    // None for an icon.
    const BerthixDockPreviewAccessory *accessoryPayload() const
    {
        return std::get_if<BerthixDockPreviewAccessory>(&m_payload);
    }

    const QString &identity() const;
    double baseDockWidth() const;
    // The icon's application; none for a separator and an accessory.
    std::optional<BerthixDockApp> app() const;
    std::optional<BerthixDockLayoutItem> layoutItem() const;
    std::optional<qsizetype> draftIndex() const;
    // An icon the draft owns: it may be moved and removed.
    bool isLayoutEditable() const;
    // An icon that may be dragged within the strip: editable or pinnable.
    bool canStartReorder() const;

    bool operator==(const BerthixDockStripItem &) const = default;

private:
    using Payload = std::variant<BerthixDockStripIcon, BerthixDockPreviewAccessory>;
    explicit BerthixDockStripItem(Payload payload)
        : m_payload(std::move(payload))
    {
    }
    Payload m_payload;

    friend size_t qHash(const BerthixDockStripItem &item, size_t seed);
};

size_t qHash(const BerthixDockStripItem &item, size_t seed = 0);
