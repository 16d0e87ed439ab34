#pragma once

#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/Pages/PageMetrics.h>

#include <vector>

class QZFormPageView;

// The body of a standard page: an optional leading view, the body views and an optional footer in a form page's
// column. With neither leading view nor footer the body views stand `contentSpacing` apart; otherwise all of them
// stand in one inner column, the design's spacious spacing apart. Main thread only.
class QZSecondaryPageView final : public QZPageSurfaceView
{
public:
    QZSecondaryPageView(QWidget *leading, const std::vector<QWidget *> &body, QWidget *footer,
                        const QZFormPageMetrics &metrics = QZFormPageMetrics());

    QZPageContentLayout pageContentLayout() const override { return m_metrics.pageContentLayout(); }
    QWidget *transitionContentView() const override;

    QZFormPageView *formPage() const { return m_formPage; }

private:
    QZFormPageView *m_formPage;
    QZFormPageMetrics m_metrics;
};
