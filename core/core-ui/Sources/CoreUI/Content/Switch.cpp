#include "Switch.h"

#include <QPainter>
#include <QPainterPath>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/RestyleHook.h>

namespace {

// The focus ring goes round the track, clear of it: a ring on the track would pass over the knob and, while the switch
// is on, over a fill of about its own colour, and be lost on both. The switch keeps room for it all the time.
constexpr int ringWidth = 2;
constexpr int ringGap = 1;
constexpr int ringMargin = ringWidth + ringGap;

} // namespace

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
    return {m_height * 7 / 4 + 2 * ringMargin, m_height + 2 * ringMargin};
}

void QZSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(m_disabledOpacity);
    const QRectF track = QRectF(QPointF(ringMargin, ringMargin), QSizeF(m_height * 7 / 4, m_height))
                             .translated(0, (height() - sizeHint().height()) / 2.0);
    const qreal radius = track.height() / 2;
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, radius, radius);
    painter.fillPath(trackPath, isChecked() ? m_onTrack : m_offTrack);
    if (hasFocus()) {
        const qreal outset = ringMargin - ringWidth / 2.0;
        QPainterPath ring;
        ring.addRoundedRect(track.adjusted(-outset, -outset, outset, outset), radius + outset, radius + outset);
        painter.strokePath(ring, QPen(m_focus, ringWidth));
    }
    const qreal inset = 2;
    const qreal knob = track.height() - 2 * inset;
    const qreal x = isChecked() ? track.right() - inset - knob : track.left() + inset;
    painter.setBrush(m_knob);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(x, track.top() + inset, knob, knob));
}
