#pragma once

#include <QWidget>

#include <CoreUI/SplitLayoutMetrics.h>

#include <optional>

class QSplitter;

// Decides where a split view's divider goes: at the preferred sidebar width whenever the width changed by more than
// half a point since the last placement, or when forced; never while the view is too narrow for both minimum widths
// and the divider, which also forgets the last placement so that the next wide-enough pass places it. Between
// placements a divider the user dragged stays where it is.
class QZSplitDividerResolver
{
public:
    explicit QZSplitDividerResolver(QZSplitLayoutMetrics metrics);

    // The sidebar width to place now, or none to leave the divider alone. A negative divider thickness stops the
    // program.
    std::optional<qreal> resolve(qreal width, qreal dividerThickness, bool force);
    // The width of the last placement; none before one and after a pass that found the view too narrow.
    std::optional<qreal> lastResolvedContainerWidth() const { return m_lastResolvedContainerWidth; }

private:
    QZSplitLayoutMetrics m_metrics;
    std::optional<qreal> m_lastResolvedContainerWidth;
};

// Two panes side by side, a sidebar on the left and a detail pane on the right, neither collapsible, with the
// sidebar kept at its preferred share of the width within its minimum and maximum (QZSplitDividerResolver).
class QZResponsiveSplitViewController final : public QWidget
{
public:
    // Takes both panes.
    QZResponsiveSplitViewController(QZSplitLayoutMetrics metrics, QWidget *sidebar, QWidget *detail,
                                    QWidget *parent = nullptr);

    const QZSplitLayoutMetrics &metrics() const { return m_metrics; }
    QSplitter *splitter() const { return m_splitter; }
    int sidebarWidth() const;
    std::optional<qreal> lastResolvedContainerWidth() const { return m_resolver.lastResolvedContainerWidth(); }

    // Fills `container` with the split view and places the divider. A split view already in another container
    // stops the program; mounting again into the same one only places the divider.
    void mount(QWidget *container);
    // Places the divider when the width asks for it (always when forced).
    void resolveLayoutIfNeeded(bool force = false);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QZSplitLayoutMetrics m_metrics;
    QZSplitDividerResolver m_resolver;
    QSplitter *m_splitter;
};
