#pragma once

#include <QWidget>

#include <optional>

class QZTextLabel;

enum class QZMessageAlignment { leading, center };

// A title with an optional detail under it: the message block of sheets and overlays. Empty texts are hidden; the
// detail is shown trimmed but kept as passed.
class QZMessageView final : public QWidget
{
public:
    explicit QZMessageView(QZMessageAlignment alignment = QZMessageAlignment::leading, QWidget *parent = nullptr);

    void update(const QString &title, const std::optional<QString> &detail);
    using QWidget::update;

    QString title() const { return m_title; }
    std::optional<QString> detail() const { return m_detail; }
    QZMessageAlignment alignment() const { return m_alignment; }
    QZTextLabel *titleLabel() const { return m_titleLabel; }
    QZTextLabel *detailLabel() const { return m_detailLabel; }

private:
    QString m_title;
    std::optional<QString> m_detail;
    QZTextLabel *m_titleLabel;
    QZTextLabel *m_detailLabel;
    QZMessageAlignment m_alignment;
};
