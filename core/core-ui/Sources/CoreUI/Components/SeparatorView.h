#pragma once

#include <QWidget>

enum class QZSeparatorAxis { horizontal, vertical };

// A hairline along an axis in the design's border colour: the separator width across the axis, any length along it.
class QZSeparatorView final : public QWidget
{
public:
    explicit QZSeparatorView(QZSeparatorAxis axis = QZSeparatorAxis::horizontal, QWidget *parent = nullptr);

    QZSeparatorAxis axis() const { return m_axis; }
    QColor resolvedColor() const { return m_color; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void restyle();

    QZSeparatorAxis m_axis;
    QColor m_color;
    int m_thickness = 1;
};
