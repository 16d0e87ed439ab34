/*
 * Places the divider of a two-pane splitter whose sidebar and detail panes have fixed width
 * limits. The controller wraps a QSplitter in a margin-free layout and, on mount and on every
 * resize, asks QZSplitDividerResolver for a sidebar width. The resolver remembers the width it
 * last placed at, so small or repeated resizes leave a dragged divider alone. Mount forces the
 * first placement.
 */
#include "ResponsiveSplitView.h"

#include <QSplitter>
#include <QVBoxLayout>

#include <CoreUI/Precondition.h>

#include <cmath>

QZSplitDividerResolver::QZSplitDividerResolver(QZSplitLayoutMetrics metrics)
    : m_metrics(metrics)
{
}

std::optional<qreal> QZSplitDividerResolver::resolve(qreal width, qreal dividerThickness, bool force)
{
    // A change of at most half a point leaves the divider alone, e.g. last placed at 800 and now
    // 800.4 gives none. Forced passes skip this check.
    if (!force && m_lastResolvedContainerWidth && std::abs(*m_lastResolvedContainerWidth - width) <= 0.5)
        return std::nullopt;
    if (m_metrics.minimumContentWidth(dividerThickness) > width) {
        // Forgetting the width makes the next wide-enough pass place the divider, even at the same
        // width as before.
        m_lastResolvedContainerWidth.reset();
        return std::nullopt;
    }
    m_lastResolvedContainerWidth = width;
    return m_metrics.preferredSidebarWidth(width, dividerThickness);
}

QZResponsiveSplitViewController::QZResponsiveSplitViewController(QZSplitLayoutMetrics metrics, QWidget *sidebar,
                                                                 QWidget *detail, QWidget *parent)
    : QWidget(parent)
    , m_metrics(metrics)
    , m_resolver(metrics)
    , m_splitter(new QSplitter(Qt::Horizontal))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);
    m_splitter->setHandleWidth(1);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(sidebar);
    m_splitter->addWidget(detail);
    // Ceiling for the minimum and floor for the maximum keep the integer limits inside the
    // fractional range.
    sidebar->setMinimumWidth(int(std::ceil(metrics.minimumSidebarWidth)));
    sidebar->setMaximumWidth(int(std::floor(metrics.maximumSidebarWidth)));
    detail->setMinimumWidth(int(std::ceil(metrics.minimumDetailWidth)));
    // Stretch 0 for the sidebar and 1 for the detail: between placements, width gained or lost on
    // resize goes to the detail pane.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
}

int QZResponsiveSplitViewController::sidebarWidth() const
{
    // Entry 0 is the sidebar, the first widget added.
    return m_splitter->sizes().value(0);
}

void QZResponsiveSplitViewController::mount(QWidget *container)
{
    if (parentWidget()) {
        CorvaneCoreUI::precondition(parentWidget() == container, "a split view is mounted in one container");
    } else {
        QLayout *layout = container->layout();
        if (!layout) {
            layout = new QVBoxLayout(container);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        layout->addWidget(this);
    }
    // Activating the layout first sets the splitter's geometry, so the forced pass reads the width
    // the layout gives it.
    if (container->layout())
        container->layout()->activate();
    resolveLayoutIfNeeded(true);
}

void QZResponsiveSplitViewController::resolveLayoutIfNeeded(bool force)
{
    const qreal divider = m_splitter->handleWidth();
    CorvaneCoreUI::precondition(divider >= 0, "a split view's divider thickness must not be negative");
    const std::optional<qreal> sidebar = m_resolver.resolve(m_splitter->width(), divider, force);
    if (!sidebar)
        return;
    const int sidebarWidth = int(std::lround(*sidebar));
    // The detail pane gets the rest after the handle, never below 0, e.g. width 900, handle 1 and
    // sidebar 260 gives 639.
    m_splitter->setSizes({sidebarWidth, std::max(0, m_splitter->width() - m_splitter->handleWidth() - sidebarWidth)});
}

void QZResponsiveSplitViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The base handler runs first, then an unforced pass, so only real width changes move the
    // divider.
    resolveLayoutIfNeeded(false);
}
