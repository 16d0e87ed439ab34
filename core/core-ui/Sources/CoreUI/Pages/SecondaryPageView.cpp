/*
 * Builds the standard secondary page by handing the leading view, body views and footer to a form
 * page. The form page fills this surface with no margins. It is also returned as the transition
 * content view.
 */
#include "SecondaryPageView.h"

#include <QVBoxLayout>

#include <CoreUI/Components/StackLayout.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Pages/FormPageView.h>

using CorvaneCoreUI::StackLayout;

namespace {

std::vector<QWidget *> columnViews(QWidget *leading, const std::vector<QWidget *> &body, QWidget *footer)
{
    // With only body views, they go to the form page unchanged. Otherwise all of them are stacked
    // in one inner widget, and the form page gets that single view.
    if (!leading && !footer)
        return body;
    auto *inner = new QWidget;
    auto *stack = new StackLayout(Qt::Vertical, inner);
    stack->setStackAlignment(StackLayout::Alignment::fill);
    stack->setSpacing(qRound(QZUIDesign::current().atom().layout.spacious));
    if (leading)
        stack->addWidget(leading);
    for (QWidget *view : body)
        stack->addWidget(view);
    if (footer)
        stack->addWidget(footer);
    return {inner};
}

} // namespace

QZSecondaryPageView::QZSecondaryPageView(QWidget *leading, const std::vector<QWidget *> &body, QWidget *footer,
                                         const QZFormPageMetrics &metrics)
    : QZPageSurfaceView(QStringLiteral("QZSecondaryPage"))
    , m_metrics(metrics)
{
    m_formPage = new QZFormPageView(columnViews(leading, body, footer), metrics);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_formPage);
}

QWidget *QZSecondaryPageView::transitionContentView() const
{
    return m_formPage;
}
