#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class BerthixProfileSidebarCellView;
class QZTextLabel;

// The row around a profile card: a rounded surface and a thin indicator at its leading edge while selected.
class BerthixProfileSidebarRowView final : public QWidget
{
public:
    explicit BerthixProfileSidebarRowView(QWidget *parent = nullptr);

    void setSelected(bool isSelected);
    bool isSelected() const { return m_isSelected; }
    // A ring round the card while the sidebar's keys act on it.
    void setShowsFocus(bool showsFocus);
    BerthixProfileSidebarCellView *cell() const { return m_cell; }

    // A press on the row.
    std::function<void()> onPressed;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    BerthixProfileSidebarCellView *m_cell;
    bool m_isSelected = false;
    bool m_showsFocus = false;
};

// The last row: a card-like surface offering a new profile, never selected.
class BerthixProfileSidebarAddRowView final : public QWidget
{
public:
    explicit BerthixProfileSidebarAddRowView(QWidget *parent = nullptr);

    // Texts in the language in force, and the look of an enabled or refused row.
    void update(bool isEnabled);
    using QWidget::update;
    bool isAddEnabled() const { return m_isAddEnabled; }
    QZTextLabel *titleLabel() const { return m_titleLabel; }
    QZTextLabel *detailLabel() const { return m_detailLabel; }

    std::function<void()> onPressed;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void layoutParts();
    void updateAppearance();
    QRectF symbolFrame() const;

    QZTextLabel *m_titleLabel;
    QZTextLabel *m_detailLabel;
    bool m_isAddEnabled = true;
};
