#include "AppGridView.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <utility>

#include <CoreUI/Components/ClearScrollArea.h>
#include <CoreUI/Pages/EmptyStateView.h>
#include <CoreUI/Symbols/SymbolTable.h>

#include <BerthixUI/Localization/BerthixL10n.h>

#include "../DockStrip/IconItemTileView.h"
#include "AppGridCollectionItem.h"

namespace {

using BerthixL10n::Key;

// Keys that act with no modifier held; the keypad flag does not count.
bool isPlain(const QKeyEvent &event)
{
    return (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool isActivation(const QKeyEvent &event)
{
    return isPlain(event)
           && (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter || event.key() == Qt::Key_Space);
}

} // namespace

BerthixAppGridView::BerthixAppGridView(QWidget *parent)
    : QScrollArea(parent)
    , m_canvas(new QWidget)
    , m_emptyState(new QZEmptyStateView(std::nullopt, QString(), QString(), std::nullopt, std::nullopt,
                                        QZEmptyStateLayout::compact))
{
    showPlaceholderTexts();
    setObjectName(QStringLiteral("Berthix.Applications.Grid"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    setFocusPolicy(Qt::StrongFocus);
    CorvaneCoreUI::setClearScrollDocument(this, m_canvas);
    // The canvas paints nothing of its own: a new height at a search key repaints only the rows it uncovers, not
    // every cell on it.
    m_canvas->setAttribute(Qt::WA_StaticContents);
    // The empty state covers the whole grid, not the scrolled document.
    auto *cover = new QVBoxLayout(this);
    cover->setContentsMargins(0, 0, 0, 0);
    cover->addWidget(m_emptyState);
    m_emptyState->hide();
}

BerthixAppGridView::~BerthixAppGridView() = default;

void BerthixAppGridView::update(const QList<BerthixDockApp> &apps, const QSet<QString> &runningBundleIDs,
                                const QSet<QString> &pinnedBundleIDs, qint64 iconRevision, bool isEditing,
                                bool hasCatalogContent, bool isCatalogLoading)
{
    if (std::exchange(m_isCatalogLoading, isCatalogLoading) != isCatalogLoading)
        showPlaceholderTexts();
    QList<BerthixAppGridEntry> entries = BerthixAppGrid::entries(apps, hasCatalogContent);
    const bool keyUnchanged = m_entriesIconRevision == iconRevision && BerthixAppGrid::rendersAlike(entries, m_entries);
    m_runningBundleIDs = runningBundleIDs;
    m_pinnedBundleIDs = pinnedBundleIDs;
    m_iconRevision = iconRevision;
    m_isEditing = isEditing;
    viewport()->setVisible(hasCatalogContent);
    verticalScrollBar()->setVisible(hasCatalogContent);
    m_emptyState->setVisible(!hasCatalogContent);
    if (keyUnchanged) {
        reconfigureVisibleItems();
        return;
    }
    const std::optional<QString> anchor = visibleAnchor();
    m_entriesIconRevision = iconRevision;
    m_entries = std::move(entries);
    // A reload selects nothing: a selection kept by its index would highlight whatever now stands there.
    m_selectedIndex.reset();
    reloadVisibleItems();
    reflow();
    restoreAnchor(anchor);
    recycleUnplacedItems();
}

// The tiles in view write their names and last-used dates again; a cell that comes into view later is configured,
// and so written, in the language then in force.
void BerthixAppGridView::refreshLocalization()
{
    showPlaceholderTexts();
    reconfigureVisibleItems();
}

// A catalog still being read gets a quiet line instead of the empty state's symbol and title.
void BerthixAppGridView::showPlaceholderTexts()
{
    if (m_isCatalogLoading)
        m_emptyState->update(std::nullopt, QString(), BerthixL10n::text(Key::coordinatorScanningApps), std::nullopt,
                             std::nullopt);
    else
        m_emptyState->update(QZSymbolName(u"square.grid.2x2"), BerthixL10n::text(Key::mainAppCatalogEmptyTitle),
                             BerthixL10n::text(Key::mainAppCatalogEmptyDetail), std::nullopt, std::nullopt);
}

QStringList BerthixAppGridView::renderKey() const
{
    return m_entriesIconRevision ? BerthixAppGrid::renderKey(m_entries, *m_entriesIconRevision) : QStringList();
}

QSet<QString> BerthixAppGridView::renderedBundleIDs() const
{
    QSet<QString> bundleIDs;
    for (const BerthixAppGridCollectionItem *item : m_visibleItems) {
        if (item->bundleID())
            bundleIDs.insert(*item->bundleID());
    }
    return bundleIDs;
}

std::optional<quintptr> BerthixAppGridView::renderedTileIdentifier(const QString &bundleID) const
{
    for (const BerthixAppGridCollectionItem *item : m_visibleItems) {
        if (item->bundleID() == bundleID && item->tileView())
            return reinterpret_cast<quintptr>(item->tileView());
    }
    return std::nullopt;
}

std::optional<qint64> BerthixAppGridView::renderedIconImageIdentifier(const QString &bundleID) const
{
    for (const BerthixAppGridCollectionItem *item : m_visibleItems) {
        if (item->bundleID() == bundleID && item->tileView())
            return item->tileView()->renderedIconImageIdentifier();
    }
    return std::nullopt;
}

void BerthixAppGridView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    reflow();
}

void BerthixAppGridView::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    placeVisibleItems();
}

QRectF BerthixAppGridView::visibleRect() const
{
    return QRectF(0, verticalScrollBar()->value(), viewport()->width(), viewport()->height());
}

void BerthixAppGridView::reflow()
{
    const int width = viewport()->width();
    if (width <= 1)
        return;
    const BerthixAppGridLayoutMetrics metrics =
        BerthixAppGridLayoutPolicy::metrics(m_entries.size(), width, viewport()->height());
    // Recorded before the canvas changes size: a shorter canvas moves the scroll bar, whose handler places the cells
    // by the layout recorded.
    m_lastLayoutMetrics = metrics;
    m_canvas->resize(width, qCeil(metrics.contentHeight));
    placeVisibleItems();
}

// The cells of the rows in view; cells of rows that left the view go back to the pool.
void BerthixAppGridView::placeVisibleItems()
{
    if (!m_lastLayoutMetrics)
        return;
    const BerthixAppGridLayoutMetrics &metrics = *m_lastLayoutMetrics;
    const auto [firstInLayout, lastInLayout] = BerthixAppGridLayoutPolicy::itemIndexes(visibleRect(), metrics);
    // A layout not yet redone for a changed list may reach past its entries.
    const qsizetype last = std::min<qsizetype>(lastInLayout, m_entries.size());
    const qsizetype first = std::min<qsizetype>(firstInLayout, last);
    for (auto it = m_visibleItems.begin(); it != m_visibleItems.end();) {
        if (it.key() < first || it.key() >= last) {
            recycle(it.value());
            it = m_visibleItems.erase(it);
        } else {
            ++it;
        }
    }
    for (qsizetype index = first; index < last; ++index) {
        BerthixAppGridCollectionItem *item = m_visibleItems.value(index);
        if (!item) {
            item = m_cellsAwaitingEntries.take(m_entries[index].identity());
            if (!item)
                item = takeItem();
            m_visibleItems.insert(index, item);
            configure(*item, index);
        }
        item->setGeometry(metrics.frame(index).toRect());
        item->show();
    }
}

BerthixAppGridCollectionItem *BerthixAppGridView::takeItem()
{
    if (!m_reusableItems.empty()) {
        BerthixAppGridCollectionItem *item = m_reusableItems.back();
        m_reusableItems.pop_back();
        return item;
    }
    ++m_createdItemCount;
    auto *item = new BerthixAppGridCollectionItem(m_canvas);
    return item;
}

void BerthixAppGridView::recycle(BerthixAppGridCollectionItem *item)
{
    // A cell scrolled away under the pointer never hears that the pointer left; its tile may show another item next.
    if (BerthixIconItemTileView *tile = item->tileView(); tile && tile->gestureScale() != 1)
        tile->hoverChanged(false);
    item->hide();
    item->setSelected(false);
    m_reusableItems.push_back(item);
}

void BerthixAppGridView::configure(BerthixAppGridCollectionItem &item, qsizetype index)
{
    const QPointer<BerthixAppGridView> self(this);
    item.onPressed = [self, index] {
        if (self)
            self->select(index);
    };
    item.configure(m_entries[index].item, m_runningBundleIDs, m_pinnedBundleIDs, m_iconRevision, m_isEditing,
                   imageProvider, onAddItem);
    item.setSelected(m_selectedIndex == index);
}

void BerthixAppGridView::reconfigureVisibleItems()
{
    for (BerthixAppGridCollectionItem *item : std::as_const(m_visibleItems))
        item->reconfigure(m_runningBundleIDs, m_pinnedBundleIDs, m_isEditing, imageProvider, onAddItem);
}

// The cells in view wait for their entries' new places: a cell whose entry is still in view after the reload goes
// there and keeps its tile and its picture; a new index takes such a cell before a cell from the pool.
void BerthixAppGridView::reloadVisibleItems()
{
    for (BerthixAppGridCollectionItem *item : std::as_const(m_visibleItems)) {
        item->setSelected(false);
        if (item->representedIconItem())
            m_cellsAwaitingEntries.insert(BerthixAppGridEntry{*item->representedIconItem()}.identity(), item);
        else
            recycle(item);
    }
    m_visibleItems.clear();
}

void BerthixAppGridView::recycleUnplacedItems()
{
    for (BerthixAppGridCollectionItem *item : std::as_const(m_cellsAwaitingEntries))
        recycle(item);
    m_cellsAwaitingEntries.clear();
}

std::optional<QString> BerthixAppGridView::visibleAnchor() const
{
    if (m_visibleItems.isEmpty())
        return std::nullopt;
    const qsizetype first = m_visibleItems.firstKey();
    if (first >= m_entries.size())
        return std::nullopt;
    return m_entries[first].identity();
}

void BerthixAppGridView::restoreAnchor(const std::optional<QString> &anchor)
{
    if (!anchor || m_entries.isEmpty())
        return;
    for (qsizetype index = 0; index < m_entries.size(); ++index) {
        if (m_entries[index].identity() == *anchor) {
            scrollToItem(index, true);
            return;
        }
    }
}

void BerthixAppGridView::scrollToItem(qsizetype index, bool toTop)
{
    if (!m_lastLayoutMetrics)
        return;
    const QRectF frame = m_lastLayoutMetrics->frame(index);
    QScrollBar *bar = verticalScrollBar();
    // The first row comes to the top with the grid's margin above it, as the grid starts: a search whose results
    // still begin with the entry first in view would otherwise move every tile up by the margin, and back again.
    if (toTop)
        bar->setValue(index < m_lastLayoutMetrics->columns ? 0 : qFloor(frame.top()));
    else if (frame.top() < bar->value())
        bar->setValue(qFloor(frame.top()));
    else if (frame.bottom() > bar->value() + viewport()->height())
        bar->setValue(qCeil(frame.bottom()) - viewport()->height());
    placeVisibleItems();
}

void BerthixAppGridView::select(qsizetype index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    if (m_selectedIndex)
        if (BerthixAppGridCollectionItem *previous = m_visibleItems.value(*m_selectedIndex))
            previous->setSelected(false);
    m_selectedIndex = index;
    if (BerthixAppGridCollectionItem *item = m_visibleItems.value(index))
        item->setSelected(true);
}

void BerthixAppGridView::focusInEvent(QFocusEvent *event)
{
    QScrollArea::focusInEvent(event);
    if (!m_selectedIndex && !m_entries.isEmpty()) {
        select(0);
        scrollToItem(0, false);
    }
    updateSelectedItem();
}

void BerthixAppGridView::focusOutEvent(QFocusEvent *event)
{
    QScrollArea::focusOutEvent(event);
    updateSelectedItem();
}

// The selected tile shows the focus ring while the grid has the focus.
void BerthixAppGridView::updateSelectedItem()
{
    if (m_selectedIndex)
        if (BerthixAppGridCollectionItem *item = m_visibleItems.value(*m_selectedIndex))
            item->update();
}

// Outside editing, and for a tile that is not in view, the keys do nothing.
void BerthixAppGridView::activateSelection()
{
    if (!m_isEditing || !m_selectedIndex)
        return;
    if (BerthixAppGridCollectionItem *item = m_visibleItems.value(*m_selectedIndex); item && item->tileView())
        item->tileView()->activatePrimaryActionFromKeyboard();
}

void BerthixAppGridView::keyPressEvent(QKeyEvent *event)
{
    if (isActivation(*event) && m_selectedIndex) {
        activateSelection();
        event->accept();
        return;
    }
    const qsizetype columns = m_lastLayoutMetrics ? qsizetype(m_lastLayoutMetrics->columns) : 1;
    qsizetype step = 0;
    if (isPlain(*event)) {
        switch (event->key()) {
        case Qt::Key_Left:
            step = -1;
            break;
        case Qt::Key_Right:
            step = 1;
            break;
        case Qt::Key_Up:
            step = -columns;
            break;
        case Qt::Key_Down:
            step = columns;
            break;
        default:
            break;
        }
    }
    if (step == 0 || m_entries.isEmpty()) {
        QScrollArea::keyPressEvent(event);
        return;
    }
    const qsizetype next = std::clamp<qsizetype>(m_selectedIndex.value_or(-step) + step, 0, m_entries.size() - 1);
    select(next);
    scrollToItem(next, false);
    event->accept();
}
