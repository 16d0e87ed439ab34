#pragma once

#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/Pages/PageMetrics.h>

// A page for a large working area that does not scroll: an optional top view, the content taking the height between
// it and an optional footer, all in a column of the metrics' maximum width. Any scrolling is the content's own. Main
// thread only.
class QZWorkspacePageView final : public QZPageSurfaceView
{
public:
    QZWorkspacePageView(QWidget *top, QWidget *content, QWidget *footer,
                        const QZWorkspacePageMetrics &metrics = QZWorkspacePageMetrics());

    QZPageContentLayout pageContentLayout() const override { return m_metrics.pageContentLayout(); }
    QWidget *transitionContentView() const override { return m_transitionContainer; }

private:
    QZWorkspacePageMetrics m_metrics;
    QWidget *m_transitionContainer;
};
