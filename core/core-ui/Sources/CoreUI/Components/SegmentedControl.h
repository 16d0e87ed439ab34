#pragma once

#include <QStringList>
#include <QWidget>

#include <CoreUI/Components/KitAccessibility.h>
#include <CoreUI/Style/ControlLook.h>

#include <functional>

// Kept inside the kit: a row of segments of which at most one is selected, drawn from the control tokens. Qt has no
// such control. A click or the arrow keys select a segment and tell `onUserSelection`; setting the selection in code
// tells nothing. Assistive technology sees a group of radio buttons, one per segment, and hears every change of the
// selection, whoever makes it.
class QZSegmentedControl final
    : public QWidget
    , public QZAccessibleItems
{
public:
    explicit QZSegmentedControl(QStringList titles);

    std::function<void(int)> onUserSelection;

    QStringList titles() const { return m_titles; }
    void setTitles(QStringList titles);
    // −1 when no segment is selected.
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QStringList accessibleItemTitles() const override { return m_titles; }
    QRect accessibleItemRect(int index) const override;
    int accessibleSelectedItem() const override { return m_selectedIndex; }
    void accessibleSelectItem(int index) override { selectByUser(index); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRectF segmentRect(int index) const;
    int segmentAt(const QPoint &point) const;
    void selectByUser(int index);
    // Selects the segment, or none for −1, and tells assistive technology when that changes the selection.
    void select(int index);
    void applyLook();

    QStringList m_titles;
    int m_selectedIndex = -1;
    QZControlLook m_look;
};
