#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include <BerthixDomain/DockLayoutItem.h>
#include <BerthixDomain/ItemCapabilities.h>

// Where a tile of the dock strip comes from, and so how it may be edited.
class BerthixDockPreviewItemOwnership
{
public:
    enum class Kind {
        // The item at `draftIndex` of the composed layout: the draft while editing, else the profile's items.
        profile,
        // A running application outside the layout, shown after it so that it can be pinned into it.
        transientRunning,
        // A tile of a Dock read from the system or shown read-only.
        observedSystem,
    };

    static BerthixDockPreviewItemOwnership profile(qsizetype draftIndex);
    static BerthixDockPreviewItemOwnership transientRunning();
    static BerthixDockPreviewItemOwnership observedSystem();

    Kind kind() const { return m_kind; }
    // Present for `profile` only.
    std::optional<qsizetype> draftIndex() const;
    BerthixDockItemEditBehavior editBehavior() const;

    bool operator==(const BerthixDockPreviewItemOwnership &) const = default;

private:
    BerthixDockPreviewItemOwnership(Kind kind, qsizetype draftIndex);

    Kind m_kind;
    qsizetype m_draftIndex;
};

struct BerthixDockPreviewItemSnapshot
{
    QString identity;
    BerthixDockLayoutItem item;
    BerthixDockPreviewItemOwnership ownership;

    bool operator==(const BerthixDockPreviewItemSnapshot &other) const;
};

// A tile of the layout that the strip does not show because its application is not running.
struct BerthixHiddenDockItemSnapshot
{
    QString identity;
    BerthixDockLayoutItem item;
    qsizetype draftIndex;

    bool operator==(const BerthixHiddenDockItemSnapshot &other) const;
};

// What the dock strip shows: the layout's visible tiles in draft order, then the transient running
// applications; every other position of the layout is among the hidden tiles.
struct BerthixDockPreviewComposition
{
    QList<BerthixDockPreviewItemSnapshot> items;
    QList<BerthixHiddenDockItemSnapshot> hiddenDraftItems;

    bool operator==(const BerthixDockPreviewComposition &) const = default;
};
