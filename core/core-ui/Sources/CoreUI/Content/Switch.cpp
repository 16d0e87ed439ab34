#include "Switch.h"

#include <QPainter>
#include <QPainterPath>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/RestyleHook.h>

QZSwitch::QZSwitch()
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QZUIDesign::onRestyle(this, [this] { restyle(); });
}

void QZSwitch::restyle()
{
    const QZAtomicTokens atom = QZUIDesign::current().atom();
    const CorvaneCoreUI::Appearance appearance = CorvaneCoreUI::effectiveAppearance();
    m_onTrack = atom.interaction.primaryAction.qzResolvedCGColor(appearance);
    m_offTrack = atom.control.borderColor.qzResolvedCGColor(appearance);
    m_knob = atom.interaction.onPrimaryAction.qzResolvedCGColor(appearance);
    m_focus = atom.control.focusedBorderColor.qzResolvedCGColor(appearance);
    m_disabledOpacity = atom.interaction.disabledOpacity;
    // The platform's regular switch: a track two thirds of a control's height.
    m_height = qRound(atom.control.standardHeight * 2 / 3);
    updateGeometry();
    update();
}

QSize QZSwitch::sizeHint() const
{
    return {m_height * 7 / 4, m_height};
}

void QZSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(m_disabledOpacity);
    const QRectF track = QRectF(QPointF(0, 0), QSizeF(sizeHint())).translated(0, (height() - m_height) / 2.0);
    const qreal radius = track.height() / 2;
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, radius, radius);
    painter.fillPath(trackPath, isChecked() ? m_onTrack : m_offTrack);
    if (hasFocus())
        painter.strokePath(trackPath, QPen(m_focus, 2));
    const qreal inset = 2;
    const qreal knob = track.height() - 2 * inset;
    const qreal x = isChecked() ? track.right() - inset - knob : track.left() + inset;
    painter.setBrush(m_knob);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(x, track.top() + inset, knob, knob));
}
