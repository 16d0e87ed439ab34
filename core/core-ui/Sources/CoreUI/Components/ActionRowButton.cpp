/*
 * Paints a flat button as a popover row: a symbol in a square frame at the left, then the elided
 * title, over a rounded highlight on hover or press and a focus ring. Sizes and colours come from
 * the design tokens in restyle, which the restyle hook calls. A button made from a symbol name
 * renders the symbol again on each restyle, so it takes the new text colour; one made from a
 * pixmap only rescales it.
 */
#include "ActionRowButton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/DynamicFonts.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/RestyleHook.h>
#include <CoreUI/Symbols/SymbolTable.h>

namespace {

constexpr int focusRingInset = 2;

} // namespace

QZActionRowButton::QZActionRowButton(const QString &title, const QPixmap &image,
                                     const std::optional<QString> &accessibilityIdentifier, QWidget *parent)
    : QPushButton(title, parent)
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    setImage(image);
    setFlat(true);
    // Makes the widget repaint on entering and leaving, which the underMouse highlight in
    // paintEvent depends on.
    setAttribute(Qt::WA_Hover);
    setAccessibleName(title);
    if (accessibilityIdentifier)
        setObjectName(*accessibilityIdentifier);
    QZUIDesign::bindResolvedFont(this, tokens.atom().text.typography.font(QZTextRole::body, QZTextEmphasis::medium));
    QZUIDesign::onRestyle(this, [this] { restyle(); });
}

QZActionRowButton::QZActionRowButton(const QString &title, const QString &systemSymbolName,
                                     const std::optional<QString> &accessibilityIdentifier, QWidget *parent)
    : QZActionRowButton(title, QPixmap(), accessibilityIdentifier, parent)
{
    // Keeping the name lets restyle render the symbol again in the colour then in force.
    m_systemSymbolName = systemSymbolName;
    setImage(symbolImage(systemSymbolName));
}

// The image fills the symbol frame's symbol size whatever its pixel size.
void QZActionRowButton::setImage(const QPixmap &image)
{
    m_image = image;
    const qreal symbolSize = QZUIDesign::current().component().actionPopover.symbolSize;
    // The ratio makes the pixmap's logical size the symbol size: a 32-pixel image with a symbol
    // size of 16 gets a ratio of 2 and is drawn 16 wide. A null image, or a symbol size of zero or
    // less, leaves the pixmap as given.
    if (!m_image.isNull() && symbolSize > 0)
        m_image.setDevicePixelRatio(m_image.width() / symbolSize);
}

QPixmap QZActionRowButton::symbolImage(const QString &systemSymbolName)
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const int size = qRound(tokens.component().actionPopover.symbolSize);
    const QColor color = tokens.atom().text.primary.qzResolvedCGColor(CorvaneCoreUI::effectiveAppearance());
    QPixmap image = QZSymbols::pixmap(systemSymbolName, size, color);
    // An unknown symbol name still yields a transparent square of the symbol size, so the row
    // keeps its layout.
    if (image.isNull()) {
        image = QPixmap(size, size);
        image.fill(Qt::transparent);
    }
    return image;
}

void QZActionRowButton::restyle()
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZComponentTokens::ActionPopover popover = tokens.component().actionPopover;
    const CorvaneCoreUI::Appearance appearance = CorvaneCoreUI::effectiveAppearance();
    m_symbolFrameSize = qRound(popover.symbolFrameSize);
    m_titleSpacing = qRound(popover.titleSpacing);
    m_rowHeight = qRound(popover.rowHeight);
    m_titleColor = tokens.atom().text.primary.qzResolvedCGColor(appearance);
    m_highlight = tokens.atom().surface.subtleBackground.qzResolvedCGColor(appearance);
    m_focusRing = tokens.atom().control.focusedBorderColor.qzResolvedCGColor(appearance);
    m_cornerRadius = tokens.atom().surface.controlCornerRadius;
    m_disabledOpacity = tokens.atom().interaction.disabledOpacity;
    if (m_systemSymbolName)
        setImage(symbolImage(*m_systemSymbolName));
    else
        setImage(m_image);
    setMinimumHeight(m_rowHeight);
    updateGeometry();
    update();
}

QRect QZActionRowButton::imageRect(const QRect &bounds) const
{
    // A square of the frame size at the left edge, centred vertically: with a height of 36 and a
    // frame of 24 it starts 6 below the top.
    return {bounds.left(), bounds.top() + (bounds.height() - m_symbolFrameSize) / 2, m_symbolFrameSize,
            m_symbolFrameSize};
}

QRect QZActionRowButton::titleRect(const QRect &bounds) const
{
    const int left = bounds.left() + m_symbolFrameSize + m_titleSpacing;
    // right() + 1 - left is the width left after the frame and spacing, floored at zero for a
    // button narrower than those.
    return {left, bounds.top(), qMax(0, bounds.right() + 1 - left), bounds.height()};
}

QSize QZActionRowButton::sizeHint() const
{
    const int title = fontMetrics().horizontalAdvance(text());
    // Wide enough for the frame, the spacing and the whole title; at least the row height tall.
    return {m_symbolFrameSize + m_titleSpacing + title, qMax(m_rowHeight, fontMetrics().height())};
}

void QZActionRowButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The ring is inset by 2 and stroked 2 wide, so the stroke reaches 1 pixel inward and outward
    // and stays 1 pixel inside the widget's edge.
    const QRectF ring = QRectF(rect()).adjusted(focusRingInset, focusRingInset, -focusRingInset, -focusRingInset);
    QPainterPath path;
    path.addRoundedRect(ring, m_cornerRadius, m_cornerRadius);
    if (isDown() || underMouse())
        painter.fillPath(path, m_highlight);
    if (hasFocus())
        painter.strokePath(path, QPen(m_focusRing, focusRingInset));
    // Set after the highlight and ring are drawn, so only the symbol and title are dimmed.
    if (!isEnabled())
        painter.setOpacity(m_disabledOpacity);
    const QRect symbol = imageRect(rect());
    const QSizeF imageSize = m_image.deviceIndependentSize();
    painter.drawPixmap(
        QPointF(symbol.center().x() + 1 - imageSize.width() / 2, symbol.center().y() + 1 - imageSize.height() / 2),
        m_image);
    painter.setPen(m_titleColor);
    painter.drawText(titleRect(rect()), int(Qt::AlignLeft | Qt::AlignVCenter),
                     fontMetrics().elidedText(text(), Qt::ElideRight, titleRect(rect()).width()));
}

// The popover is a menu to the user: Return and Enter choose its row as Space does. A push button outside a dialog
// takes neither.
void QZActionRowButton::keyPressEvent(QKeyEvent *event)
{
    const bool choosing = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keypad Enter carries the keypad modifier, which is masked out; Return with Shift, Ctrl or
    // any other modifier goes on to QPushButton.
    if (choosing && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
