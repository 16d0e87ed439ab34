#include "KitStyle.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>

QZKitStyle::QZKitStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
    refresh();
    m_observation = QZUIDesign::observe(false, [style = QPointer(this)](const QZUIDesignSnapshot &) {
        if (style)
            style->refresh();
    });
}

void QZKitStyle::refresh()
{
    m_look = QZControlLook::current();
}

void QZKitStyle::drawFrame(QPainter *painter, const QRectF &rect, const QColor &background, const QColor &border,
                           qreal borderWidth, qreal opacity) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setOpacity(opacity);
    const qreal inset = borderWidth / 2;
    QPainterPath path;
    path.addRoundedRect(rect.adjusted(inset, inset, -inset, -inset), m_look.cornerRadius, m_look.cornerRadius);
    painter->fillPath(path, background);
    if (borderWidth > 0)
        painter->strokePath(path, QPen(border, borderWidth));
    painter->restore();
}

void QZKitStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    const bool enabled = option->state & State_Enabled;
    const bool focused = enabled && (option->state & State_HasFocus);
    const qreal opacity = enabled ? 1.0 : m_look.disabledOpacity;
    switch (element) {
    case PE_PanelLineEdit: {
        // A frameless field sits in a chrome that draws its frame; the field draws nothing behind its text.
        const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
        if (frame && frame->lineWidth > 0)
            drawFrame(painter, option->rect, m_look.background, focused ? m_look.focusedBorder : m_look.border,
                      focused ? m_look.focusedBorderWidth : m_look.borderWidth, opacity);
        return;
    }
    case PE_FrameLineEdit:
    case PE_FrameFocusRect:
        return;
    case PE_PanelButtonCommand: {
        const auto *button = qobject_cast<const QPushButton *>(widget);
        const bool primary = button && button->isDefault();
        const bool pressed = option->state & (State_Sunken | State_On);
        if (primary) {
            drawFrame(painter, option->rect, pressed ? m_look.primaryActionPressed : m_look.primaryAction,
                      m_look.focusedBorder, focused ? m_look.focusedBorderWidth : 0, opacity);
        } else {
            const QColor background = pressed ? m_look.background.darker(110) : m_look.background;
            drawFrame(painter, option->rect, background, focused ? m_look.focusedBorder : m_look.border,
                      focused ? m_look.focusedBorderWidth : m_look.borderWidth, opacity);
        }
        return;
    }
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void QZKitStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    if (element == CE_PushButtonLabel) {
        const auto *button = qobject_cast<const QPushButton *>(widget);
        if (button && button->isDefault()) {
            if (const auto *buttonOption = qstyleoption_cast<const QStyleOptionButton *>(option)) {
                QStyleOptionButton onPrimary = *buttonOption;
                onPrimary.palette.setColor(QPalette::ButtonText, m_look.onPrimaryAction);
                QProxyStyle::drawControl(element, &onPrimary, painter, widget);
                return;
            }
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

int QZKitStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_DefaultFrameWidth:
        if (qobject_cast<const QLineEdit *>(widget))
            return int(m_look.focusedBorderWidth);
        break;
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
        return 0;
    default:
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}
