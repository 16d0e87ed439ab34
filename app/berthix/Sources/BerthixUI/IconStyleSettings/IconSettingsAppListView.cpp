/*
 * Shows a long vertical list of icon settings items, creating row widgets only for the items whose
 * slots fall inside the viewport. `layoutRows` sizes the canvas to count × row height, works out
 * the range of slots in view from the scroll position, sends rows that left the range to a reuse
 * pool, and places pooled or new rows on the rest. Resizing, scrolling and `update` each lead to
 * `layoutRows`. A restyle first measures a row height, using a probe row, and then lays out again.
 * `m_rowHeight` must be known before rows can be placed.
 */
#include "IconSettingsAppListView.h"

#include <QtWidgets/QScrollBar>

#include <CoreUI/Components/ClearScrollArea.h>
#include <CoreUI/Style/RestyleHook.h>

#include <BerthixDomain/CanonicalText.h>

#include "IconSettingsRowView.h"

BerthixIconSettingsAppListView::BerthixIconSettingsAppListView(BerthixDockImageProvider imageProvider, QWidget *parent)
    : QScrollArea(parent)
    , m_imageProvider(std::move(imageProvider))
    , m_canvas(new QWidget)
{
    setObjectName(QStringLiteral("Berthix.IconSettings.AppList"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The canvas is sized by `layoutRows` to the full list height, not by the scroll area.
    setWidgetResizable(false);
    CorvaneCoreUI::setClearScrollDocument(this, m_canvas);
    // A new text size changes every row's height.
    QZUIDesign::onRestyle(this, [this] {
        // Measured before the layout, because every row position and the canvas height are
        // multiples of `m_rowHeight`.
        measureRowHeight();
        layoutRows();
    });
}

void BerthixIconSettingsAppListView::update(const QList<BerthixIconSettingsItem> &items, bool hasGlobalStyle)
{
    // When nothing has changed, the layout pass and the row reconfiguration are skipped.
    if (hasGlobalStyle == m_hasGlobalStyle && items == m_items)
        return;
    m_items = items;
    m_hasGlobalStyle = hasGlobalStyle;
    layoutRows();
}

void BerthixIconSettingsAppListView::refreshLocalization()
{
    // Pooled rows are refreshed as well, so a row reused later shows the current language.
    for (BerthixIconSettingsRowView *row : std::as_const(m_visibleRows))
        row->refreshLocalization();
    for (BerthixIconSettingsRowView *row : m_reusableRows)
        row->refreshLocalization();
}

QList<BerthixIconSettingsAppListView::Entry> BerthixIconSettingsAppListView::arrangedEntries() const
{
    QList<Entry> entries;
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        // A separator goes between each pair of rows. Three items give row 0, separator 0, row 1,
        // separator 1, row 2.
        if (index > 0)
            entries.append({Entry::Kind::separator, index - 1});
        entries.append({Entry::Kind::row, index});
    }
    return entries;
}

BerthixIconSettingsRowView *BerthixIconSettingsAppListView::rowForBundleID(const QString &bundleID) const
{
    // Only rows in view are searched, so an item scrolled out of view gives null.
    for (BerthixIconSettingsRowView *row : m_visibleRows)
        if (row->item() && BerthixDomain::textEquals(row->item()->app.bundleID(), bundleID))
            return row;
    return nullptr;
}

void BerthixIconSettingsAppListView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    layoutRows();
}

void BerthixIconSettingsAppListView::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    // Scrolling changes which slots are in view.
    layoutRows();
}

void BerthixIconSettingsAppListView::measureRowHeight()
{
    // Every row has one line of name and one of bundle identifier next to buttons of one height, so a row made for
    // measuring gives the height of them all.
    BerthixIconSettingsRowView probe({});
    // The probe carries a placeholder app and asks for a separator, so that it measures the
    // tallest form a row can take.
    probe.configure({BerthixDockApp(QStringLiteral("M"), QString(), QStringLiteral("M"), std::nullopt, std::nullopt, 0,
                                    std::nullopt),
                     BerthixIconSettingsItemStatus::manual(), std::nullopt},
                    true, true);
    // The larger of the two values is used, so that a row never gets less than its minimum height.
    m_rowHeight = std::max(probe.minimumHeight(), probe.sizeHint().height());
}

BerthixIconSettingsRowView *BerthixIconSettingsAppListView::takeRow()
{
    // A pooled row is reused when one exists. A new row is made, and counted, only when the pool
    // is empty.
    if (!m_reusableRows.empty()) {
        BerthixIconSettingsRowView *row = m_reusableRows.back();
        m_reusableRows.pop_back();
        return row;
    }
    auto *row = new BerthixIconSettingsRowView(m_imageProvider, m_canvas);
    // The forwarder reads `onIntent` when it fires, so a hook set after the row was made still
    // receives intents.
    row->onIntent = [this](const BerthixIconSettingsIntent &intent) {
        if (onIntent)
            onIntent(intent);
    };
    ++m_createdRowCount;
    return row;
}

void BerthixIconSettingsAppListView::layoutRows()
{
    const int width = viewport()->width();
    // While `m_rowHeight` is still 0 the canvas has zero height, and the guards below keep the
    // division from running.
    const int height = int(m_items.size()) * m_rowHeight;
    if (m_canvas->size() != QSize(width, height))
        m_canvas->resize(width, height);

    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    // With row height 40, scroll value 100 and viewport height 300, first is 2 and last is
    // min(count, 400/40 + 1) = 11. Slots 2 to 10 are then laid out.
    const qsizetype first = m_rowHeight > 0 ? top / m_rowHeight : 0;
    const qsizetype last = m_rowHeight > 0 ? std::min<qsizetype>(m_items.size(), bottom / m_rowHeight + 1) : 0;

    // Rows outside the range are hidden and pooled rather than deleted.
    for (auto it = m_visibleRows.begin(); it != m_visibleRows.end();) {
        if (it.key() >= first && it.key() < last) {
            ++it;
            continue;
        }
        it.value()->hide();
        m_reusableRows.push_back(it.value());
        it = m_visibleRows.erase(it);
    }
    for (qsizetype index = first; index < last; ++index) {
        BerthixIconSettingsRowView *row = m_visibleRows.value(index);
        if (!row) {
            row = takeRow();
            m_visibleRows.insert(index, row);
        }
        // The third argument is true for every row except the last item's, which has no separator
        // below it.
        row->configure(m_items.at(index), m_hasGlobalStyle, index + 1 < m_items.size());
        const QRect frame(0, int(index) * m_rowHeight, width, m_rowHeight);
        // Geometry and visibility are only set when they differ, which avoids extra work on every
        // scroll step.
        if (row->geometry() != frame)
            row->setGeometry(frame);
        if (row->isHidden())
            row->show();
    }
}
