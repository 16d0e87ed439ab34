/*
 * Draws a row of titled segments in one rounded frame, with at most one of them selected. Each
 * segment's width is its title width plus padding, and all widths are scaled together to fill the
 * widget. The same geometry drives painting, hit testing and the rectangles given to assistive
 * technology. User input goes through selectByUser, which checks the index and calls
 * onUserSelection. Code goes through setSelectedIndex or setTitles, which only select, and select
 * announces every real change.
 */
#include "SegmentedControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <CoreUI/Style/FocusRing.h>
#include <CoreUI/Style/RestyleHook.h>

#include <utility>

QZSegmentedControl::QZSegmentedControl(QStringList titles)
    : m_titles(std::move(titles))
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    QZAccessibility::setItemGroup(this, QAccessible::Grouping, QAccessible::RadioButton);
    QZUIDesign::onRestyle(this, [this] { applyLook(); });
}

void QZSegmentedControl::setTitles(QStringList titles)
{
    m_titles = std::move(titles);
    updateGeometry();
    // The selection survives new titles only while its index still names a segment; otherwise
    // nothing is selected.
    select(m_selectedIndex < m_titles.size() ? m_selectedIndex : -1);
}

void QZSegmentedControl::setSelectedIndex(int index)
{
    select(index >= 0 && index < m_titles.size() ? index : -1);
}

void QZSegmentedControl::select(int index)
{
    // Repaints even when the index is unchanged; only a real change is announced, with the
    // previous index passed along.
    const int previous = std::exchange(m_selectedIndex, index);
    update();
    if (previous != index)
        QZAccessibility::postItemSelection(this, previous);
}

QRect QZSegmentedControl::accessibleItemRect(int index) const
{
    return index >= 0 && index < m_titles.size() ? segmentRect(index).toAlignedRect() : QRect();
}

void QZSegmentedControl::applyLook()
{
    m_look = QZControlLook::current();
    updateGeometry();
    update();
}

QSize QZSegmentedControl::sizeHint() const
{
    int width = 0;
    for (const QString &title : m_titles)
        width += fontMetrics().horizontalAdvance(title) + 2 * int(m_look.padding);
    // Each segment wants its title width plus padding on both sides; with no titles the width is
    // one padding pair.
    return {qMax(width, 2 * int(m_look.padding)), qMax(minimumHeight(), fontMetrics().height() + 8)};
}

QSize QZSegmentedControl::minimumSizeHint() const
{
    return sizeHint();
}

QRectF QZSegmentedControl::segmentRect(int index) const
{
    // Segments share the width in proportion to their titles, as their hint asks.
    const QSize hint = sizeHint();
    // Example: padding 10 and titles 40 and 60 wide give a hint of 140; at a width of 280 the
    // scale is 2, and the segments span 0–120 and 120–280. The index must name a segment.
    const qreal scale = hint.width() > 0 ? qreal(width()) / hint.width() : 1.0;
    qreal left = 0;
    for (int i = 0; i < index; ++i)
        left += (fontMetrics().horizontalAdvance(m_titles[i]) + 2 * int(m_look.padding)) * scale;
    const qreal segmentWidth = (fontMetrics().horizontalAdvance(m_titles[index]) + 2 * int(m_look.padding)) * scale;
    return {left, 0, segmentWidth, qreal(height())};
}

int QZSegmentedControl::segmentAt(const QPoint &point) const
{
    for (int i = 0; i < m_titles.size(); ++i) {
        if (segmentRect(i).contains(point))
            return i;
    }
    return -1;
}

void QZSegmentedControl::selectByUser(int index)
{
    if (index < 0 || index >= m_titles.size())
        return;
    select(index);
    if (onUserSelection)
        onUserSelection(index);
}

void QZSegmentedControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        selectByUser(segmentAt(event->position().toPoint()));
}

void QZSegmentedControl::keyPressEvent(QKeyEvent *event)
{
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    if (step == 0 || m_titles.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // With nothing selected, Right starts before the first segment and Left after the last, so
    // with three segments Left gives 3 − 1 = 2. At either end qBound keeps the index, so the same
    // segment is selected again and still reported to onUserSelection.
    const int from = m_selectedIndex < 0 ? (step > 0 ? -1 : int(m_titles.size())) : m_selectedIndex;
    selectByUser(qBound(0, from + step, int(m_titles.size()) - 1));
}

void QZSegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : m_look.disabledOpacity);
    const bool focused = hasFocus();
    const qreal borderWidth = focused ? m_look.focusedBorderWidth : m_look.borderWidth;
    const qreal inset = borderWidth / 2;
    // Inset by half the border so the stroke stays inside the widget.
    const QRectF frame = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath outline;
    outline.addRoundedRect(frame, m_look.cornerRadius, m_look.cornerRadius);
    painter.fillPath(outline, m_look.background);
    for (int i = 0; i < m_titles.size(); ++i) {
        const QRectF segment = segmentRect(i);
        const bool selected = i == m_selectedIndex;
        if (selected) {
            painter.save();
            // Clipped so the fill follows the rounded corners of the end segments.
            painter.setClipPath(outline);
            painter.fillRect(segment, m_look.primaryAction);
            painter.restore();
        } else if (i > 0 && i - 1 != m_selectedIndex) {
            painter.setPen(QPen(m_look.border, m_look.borderWidth));
            painter.drawLine(QPointF(segment.left(), frame.top() + 4), QPointF(segment.left(), frame.bottom() - 4));
        }
        painter.setPen(selected ? m_look.onPrimaryAction : m_look.text);
        painter.drawText(segment, Qt::AlignCenter, m_titles[i]);
    }
    // The selected segment is filled in about the focus colour: the ring shows round a gap where it passes it.
    if (focused)
        QZFocusRing::drawWithGap(painter, rect(), m_look.cornerRadius + inset, borderWidth, m_look.focusedBorder,
                                 m_look.background);
    else
        painter.strokePath(outline, QPen(m_look.border, borderWidth));
}
