/*
 * Exposes each strip to assistive technology as a list whose children are its arranged tiles. A
 * factory, installed once, creates the list interface for any strip view. The list builds tile
 * interfaces on demand, registers them, and reuses the one already known for a tile. Tile
 * interfaces hold guarded pointers to their tile and strip; once either is gone they report
 * themselves invalid, with empty text and an empty rectangle.
 */
#include "DockStripAccessibility.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>

#include <mutex>

#include "DockStripTile.h"
#include "DockStripView.h"

namespace {

// A leaf button with no children. Its name, description, frame and visibility are read live from
// the tile and the strip on each query.
class TileAccessible final : public QAccessibleInterface
{
public:
    TileAccessible(BerthixDockStripTile *tile, BerthixDockStripView *strip)
        : m_tile(tile)
        , m_strip(strip)
    {
    }

    bool isValid() const override { return m_tile && m_strip; }
    QObject *object() const override { return m_tile; }
    QWindow *window() const override { return m_strip ? m_strip->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_strip); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text type) const override
    {
        if (!isValid())
            return {};
        if (type == QAccessible::Name)
            return m_tile->accessibleName();
        // The tooltip is asked for at (-1, -1), above and left of the tile's own area.
        // Part-specific hit tests, such as the divider's lock badge, therefore do not match.
        if (type == QAccessible::Description)
            return m_tile->toolTip(QPointF(-1, -1));
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // Tile frames are in strip coordinates; mapping the top-left corner to global turns them
        // into screen coordinates, and the size is kept as it is.
        const QRect local = m_tile->frame().toAlignedRect();
        return QRect(m_strip->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        // The tile counts as invisible when either guarded pointer is gone or the strip widget is
        // hidden.
        state.invisible = !isValid() || !m_strip->isVisible();
        return state;
    }

private:
    QPointer<BerthixDockStripTile> m_tile;
    QPointer<BerthixDockStripView> m_strip;
};

class StripAccessible final : public QAccessibleWidget
{
public:
    explicit StripAccessible(BerthixDockStripView *strip)
        : QAccessibleWidget(strip, QAccessible::List)
    {
    }

    // Counts and indices follow the arrangedItemViews order. child(i) and indexOfChild therefore
    // agree only while the arrangement is unchanged between the two calls.
    int childCount() const override { return static_cast<int>(strip()->arrangedItemViews().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<BerthixDockStripTile *> tiles = strip()->arrangedItemViews();
        if (index < 0 || index >= tiles.size())
            return nullptr;
        BerthixDockStripTile *tile = tiles[index];
        // The framework keeps one interface per tile and drops it when the tile goes away.
        if (QAccessibleInterface *known = QAccessible::queryAccessibleInterface(tile))
            return known;
        auto *interface = new TileAccessible(tile, strip());
        QAccessible::registerAccessibleInterface(interface);
        return interface;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Gives -1 when the child's object is not among the arranged tiles, for instance a tile
        // that has since been removed from the strip.
        return static_cast<int>(
            strip()->arrangedItemViews().indexOf(static_cast<BerthixDockStripTile *>(child->object())));
    }

private:
    BerthixDockStripView *strip() const { return static_cast<BerthixDockStripView *>(widget()); }
};

// Any other object gets null, which leaves it to the other installed factories and Qt's defaults.
QAccessibleInterface *stripFactory(const QString &, QObject *object)
{
    if (auto *strip = qobject_cast<BerthixDockStripView *>(object))
        return new StripAccessible(strip);
    return nullptr;
}

} // namespace

void BerthixDockStripAccessibility::install()
{
    // call_once installs the factory a single time, even when strips are created on several
    // threads or many strips call install().
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(stripFactory); });
}
