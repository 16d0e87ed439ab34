#pragma once

#include <QWidget>

class QZTextLabel;

// A form page's title over an explanatory detail; an empty detail hides its label. Main thread only.
class QZFormPageHeaderView final : public QWidget
{
public:
    QZFormPageHeaderView(const QString &title, const QString &detail);

    void update(const QString &title, const QString &detail);
    using QWidget::update;

    QZTextLabel *titleLabel() const { return m_titleLabel; }
    QZTextLabel *detailLabel() const { return m_detailLabel; }

private:
    QZTextLabel *m_titleLabel;
    QZTextLabel *m_detailLabel;
};
