/*
 * Implements a top-level window that hands its close requests and its activation to callbacks
 * instead of acting on them, and a header bar that lines up the back button and the title block
 * with the page's content column. The column is worked out from the content layout's inset,
 * maximum width and alignment. It is placed again whenever the design restyles, the header resizes
 * or a different content layout arrives.
 */
#include "PageStackViews.h"

#include <QCloseEvent>
#include <QHBoxLayout>

#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/RestyleHook.h>

#include <algorithm>
#include <cmath>

namespace CorvaneCoreUI {

PageStackWindow::PageStackWindow(std::function<void()> closeRequested, std::function<void()> becameActive)
    : m_closeRequested(std::move(closeRequested))
    , m_becameActive(std::move(becameActive))
{
}

void PageStackWindow::closeEvent(QCloseEvent *event)
{
    // The close is ignored so Qt never closes the window itself; the callback decides what a close
    // means.
    event->ignore();
    m_closeRequested();
}

void PageStackWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Fires only when the window gains activation, not when it loses it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_becameActive();
}

PageStackHeaderView::PageStackHeaderView(QWidget *backButton, QWidget *titleBlock)
    : m_layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("CorePageStackHeader"));
    m_layout->addWidget(backButton, 0, Qt::AlignVCenter);
    m_layout->addWidget(titleBlock, 1);
    // The hook sets the spacing and reapplies the margins from the current design tokens.
    QZUIDesign::onRestyle(this, [this] {
        const auto tokens = QZUIDesign::current().component().pageStack;
        m_layout->setSpacing(int(std::lround(tokens.headerSpacing)));
        placeColumn();
    });
}

void PageStackHeaderView::updateContentLayout(const QZPageContentLayout &layout)
{
    if (m_contentLayout == layout)
        return;
    m_contentLayout = layout;
    placeColumn();
}

// With no layout set the whole header is the column. For example, a width of 1000, an inset of 40
// and a maximum of 700 give 920 available and a 700-wide column, starting at 150 when centered or
// at 40 when leading. A header narrower than twice the inset gets a column of width 0.
QRect PageStackHeaderView::contentColumn() const
{
    if (!m_contentLayout)
        return rect();
    const qreal inset = m_contentLayout->horizontalInset();
    const qreal available = std::max<qreal>(0, width() - 2 * inset);
    const qreal columnWidth = std::min(m_contentLayout->maximumContentWidth(), available);
    const qreal left =
        m_contentLayout->alignment() == QZFormPageAlignment::leading ? inset : (width() - columnWidth) / 2;
    return QRect(int(std::lround(left)), 0, int(std::lround(columnWidth)), height());
}

void PageStackHeaderView::placeColumn()
{
    const int inset = int(std::lround(QZUIDesign::current().component().pageStack.headerVerticalInset));
    const QRect column = contentColumn();
    // QRect::right() is left plus width minus 1, hence the extra 1. A column from 150 with width
    // 700 has right() 849, which leaves a right margin of 150 in a 1000-wide header.
    m_layout->setContentsMargins(column.left(), inset, std::max(0, width() - column.right() - 1), inset);
}

void PageStackHeaderView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeColumn();
}

} // namespace CorvaneCoreUI
