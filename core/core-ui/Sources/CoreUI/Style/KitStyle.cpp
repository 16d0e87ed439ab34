#include "KitStyle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>

#include <CoreUI/Components/ButtonStyle.h>
#include <CoreUI/Components/StateAwareButton.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Style/FocusRing.h>
#include <CoreUI/Symbols/SymbolTable.h>

#include <algorithm>

namespace {

// A slim scroller as the platform draws it: a track that shows nothing, no step buttons, and a rounded thumb inset
// from the track's edges.
constexpr int scrollerExtent = 11;
constexpr int scrollerThumbInset = 2;
constexpr int scrollerMinimumThumb = 24;
constexpr qreal scrollerThumbOpacity = 0.55;
constexpr qreal scrollerActiveThumbOpacity = 0.85;

} // namespace

QZKitStyle::QZKitStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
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

void QZKitStyle::drawBezel(QPainter *painter, const QRectF &rect, const QColor &bezel, bool focused,
                           qreal opacity) const
{
    drawFrame(painter, rect, bezel, bezel, 0, opacity);
    if (!focused)
        return;
    // A ring in the focus colour would nearly vanish into a bezel of about that colour, and one round the bezel would
    // stand on whatever lies beside the button: the ring lies inside the bezel, a ring's width in from its edge, in
    // the colour of the label it carries, which stands out from the bezel on both sides of the ring.
    const qreal width = m_look.focusedBorderWidth;
    const qreal inset = width + width / 2;
    const qreal radius = std::max<qreal>(0, m_look.cornerRadius - inset);
    QPainterPath ring;
    ring.addRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius, radius);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setOpacity(opacity);
    painter->strokePath(ring, QPen(QZFocusRing::colorOn(bezel, m_look.onPrimaryAction, m_look.focusedBorder), width));
    painter->restore();
}

void QZKitStyle::drawFocusRing(QPainter *painter, const QRectF &rect) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const qreal inset = m_look.focusedBorderWidth / 2;
    QPainterPath path;
    path.addRoundedRect(rect.adjusted(inset, inset, -inset, -inset), m_look.cornerRadius, m_look.cornerRadius);
    painter->strokePath(path, QPen(m_look.focusedBorder, m_look.focusedBorderWidth));
    painter->restore();
}

bool QZKitStyle::showsFocusItself(const QWidget *widget)
{
    // A push button's bezel takes the focus colour, or a flat one gets its ring with its label; an item view marks
    // its current row.
    if (qobject_cast<const QPushButton *>(widget))
        return true;
    return qobject_cast<const QAbstractItemView *>(widget);
}

void QZKitStyle::drawChoiceIndicator(const QStyleOption *option, QPainter *painter, bool round) const
{
    const bool enabled = option->state & State_Enabled;
    const bool pressed = option->state & State_Sunken;
    const bool on = option->state & State_On;
    const bool mixed = option->state & State_NoChange;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setOpacity(enabled ? 1.0 : m_look.disabledOpacity);
    // Half a pixel in, so that a one-pixel outline covers whole pixels.
    const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = round ? box.width() / 2 : qMin(m_look.cornerRadius / 2, box.width() / 4);
    QPainterPath outline;
    outline.addRoundedRect(box, radius, radius);
    if (on || mixed) {
        const QColor fill = pressed ? m_look.primaryActionPressed : m_look.primaryAction;
        painter->fillPath(outline, fill);
        painter->strokePath(outline, QPen(fill, m_look.borderWidth));
        const qreal unit = box.width() / 14;
        if (round) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(m_look.onPrimaryAction);
            painter->drawEllipse(box.center(), 3 * unit, 3 * unit);
        } else {
            QPainterPath mark;
            if (mixed) {
                mark.moveTo(box.left() + 3.5 * unit, box.center().y());
                mark.lineTo(box.right() - 3.5 * unit, box.center().y());
            } else {
                mark.moveTo(box.left() + 3 * unit, box.top() + 7 * unit);
                mark.lineTo(box.left() + 5.75 * unit, box.top() + 9.75 * unit);
                mark.lineTo(box.left() + 11 * unit, box.top() + 4 * unit);
            }
            painter->strokePath(mark,
                                QPen(m_look.onPrimaryAction, 2 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
    } else {
        painter->fillPath(outline, pressed ? m_look.background.darker(110) : m_look.background);
        painter->strokePath(outline, QPen(m_look.choiceOutline, m_look.borderWidth));
    }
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
        return;
    case PE_IndicatorCheckBox:
        drawChoiceIndicator(option, painter, false);
        return;
    case PE_IndicatorRadioButton:
        drawChoiceIndicator(option, painter, true);
        return;
    case PE_FrameFocusRect:
        if (enabled && !showsFocusItself(widget))
            drawFocusRing(painter, option->rect);
        return;
    case PE_PanelButtonTool: {
        // A borderless tool button shows its state by its content (a disclosure's arrow, a reveal button's symbol):
        // being on draws no panel, which stood as a grey box round an opened disclosure's title.
        if ((option->state & State_AutoRaise) && (option->state & State_On)) {
            if (!(option->state & (State_Sunken | State_MouseOver)))
                return;
            QStyleOption off(*option);
            off.state &= ~State_On;
            QProxyStyle::drawPrimitive(element, &off, painter, widget);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    case PE_PanelButtonCommand: {
        const auto *button = qobject_cast<const QPushButton *>(widget);
        const bool pressed = option->state & (State_Sunken | State_On);
        std::optional<QColor> bezel = widget ? QZButtonStyle::bezelColor(widget) : std::nullopt;
        if (!bezel && button && button->isDefault())
            bezel = pressed                           ? m_look.primaryActionPressed
                    : option->state & State_MouseOver ? m_look.primaryActionHover
                                                      : m_look.primaryAction;
        if (bezel) {
            drawBezel(painter, option->rect, *bezel, focused, opacity);
            return;
        }
        const QColor background = pressed ? m_look.background.darker(110) : m_look.background;
        drawFrame(painter, option->rect, background, focused ? m_look.focusedBorder : m_look.border,
                  focused ? m_look.focusedBorderWidth : m_look.borderWidth, opacity);
        return;
    }
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void QZKitStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    if (element == CE_PushButton) {
        QProxyStyle::drawControl(element, option, painter, widget);
        // Fusion gives a flat button neither a bezel nor a focus frame: the ring is all that shows the focus.
        const auto *button = qobject_cast<const QPushButton *>(widget);
        if (button && button->isFlat() && (option->state & State_HasFocus) && (option->state & State_Enabled))
            drawFocusRing(painter, option->rect);
        return;
    }
    if (element == CE_PushButtonLabel && widget && QZButtonStyle::drawsKitLabel(widget)) {
        if (const auto *buttonOption = qstyleoption_cast<const QStyleOptionButton *>(option)) {
            drawKitButtonLabel(*buttonOption, painter, widget);
            return;
        }
    }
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

void QZKitStyle::drawKitButtonLabel(const QStyleOptionButton &option, QPainter *painter, const QWidget *widget) const
{
    QStyleOptionButton label = option;
    const bool enabled = label.state & State_Enabled;
    std::optional<QColor> color = QZButtonStyle::contentTintColor(widget);
    if (QZButtonStyle::bezelColor(widget))
        color = m_look.onPrimaryAction;
    else if (!color && QZButtonStyle::hasDestructiveAction(widget))
        color = m_look.destructive;
    // A disabled title keeps the palette's disabled colour whatever the role.
    if (enabled && color)
        label.palette.setColor(QPalette::ButtonText, *color);
    const int inset = qRound(QZButtonStyle::contentInset(widget));
    label.rect.adjust(inset, 0, -inset, 0);
    const Qt::Alignment alignment = QZButtonStyle::titleAlignment(widget);
    if (alignment & Qt::AlignHCenter) {
        QProxyStyle::drawControl(CE_PushButtonLabel, &label, painter, widget);
        return;
    }
    // Fusion centres the title; any other alignment starts at the padding with the symbol first.
    const int padding = qRound(m_look.padding / 2);
    QRect area = label.rect.adjusted(padding, 0, -padding, 0);
    if (!label.icon.isNull()) {
        const QPixmap symbol = label.icon.pixmap(label.iconSize, painter->device()->devicePixelRatio(),
                                                 enabled ? QIcon::Normal : QIcon::Disabled);
        const QRect symbolArea(area.left(), area.center().y() - label.iconSize.height() / 2, label.iconSize.width(),
                               label.iconSize.height());
        drawItemPixmap(painter, QStyle::visualRect(label.direction, label.rect, symbolArea), Qt::AlignCenter, symbol);
        area.setLeft(area.left() + label.iconSize.width() + qRound(m_look.padding / 4));
    }
    drawItemText(painter, QStyle::visualRect(label.direction, label.rect, area),
                 int(alignment | Qt::AlignVCenter | Qt::TextShowMnemonic), label.palette, enabled, label.text,
                 QPalette::ButtonText);
}

// Fusion starts a pop-up's title three pixels in from its edge and ends it at the arrow: the title stands at the
// padding of a button's title instead, with a gap before the arrow.
std::pair<int, int> QZKitStyle::comboBoxTextInsets() const
{
    const int fusionInset = 3;
    return {std::max(qRound(m_look.padding / 2) - fusionInset, 0), qRound(m_look.padding / 4)};
}

QSize QZKitStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                                   const QWidget *widget) const
{
    const QSize size = QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
    // Fusion gives every titled push button 80 pixels; the kit's buttons take their minimum width from the design.
    if (type == CT_PushButton && dynamic_cast<const QZStateAwareButton *>(widget))
        return {contentsSize.width() + qRound(m_look.padding), size.height()};
    if (type == CT_ComboBox) {
        const auto [leading, trailing] = comboBoxTextInsets();
        return {size.width() + leading + trailing, size.height()};
    }
    return size;
}

int QZKitStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent:
        return scrollerExtent;
    case PM_ScrollBarSliderMin:
        return scrollerMinimumThumb;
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

QRect QZKitStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                                 const QWidget *widget) const
{
    if (control == CC_ComboBox && subControl == SC_ComboBoxEditField) {
        const auto [leading, trailing] = comboBoxTextInsets();
        const QRect field = QProxyStyle::subControlRect(control, option, subControl, widget);
        return visualRect(option->direction, option->rect,
                          visualRect(option->direction, option->rect, field).adjusted(leading, 0, -trailing, 0));
    }
    const auto *bar = control == CC_ScrollBar ? qstyleoption_cast<const QStyleOptionSlider *>(option) : nullptr;
    if (!bar)
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const QRect track = bar->rect;
    const int length = horizontal ? track.width() : track.height();
    const qint64 range = qint64(bar->maximum) - bar->minimum;
    int thumbLength = length;
    if (range > 0)
        thumbLength = int(qint64(length) * bar->pageStep / (range + bar->pageStep));
    thumbLength = qBound(qMin(scrollerMinimumThumb, length), thumbLength, length);
    const int thumbStart =
        sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - thumbLength, bar->upsideDown);
    const auto along = [&](int start, int extent) {
        return horizontal ? QRect(track.left() + start, track.top(), extent, track.height())
                          : QRect(track.left(), track.top() + start, track.width(), extent);
    };
    switch (subControl) {
    case SC_ScrollBarGroove:
        return track;
    case SC_ScrollBarSlider:
        return along(thumbStart, thumbLength);
    case SC_ScrollBarSubPage:
        return along(0, thumbStart);
    case SC_ScrollBarAddPage:
        return along(thumbStart + thumbLength, length - thumbStart - thumbLength);
    default:
        return {};
    }
}

void QZKitStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                    const QWidget *widget) const
{
    const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control == CC_Slider && slider && (option->state & State_HasFocus)) {
        // Fusion shows a slider's focus as a faint tint of its groove and handle: the kit's ring goes round it, with
        // a gap where it crosses the filled groove.
        QStyleOptionSlider withoutFocus = *slider;
        withoutFocus.state &= ~State_HasFocus;
        QProxyStyle::drawComplexControl(control, &withoutFocus, painter, widget);
        QZFocusRing::drawWithGap(*painter, option->rect, m_look.cornerRadius, m_look.focusedBorderWidth,
                                 m_look.focusedBorder, m_look.background);
        return;
    }
    if (control != CC_ScrollBar || !slider) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    if (!(option->state & State_Enabled))
        return;
    const QRectF thumb =
        QRectF(subControlRect(control, option, SC_ScrollBarSlider, widget))
            .adjusted(scrollerThumbInset, scrollerThumbInset, -scrollerThumbInset, -scrollerThumbInset);
    if (thumb.isEmpty())
        return;
    const bool active =
        (option->activeSubControls & SC_ScrollBarSlider) && (option->state & (State_MouseOver | State_Sunken));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setOpacity(active ? scrollerActiveThumbOpacity : scrollerThumbOpacity);
    const qreal radius = std::min(thumb.width(), thumb.height()) / 2;
    QPainterPath path;
    path.addRoundedRect(thumb, radius, radius);
    painter->fillPath(path, m_look.scrollerThumb);
    painter->restore();
}

QIcon QZKitStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option, const QWidget *widget) const
{
    // A field keeps its clear button's icon for good: the theme's own is drawn dark, which cannot be seen on a dark
    // field, so the kit's symbol takes the muted symbol colour of whichever appearance is in force when drawn.
    if (standardIcon == SP_LineEditClearButton)
        return QZSymbols::icon(
            QZSymbolName(u"xmark"),
            [] {
                return QZUIDesign::current().atom().symbol.muted.color.qzResolvedCGColor(
                    CorvaneCoreUI::effectiveAppearance());
            },
            m_look.disabledOpacity);
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}
