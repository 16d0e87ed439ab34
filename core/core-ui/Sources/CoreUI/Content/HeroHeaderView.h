#pragma once

#include <QWidget>

class QZTextLabel;

enum class QZHeroHeaderAlignment { leading, centered };

// A large title over a detail line, both aligned to the leading side or centred. Main thread only.
class QZHeroHeaderView final : public QWidget
{
public:
    explicit QZHeroHeaderView(const QString &title, const QString &detail,
                              QZHeroHeaderAlignment alignment = QZHeroHeaderAlignment::centered);

    // An empty detail hides its label; the title's label always stays.
    void update(const QString &title, const QString &detail);
    using QWidget::update;

    QZHeroHeaderAlignment alignment() const { return m_alignment; }
    QZTextLabel *titleLabel() const { return m_titleLabel; }
    QZTextLabel *detailLabel() const { return m_detailLabel; }

private:
    QZTextLabel *m_titleLabel;
    QZTextLabel *m_detailLabel;
    QZHeroHeaderAlignment m_alignment;
};
