/*
 * Lays out a workspace page that does not scroll. A private layout puts an optional top view and
 * an optional footer at their own heights at the top and bottom of the page column, and gives the
 * content the height between them. The layout sits on a container that fills the page surface, and
 * that container is the transition content view. The items are fixed when the layout is made.
 */
#include "WorkspacePageView.h"

#include <QVBoxLayout>

#include <array>

namespace {

// Top view, content and footer in the page column: the top view at the column's top at its own height, the footer at
// its bottom, the content filling what lies between.
class WorkspaceColumnLayout final : public QLayout
{
public:
    WorkspaceColumnLayout(QWidget *top, QWidget *content, QWidget *footer, const QZWorkspacePageMetrics &metrics,
                          QWidget *parent)
        : QLayout(parent)
        , m_metrics(metrics)
    {
        // Only the views given are reparented. Content is wrapped and later placed without a null
        // check, so it must not be null.
        for (QWidget *view : {top, content, footer}) {
            if (view)
                addChildWidget(view);
        }
        m_items = {top ? new QWidgetItem(top) : nullptr, new QWidgetItem(content),
                   footer ? new QWidgetItem(footer) : nullptr};
    }
    ~WorkspaceColumnLayout() override { qDeleteAll(m_items); }

    // The item set cannot change: an added item is deleted at once and takeAt hands nothing back,
    // so the destructor is what frees the three wrappers.
    void addItem(QLayoutItem *item) override { delete item; }
    // Indices count only the present items; QList::value gives null past the end, as QLayout
    // expects.
    QLayoutItem *itemAt(int index) const override { return present().value(index); }
    QLayoutItem *takeAt(int) override { return nullptr; }
    int count() const override { return int(present().size()); }

    QSize sizeHint() const override
    {
        int height = 2 * qRound(m_metrics.verticalInset);
        for (const QLayoutItem *item : present())
            height += item->sizeHint().height();
        // One gap between neighbouring present items: top, content and footer give 2 gaps, content
        // alone gives 0.
        height += (count() - 1) * qRound(m_metrics.contentSpacing);
        return {qRound(m_metrics.maximumContentWidth + 2 * m_metrics.horizontalInset), height};
    }
    QSize minimumSize() const override { return {qRound(2 * m_metrics.horizontalInset), 0}; }

    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        const auto [x, width] = QZPageColumn::span(rect.width(), m_metrics.pageContentLayout());
        const int spacing = qRound(m_metrics.contentSpacing);
        int top = rect.top() + qRound(m_metrics.verticalInset);
        // bottom is one past the last usable row, so bottom - top is a height. For example, a rect
        // with top 0 and height 600 and an inset of 24 gives top 24 and bottom 576.
        int bottom = rect.bottom() + 1 - qRound(m_metrics.verticalInset);
        const auto [topItem, content, footer] = m_items;
        if (topItem) {
            const int height = heightAt(topItem, width);
            topItem->setGeometry(QRect(rect.left() + x, top, width, height));
            top += height + spacing;
        }
        if (footer) {
            const int height = heightAt(footer, width);
            footer->setGeometry(QRect(rect.left() + x, bottom - height, width, height));
            bottom -= height + spacing;
        }
        // The content takes what the top view and footer leave; if they overlap, its height is
        // clamped to 0 rather than going negative.
        content->setGeometry(QRect(rect.left() + x, top, width, qMax(0, bottom - top)));
    }

private:
    static int heightAt(const QLayoutItem *item, int width)
    {
        // A wrapping view reports its height for the column's width; any other view uses its
        // hinted height.
        return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    }
    QList<QLayoutItem *> present() const
    {
        QList<QLayoutItem *> items;
        for (QLayoutItem *item : m_items) {
            if (item)
                items.append(item);
        }
        return items;
    }

    QZWorkspacePageMetrics m_metrics;
    std::array<QLayoutItem *, 3> m_items;
};

} // namespace

QZWorkspacePageView::QZWorkspacePageView(QWidget *top, QWidget *content, QWidget *footer,
                                         const QZWorkspacePageMetrics &metrics)
    : QZPageSurfaceView(QStringLiteral("QZWorkspacePage"))
    , m_metrics(metrics)
{
    m_transitionContainer = new QWidget;
    m_transitionContainer->setObjectName(QStringLiteral("CoreWorkspaceTransitionContent"));
    new WorkspaceColumnLayout(top, content, footer, metrics, m_transitionContainer);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_transitionContainer);
}
