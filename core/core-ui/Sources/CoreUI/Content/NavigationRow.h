#pragma once

#include <QAbstractButton>

#include <functional>
#include <optional>

// A clickable row: a title and a trailing symbol ("chevron.right" unless another is given), highlighted under the
// pointer and while pressed, that calls `onActivate`. Main thread only.
class QZNavigationRow final : public QAbstractButton
{
public:
    explicit QZNavigationRow(const QString &title, const std::optional<QString> &symbolName = std::nullopt);

    std::function<void()> onActivate;

    void update(const QString &title);
    using QWidget::update;

    QString symbolName() const { return m_symbolName; }
    bool isHovered() const { return m_hovered; }
    // The highlight's opacity now: none while disabled or idle.
    qreal highlightAlpha() const;
    // The colour of title and symbol now.
    QColor contentTint() const { return m_tint; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateAppearance();

    QString m_symbolName;
    bool m_hovered = false;
    QColor m_tint;
    QColor m_highlight;
    qreal m_cornerRadius = 0;
    qreal m_contentInset = 0;
    int m_symbolSize = 16;
};
