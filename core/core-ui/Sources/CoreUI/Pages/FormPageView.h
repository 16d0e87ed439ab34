#pragma once

#include <QWidget>

#include <CoreUI/Pages/PageMetrics.h>

#include <vector>

class QScrollArea;

// A page that scrolls vertically only and stacks its views, each as wide as the column, in one column of the metrics:
// short content sits `verticalInset` below the top, taller content scrolls with that inset above and below. The views
// are fixed at creation. Main thread only.
class QZFormPageView final : public QWidget
{
public:
    explicit QZFormPageView(const std::vector<QWidget *> &views,
                            const QZFormPageMetrics &metrics = QZFormPageMetrics());

    QScrollArea *scrollView() const { return m_scrollView; }
    // The scrolled view the column stands in.
    QWidget *documentView() const { return m_documentView; }
    // The column ("CoreFormContentStack").
    QWidget *contentStack() const { return m_contentStack; }

private:
    QScrollArea *m_scrollView;
    QWidget *m_documentView;
    QWidget *m_contentStack;
};
