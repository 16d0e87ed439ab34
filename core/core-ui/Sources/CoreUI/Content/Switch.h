#pragma once

#include <QAbstractButton>

// Kept inside the kit: an on/off switch, a track with a sliding knob drawn from the control tokens. Qt has none.
class QZSwitch final : public QAbstractButton
{
public:
    QZSwitch();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void restyle();

    QColor m_onTrack;
    QColor m_offTrack;
    QColor m_knob;
    QColor m_focus;
    qreal m_disabledOpacity = 1;
    int m_height = 22;
};
