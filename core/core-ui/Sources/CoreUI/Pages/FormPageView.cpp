#include "FormPageView.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <CoreUI/Components/ClearScrollArea.h>
#include <CoreUI/Components/StackLayout.h>

using CorvaneCoreUI::StackLayout;

namespace {

// Places one column in the scrolled view: across by the page column's rule, `verticalInset` below the top, as tall
// as the column needs at its width.
class FormColumnLayout final : public QLayout
{
public:
    FormColumnLayout(QWidget *column, const QZFormPageMetrics &metrics, QWidget *parent)
        : QLayout(parent)
        , m_metrics(metrics)
    {
        addWidget(column);
    }
    ~FormColumnLayout() override { delete m_item; }

    void addItem(QLayoutItem *item) override { m_item = item; }
    QLayoutItem *itemAt(int index) const override { return index == 0 ? m_item : nullptr; }
    QLayoutItem *takeAt(int index) override { return index == 0 ? std::exchange(m_item, nullptr) : nullptr; }
    int count() const override { return m_item ? 1 : 0; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const int columnWidth = QZPageColumn::span(width, m_metrics.pageContentLayout()).second;
        return columnHeight(columnWidth) + 2 * qRound(m_metrics.verticalInset);
    }
    QSize sizeHint() const override
    {
        const int width = qRound(m_metrics.preferredContentWidth + 2 * m_metrics.horizontalInset);
        return {width, heightForWidth(width)};
    }
    // The column narrows instead of the page scrolling sideways, and its height is asked for at the width it gets.
    QSize minimumSize() const override { return {qRound(2 * m_metrics.horizontalInset), 0}; }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        if (!m_item)
            return;
        const auto [x, width] = QZPageColumn::span(rect.width(), m_metrics.pageContentLayout());
        m_item->setGeometry(
            QRect(rect.left() + x, rect.top() + qRound(m_metrics.verticalInset), width, columnHeight(width)));
    }

private:
    int columnHeight(int width) const
    {
        if (!m_item)
            return 0;
        return m_item->hasHeightForWidth() ? m_item->heightForWidth(width) : m_item->sizeHint().height();
    }

    QLayoutItem *m_item = nullptr;
    QZFormPageMetrics m_metrics;
};

} // namespace

QZFormPageView::QZFormPageView(const std::vector<QWidget *> &views, const QZFormPageMetrics &metrics)
{
    setObjectName(QStringLiteral("CoreSecondaryPageTransitionContent"));
    m_contentStack = new QWidget;
    m_contentStack->setObjectName(QStringLiteral("CoreFormContentStack"));
    auto *stack = new StackLayout(Qt::Vertical, m_contentStack);
    stack->setStackAlignment(StackLayout::Alignment::fill);
    stack->setSpacing(qRound(metrics.contentSpacing));
    for (QWidget *view : views)
        stack->addWidget(view);

    m_documentView = new QWidget;
    m_documentView->setObjectName(QStringLiteral("CoreFormDocument"));
    new FormColumnLayout(m_contentStack, metrics, m_documentView);

    m_scrollView = new QScrollArea;
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollView->setWidgetResizable(true);
    // The page's controls are its stops, and the scroll view brings each into view as it takes the focus: the view
    // itself would be a stop that shows nothing.
    m_scrollView->setFocusPolicy(Qt::NoFocus);
    // The page's own background shows through.
    CorvaneCoreUI::setClearScrollDocument(m_scrollView, m_documentView);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollView);
}
