#pragma once

#include <QtCore/QMap>
#include <QtWidgets/QScrollArea>

#include <functional>
#include <vector>

#include <BerthixDomain/IconSettingsIntent.h>
#include <BerthixDomain/IconSettingsState.h>

#include "../DockStrip/DockImageProvider.h"

class BerthixIconSettingsRowView;

// The icon page's application list: one row per item, a hairline between two rows, scrolling vertically. It may hold
// thousands of items, so rows exist only for the items in view and are reused as the list scrolls; an update
// compares the items with those shown and reconfigures only the rows in view whose item changed. Main thread only.
class BerthixIconSettingsAppListView final : public QScrollArea
{
public:
    // One position of the list from top to bottom: a row, or the separator after the row of `itemIndex`.
    struct Entry
    {
        enum class Kind { row, separator };
        Kind kind;
        qsizetype itemIndex;
        bool operator==(const Entry &) const = default;
    };

    explicit BerthixIconSettingsAppListView(BerthixDockImageProvider imageProvider, QWidget *parent = nullptr);

    // Every row's intent, unchanged.
    std::function<void(const BerthixIconSettingsIntent &)> onIntent;

    void update(const QList<BerthixIconSettingsItem> &items, bool hasGlobalStyle);
    using QWidget::update;
    void refreshLocalization();

    const QList<BerthixIconSettingsItem> &items() const { return m_items; }
    // Row 1, a separator, row 2, …, the last row.
    QList<Entry> arrangedEntries() const;
    // The rows in view, top to bottom.
    QList<BerthixIconSettingsRowView *> visibleRows() const { return m_visibleRows.values(); }
    BerthixIconSettingsRowView *rowForBundleID(const QString &bundleID) const;
    // Rows made since the list was built: scrolling and updates reuse them.
    int createdRowCount() const { return m_createdRowCount; }
    int rowHeight() const { return m_rowHeight; }
    QWidget *canvas() const { return m_canvas; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void measureRowHeight();
    void layoutRows();
    BerthixIconSettingsRowView *takeRow();

    BerthixDockImageProvider m_imageProvider;
    QWidget *m_canvas;
    QList<BerthixIconSettingsItem> m_items;
    bool m_hasGlobalStyle = false;
    QMap<qsizetype, BerthixIconSettingsRowView *> m_visibleRows;
    std::vector<BerthixIconSettingsRowView *> m_reusableRows;
    int m_rowHeight = 0;
    int m_createdRowCount = 0;
};
