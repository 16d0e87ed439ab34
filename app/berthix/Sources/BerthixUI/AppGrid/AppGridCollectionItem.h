#pragma once

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <BerthixDomain/DockIconItem.h>
#include <BerthixDomain/DockLayoutItem.h>

#include "../DockStrip/DockImageProvider.h"
#include "../DockStrip/IconItemTileConfiguration.h"

class BerthixIconItemTileView;

// One cell of the application grid: a rounded surface, tinted while selected, hosting one icon tile that it paints
// and hands its pointer and hover events to. Cells are reused for other entries as the grid scrolls.
class BerthixAppGridCollectionItem final : public QWidget
{
public:
    using AddItem = std::function<void(const BerthixDockLayoutItem &)>;

    explicit BerthixAppGridCollectionItem(QWidget *parent = nullptr);
    ~BerthixAppGridCollectionItem() override;

    // Keeps the tile, and so its icon, when the item's identity and the icon revision are the ones it shows. At the
    // same icon revision an idle tile also takes another item, starting over from the placeholder icon; a new icon
    // revision, or a tile in the middle of a gesture, gets a new tile. Either way the icon load is started when none
    // ran yet.
    void configure(const BerthixDockIconItem &item, const QSet<QString> &runningBundleIDs,
                   const QSet<QString> &pinnedBundleIDs, qint64 iconRevision, bool isEditing,
                   const BerthixDockImageProvider &imageProvider, const AddItem &onAddItem);

    // The tile shown, and the name it is announced by, told the sets and mode again for the item it shows; nothing
    // without one.
    void reconfigure(const QSet<QString> &runningBundleIDs, const QSet<QString> &pinnedBundleIDs, bool isEditing,
                     const BerthixDockImageProvider &imageProvider, const AddItem &onAddItem);

    // What a grid tile is told.
    static BerthixIconItemTileConfiguration tileConfiguration(const BerthixDockIconItem &item,
                                                              const QSet<QString> &runningBundleIDs,
                                                              const QSet<QString> &pinnedBundleIDs, bool isEditing,
                                                              const BerthixDockImageProvider &imageProvider);
    // Only adding: the item's layout item goes to `onAddItem`.
    static BerthixIconItemTileActions tileActions(AddItem onAddItem);

    void setSelected(bool isSelected);
    bool isSelected() const { return m_isSelected; }

    BerthixIconItemTileView *tileView() const { return m_tileView.get(); }
    const std::optional<BerthixDockIconItem> &representedIconItem() const { return m_representedIconItem; }
    std::optional<qint64> renderedIconRevision() const { return m_renderedIconRevision; }
    const std::optional<QString> &bundleID() const { return m_bundleID; }

    // A press on the cell: the grid selects it.
    std::function<void()> onPressed;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void installTile(std::unique_ptr<BerthixIconItemTileView> tile);
    void updateSelectionAppearance();

    std::unique_ptr<BerthixIconItemTileView> m_tileView;
    std::optional<BerthixDockIconItem> m_representedIconItem;
    std::optional<qint64> m_renderedIconRevision;
    std::optional<QString> m_bundleID;
    bool m_isSelected = false;
    bool m_isPressed = false;
};
