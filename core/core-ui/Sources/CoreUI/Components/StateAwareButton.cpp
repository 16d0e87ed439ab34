#include "StateAwareButton.h"

#include <QEvent>

#include <CoreUI/Style/RestyleHook.h>

QZStateAwareButton::QZStateAwareButton(QWidget *parent)
    : QPushButton(parent)
{
    setAttribute(Qt::WA_Hover);
    QZUIDesign::onRestyle(this, [this] { buttonInteractionStateDidChange(); });
}

void QZStateAwareButton::buttonInteractionStateDidChange() {}

// Qt changes the pressed look from several handlers (press, drag out and back, release, Space, focus loss) and
// signals only some of them, so the hook follows the pressed state after every event.
bool QZStateAwareButton::event(QEvent *event)
{
    const bool handled = QPushButton::event(event);
    if (isDown() != m_shownDown) {
        m_shownDown = isDown();
        buttonInteractionStateDidChange();
    }
    return handled;
}

void QZStateAwareButton::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    m_pointerHovered = true;
    buttonInteractionStateDidChange();
}

void QZStateAwareButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    m_pointerHovered = false;
    buttonInteractionStateDidChange();
}

void QZStateAwareButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        buttonInteractionStateDidChange();
}
